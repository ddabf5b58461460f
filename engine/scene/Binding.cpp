/*
 * Converts a Binding, a call to a named operation on a component with an optional fixed argument,
 * from and to JSON. Reading checks the type, the operation and the argument against the type
 * registry, so a mistake is reported at load with the operation's name rather than when the
 * binding is used. The target is only an id at that point, and the context supplies the component
 * through a callback. Writing finds the type again from the live target.
 */
#include "engine/scene/Binding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {
namespace {

// The phrases are worded to follow "the operation takes" in the error messages.
const char* kindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::none:
            return "no argument";
        case ArgumentKind::integer:
            return "a whole number";
        case ArgumentKind::boolean:
            return "true or false";
        case ArgumentKind::number:
            return "a number";
        case ArgumentKind::text:
            return "a string";
    }
    return "?";
}

MethodArgument readArgument(const nlohmann::json& arg, ArgumentKind kind, const std::string& operation) {
    // Always throws; the return type is there only so that each case can end with return wrong().
    auto wrong = [&]() -> MethodArgument {
        if (kind == ArgumentKind::none)
            throw FieldError("binding " + operation +
                             ": the operation takes no argument, and the binding gives " + arg.dump());
        throw FieldError("binding " + operation + ": the operation takes " + kindName(kind) +
                         " as \"arg\", found " + arg.dump());
    };
    switch (kind) {
        case ArgumentKind::none:
            return wrong();
        case ArgumentKind::integer: {
            if (!arg.is_number_integer()) return wrong();
            constexpr auto low = std::numeric_limits<int>::min();
            constexpr auto high = std::numeric_limits<int>::max();
            // The library keeps non-negative and negative whole numbers apart. The unsigned test
            // comes first because a huge value read as signed could wrap into range:
            // 18446744073709551615 would become -1. So 3000000000 is refused and -5 passes. 5.0
            // was refused above, being stored as a floating-point number.
            const bool fits = arg.is_number_unsigned()
                                  ? arg.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
                                  : arg.get<std::int64_t>() >= low && arg.get<std::int64_t>() <= high;
            if (!fits) return wrong();
            return static_cast<int>(arg.get<std::int64_t>());
        }
        case ArgumentKind::boolean:
            if (!arg.is_boolean()) return wrong();
            return arg.get<bool>();
        case ArgumentKind::number: {
            if (!arg.is_number()) return wrong();
            const float value = arg.get<float>();
            // Whole numbers are accepted here too, but a value beyond float's range, such as 1e39,
            // becomes infinite and is refused.
            if (!std::isfinite(value)) return wrong();
            return value;
        }
        case ArgumentKind::text:
            if (!arg.is_string()) return wrong();
            return arg.get<std::string>();
    }
    return wrong();
}

// Gives a list such as "open, close" for the error message, or an empty string when the type has
// no bindable method, which read words differently.
std::string namesOf(const TypeInfo& type) {
    std::string out;
    for (const auto& m : type.methods)
        if (m.bindable) out += (out.empty() ? "" : ", ") + m.name;
    return out;
}

}  // namespace

// The checks come before the first change to out, so a FieldError raised by them leaves the
// earlier binding as it was.
void FieldCodec<Binding>::read(const nlohmann::json& v, Binding& out, ReadContext& context) {
    if (!v.is_object())
        detail::wrongType("a binding {\"target\": ..., \"type\": ..., \"method\": ..., \"arg\": ...}", v);
    static constexpr std::string_view keys[] = {"target", "type", "method", "arg"};
    // Unknown keys are refused so that a slip such as "args" is reported as itself and not as a
    // missing argument.
    for (const auto& [key, value] : v.items())
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
            throw FieldError("unknown key \"" + key +
                             "\" in a binding; the keys are \"target\", \"type\", \"method\", \"arg\"");
    // Missing, not a string and empty all fail alike, so the three names below are non-empty.
    auto text = [&v](const char* key, const char* what) {
        auto it = v.find(key);
        if (it == v.end()) throw FieldError(std::string("the binding has no \"") + key + "\" (" + what + ")");
        if (!it->is_string() || it->get<std::string>().empty())
            throw FieldError(std::string("the binding's \"") + key + "\" is " + what + ", found " +
                             it->dump());
        return it->get<std::string>();
    };
    const std::string target = text("target", "the id of the object that carries the component");
    const std::string typeName = text("type", "the name of a component type");
    const std::string methodName = text("method", "the name of an operation of that type");
    const std::string operation = typeName + "." + methodName;

    const TypeInfo* type = context.registry().find(typeName);
    if (!type) throw FieldError("binding " + operation + ": unknown component type \"" + typeName + "\"");
    const MethodInfo* method = type->findMethod(methodName);
    if (!method) {
        const std::string known = namesOf(*type);
        throw FieldError(
            "binding " + operation + ": " + typeName + " has no operation \"" + methodName + "\"" +
            (known.empty() ? "; it has no bindable operations" : "; its operations are " + known));
    }
    auto arg = v.find("arg");
    // A null "arg" counts as no argument, which suits only operations that take none; any other
    // value goes through readArgument, which refuses it for those operations.
    if (arg == v.end() || arg->is_null()) {
        if (method->argument != ArgumentKind::none)
            throw FieldError("binding " + operation + ": the operation takes " + kindName(method->argument) +
                             " as \"arg\", and the binding gives none");
        out.argument = std::monostate{};
    } else {
        out.argument = readArgument(*arg, method->argument, operation);
    }
    out.method = methodName;
    out.call = method->call;
    // Cleared so that a component from an earlier read is not kept while the new one is still to
    // be filled in.
    out.target.reset();
    // The callback holds out by reference, so the binding must stay alive and in place until the
    // callback has run.
    context.referComponent(target, type->type, type->name.c_str(),
                           [&out](const std::shared_ptr<Component>& c) { out.target = Ref<Component>(c); });
}

void FieldCodec<Binding>::write(const Binding& binding, const WriteContext& context, nlohmann::json& out) {
    out = nlohmann::json::object();
    Component* target = binding.target.get();
    const TypeInfo* type = target ? context.registry().find(*target) : nullptr;
    if (target && type) {
        // Compares the component's dynamic type exactly, so one of a derived type does not match.
        const std::type_index exact = type->type;
        context.component(
            *target, [exact](const Component& c) { return std::type_index(typeid(c)) == exact; },
            out["target"]);
        out["type"] = type->name;
    } else {
        out["target"] = nullptr;
    }
    out["method"] = binding.method;
    std::visit(
        [&out](const auto& value) {
            // An empty argument writes no "arg" key, which read takes as none. The test has to be
            // made at compile time, since the assignment would not compile for std::monostate.
            if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) out["arg"] = value;
        },
        binding.argument);
}

}  // namespace engine
