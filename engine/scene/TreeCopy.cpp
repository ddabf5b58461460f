/*
 * Deep-copies an object tree in two passes. The first walks the source, builds each object with
 * its components, and records in the result's maps which copy stands for which original. The
 * second runs the remap of every registered field over the copied components. The passes cannot be
 * merged, because a field may refer to an object later in the tree, which has no copy until the
 * walk ends.
 */
#include "engine/scene/TreeCopy.h"

#include <stdexcept>
#include <string>

namespace engine::detail {
namespace {

// Answers a field's remap from the finished maps. A reference to something outside the source
// tree, or an empty one, is not in them and comes back unchanged.
class CopyRemap : public RefRemap {
  public:
    explicit CopyRemap(const TreeCopy& copy) : copy_(copy) {}
    std::shared_ptr<Object> object(const std::shared_ptr<Object>& source) const override {
        auto it = copy_.objects.find(source.get());
        return it == copy_.objects.end() ? source : it->second->shared_from_this();
    }
    std::shared_ptr<Component> component(const std::shared_ptr<Component>& source) const override {
        auto it = copy_.components.find(source.get());
        return it == copy_.components.end() ? source : it->second->shared_from_this();
    }

  private:
    // Held by reference, so the TreeCopy must outlive this object.
    const TreeCopy& copy_;
};

std::shared_ptr<Object> copyObject(const Object& source, const TypeRegistry& registry, TreeCopy& out,
                                   std::vector<std::pair<Component*, const TypeInfo*>>& copied) {
    auto copy = std::make_shared<Object>(source.name());
    copy->setTag(source.tag());
    copy->setActive(source.activeSelf());
    copy->setLocalPlacement(source.localPlacement());
    copy->setSurvivesSceneLoad(source.survivesSceneLoad());
    out.objects[&source] = copy.get();
    for (const auto& component : source.components()) {
        const TypeInfo* type = registry.find(*component);
        const Component& original = *component;
        if (!type)
            throw std::logic_error("cannot copy the object \"" + source.name() +
                                   "\": one of its components (" + typeid(original).name() +
                                   ") is of a type that is not registered");
        // Reference fields may still name the source's objects here; the entry added to copied
        // queues the component for the second pass.
        Component& made = copy->addComponent(type->copy(*component));
        out.components[component.get()] = &made;
        copied.emplace_back(&made, type);
    }
    return copy;
}

// The whole tree, in the order a recursive copy would take (each object before its children,
// children in order), without recursion: a template may nest objects thousands deep.
std::shared_ptr<Object> copyObjects(const Object& source, const TypeRegistry& registry, TreeCopy& out,
                                    std::vector<std::pair<Component*, const TypeInfo*>>& copied) {
    std::shared_ptr<Object> root = copyObject(source, registry, out, copied);
    std::vector<std::pair<const Object*, Object*>> pending;  // an original and its copy's parent
    // Pushed in reverse because pending is a stack: for children A and B it receives B, then A, so
    // A and everything under it are copied before B.
    const auto pushChildren = [&pending](const Object& original, Object& copy) {
        const auto& children = original.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(it->get(), &copy);
    };
    pushChildren(source, *root);
    while (!pending.empty()) {
        const auto [original, parent] = pending.back();
        pending.pop_back();
        Object& made = parent->addChild(copyObject(*original, registry, out, copied));
        pushChildren(*original, made);
    }
    return root;
}

}  // namespace

TreeCopy copyTree(const Object& source, const TypeRegistry& registry) {
    TreeCopy out;
    std::vector<std::pair<Component*, const TypeInfo*>> copied;
    out.root = copyObjects(source, registry, out, copied);
    const CopyRemap remap(out);
    for (const auto& [component, type] : copied)
        for (const auto& field : type->fields) field.remap(*component, remap);
    return out;
}

}  // namespace engine::detail
