#pragma once
// Delivers input to the user interface at the start of each frame (the input phase).
//
// A press goes to the top-most element under it: canvases are searched from the last drawn to the
// first, and inside a canvas the last element drawn under the pointer wins. If that element is a
// control, or lies under one, the nearest such control takes the press and keeps it until the
// pointer is released; an element that blocks input (an image, by default) stops the press even
// when no control is above it. So a press on a button never also presses the surface behind it.
// Presses on the bands beside the area reach nothing. The Space key holds every active
// press surface as a press of its own.

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Viewport.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UiElement.h"

namespace engine {

class Canvas;
class PressSurface;

class InputSystem : public WorldSystem {
  public:
    // Queued; handled in the next frame's input phase, in order.
    void push(const InputEvent& event) { queue_.push_back(event); }
    std::size_t pending() const { return queue_.size(); }

    void beginFrame(World& world) override;

    // The control the top-most element under an output point leads to, or nullptr (also when a
    // blocking element without a control is hit, or nothing is).
    UiControl* controlAt(World& world, Vec2 output) const;

    // Whether a press is being held on something.
    bool pressing(PointerId pointer) const { return captured_.count(pointer) > 0; }

  private:
    void handle(World& world, const InputEvent& event);
    Viewport viewport(World& world) const;

    std::vector<InputEvent> queue_;
    std::map<PointerId, Ref<Component>> captured_;  // pointer -> the control that took its press
    std::vector<Ref<Component>> spaceHolds_;
};

}  // namespace engine
