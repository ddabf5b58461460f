#include "engine/ui/RowLayout.h"

#include <vector>

#include "engine/ui/RectLayout.h"

namespace engine {

void RowLayout::describe(TypeBuilder<RowLayout>& type) {
    type.field("width", &RowLayout::width).field("y", &RowLayout::y);
}

void RowLayout::arrange() {
    float span = width;
    if (span <= 0)
        if (auto* own = getComponent<RectLayout>()) span = own->size.x;
    std::vector<RectLayout*>& slots = slots_;  // kept between frames: it runs every frame
    slots.clear();
    for (const auto& child : object().children())
        if (child->activeSelf())
            if (auto* layout = child->getComponent<RectLayout>()) slots.push_back(layout);
    const float n = static_cast<float>(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i]->anchor = Anchor::left;
        // The anchor is the child's left edge: move it back by half its width to centre it.
        slots[i]->offset = {span * static_cast<float>(i + 1) / n - slots[i]->size.x / 2, y};
    }
}

}  // namespace engine
