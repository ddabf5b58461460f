#pragma once
// A control's event bound in a scene file to a public operation of a component, with an optional
// argument: {"target": "car", "type": "PlayerController", "method": "HandleAccelerationInout", "arg": true}

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

struct Binding {
    Ref<Component> target;
    std::string method;  // for messages and tools
    MethodArgument argument;
    std::function<void(Component&, const MethodArgument&)> call;

    // Calls the operation when the target still exists.
    void invoke() const {
        Component* c = target.get();
        if (!c || !call) return;
        detail::RunningScope running(*c);
        call(*c, argument);
    }
};

// Invokes every binding of an event list in order.
inline void invokeAll(const std::vector<Binding>& bindings) {
    for (const auto& b : bindings) b.invoke();
}

template <>
struct FieldCodec<Binding> {
    static std::string typeName() { return "binding"; }
    static void read(const nlohmann::json& value, Binding& out,
                     ReadContext& context);  // engine/scene/Binding.cpp
    static void remap(Binding& binding, const RefRemap& remap) {
        if (auto target = binding.target.weak().lock())
            binding.target = Ref<Component>(remap.component(target));
    }
    static void write(const Binding& binding, const WriteContext& context,
                      nlohmann::json& out);  // Binding.cpp
};

}  // namespace engine
