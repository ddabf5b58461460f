#pragma once
// The one table from component type names to their fields and operations.
//
// Each component type describes itself once, beside its class:
//
//     class SpriteRenderer : public engine::Component {
//     public:
//         static void describe(engine::TypeBuilder<SpriteRenderer>& type) {
//             type.field("sprite", &SpriteRenderer::sprite)
//                 .field("sortingOrder", &SpriteRenderer::sortingOrder);
//         }
//     ...
//
// and is entered into the registry by name in one explicit table (registerEngineTypes,
// registerGameTypes): `registry.add<SpriteRenderer>("SpriteRenderer")`. That one description drives
// scene loading, copying with reference remapping, the level checker and any debug view.
//
// A field's type M needs a FieldCodec<M> (engine/scene/FieldCodec.h); a method takes no argument or
// one int, bool, float or std::string argument.
//
// A field may carry a rule that the loader holds every scene to:
//
//     type.field("breakLights", &PlayerController::breakLights, engine::required)
//         .field("acceleration", &PlayerController::acceleration, engine::between(0, 1));
//
// `required` is for what the code uses without looking first (a reference, an asset, a list it picks
// from): a scene that leaves it empty is refused. A range holds a number, or each number of a list.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

// An argument bound to an operation in a scene file.
using MethodArgument = std::variant<std::monostate, int, bool, float, std::string>;

enum class ArgumentKind { none, integer, boolean, number, text };

// What a scene must give a field; see the example at the top.
struct FieldRule {
    bool required = false;          // the scene must set it to something: not null, not empty
    std::optional<double> minimum;  // numbers: the smallest allowed value
    std::optional<double> maximum;  // numbers: the largest allowed value
};
inline const FieldRule required{true, std::nullopt, std::nullopt};
inline FieldRule atLeast(double minimum) { return {false, minimum, std::nullopt}; }
inline FieldRule between(double minimum, double maximum) { return {false, minimum, maximum}; }

namespace detail {
// Throws FieldError when the value breaks the rule's range.
void checkRange(double value, const FieldRule& rule);
template <class M>
concept Number = std::is_arithmetic_v<M> && !std::is_same_v<M, bool>;
template <class M>
concept NumberList = requires {
    typename M::value_type;
}
&&Number<typename M::value_type>&& std::is_same_v<M, std::vector<typename M::value_type>>;
template <class M>
concept CanBeUnset = requires(const M& value) {
    value.empty();
}
|| requires(const M& value) { !value; };
template <class M>
bool isUnset(const M& value) {
    if constexpr (requires { value.empty(); })
        return value.empty();
    else
        return !value;
}
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages and tools: "float", "Ref<Object>", ...
    // Reads the field from a scene value; throws FieldError with a plain message on a bad value.
    std::function<void(Component&, const nlohmann::json&, ReadContext&)> read;
    // Points references into a copied tree at the copies (see RefRemap).
    std::function<void(Component&, const RefRemap&)> remap;
    // The field's value in the file's notation, for tools; empty when the field's codec has no write.
    std::function<void(const Component&, const WriteContext&, nlohmann::json& out)> write;
    FieldRule rule;
    // For a required field: whether the component's value is still empty.
    std::function<bool(const Component&)> isUnset;
};

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::none;
    std::function<void(Component&, const MethodArgument&)> call;
    bool bindable = true;  // false: only the component schedules it on itself (delayedCall)
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::function<std::shared_ptr<Component>(const Component&)> copy;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* findField(std::string_view fieldName) const;
    // An operation that scenes may bind.
    const MethodInfo* findMethod(std::string_view methodName) const;
    // Any declared operation, bindable or not.
    const MethodInfo* findOperation(std::string_view operationName) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The member may be declared in a base class of T (fields shared by related component types).
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& field(std::string name, M Owner::*member,
                                                            FieldRule rule = {}) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::typeName();
        if (rule.required) {
            if constexpr (detail::CanBeUnset<M>)
                f.isUnset = [member](const Component& c) {
                    return detail::isUnset(static_cast<const T&>(c).*member);
                };
            else
                throw std::logic_error("field " + f.name +
                                       ": only references, assets, lists and strings can be required");
        }
        if (rule.minimum || rule.maximum) {
            if constexpr (!detail::Number<M> && !detail::NumberList<M>)
                throw std::logic_error("field " + f.name +
                                       ": only numbers and lists of numbers have a range");
        }
        f.read = [member, rule](Component& c, const nlohmann::json& value, ReadContext& context) {
            M& out = static_cast<T&>(c).*member;
            FieldCodec<M>::read(value, out, context);
            if (!rule.minimum && !rule.maximum) return;
            if constexpr (detail::Number<M>) {
                detail::checkRange(static_cast<double>(out), rule);
            } else if constexpr (detail::NumberList<M>) {
                for (const auto& item : out) detail::checkRange(static_cast<double>(item), rule);
            }
        };
        f.rule = rule;
        f.remap = [member](Component& c, const RefRemap& remap) {
            FieldCodec<M>::remap(static_cast<T&>(c).*member, remap);
        };
        if constexpr (detail::Writable<M>) {
            f.write = [member](const Component& c, const WriteContext& context, nlohmann::json& out) {
                FieldCodec<M>::write(static_cast<const T&>(c).*member, context, out);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& method(std::string name, void (T::*fn)()) {
        info_.methods.push_back({std::move(name), ArgumentKind::none,
                                 [fn](Component& c, const MethodArgument&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // An operation the component schedules on itself by name (Component::invoke) and that scenes
    // cannot bind: `type.delayedCall("PasangerExit", &PlayerController::PasangerExit)`.
    TypeBuilder& delayedCall(std::string name, void (T::*fn)()) {
        method(std::move(name), fn);
        info_.methods.back().bindable = false;
        return *this;
    }
    TypeBuilder& method(std::string name, void (T::*fn)(int)) {
        return withArgument<int>(std::move(name), ArgumentKind::integer, fn);
    }
    TypeBuilder& method(std::string name, void (T::*fn)(bool)) {
        return withArgument<bool>(std::move(name), ArgumentKind::boolean, fn);
    }
    TypeBuilder& method(std::string name, void (T::*fn)(float)) {
        return withArgument<float>(std::move(name), ArgumentKind::number, fn);
    }
    TypeBuilder& method(std::string name, void (T::*fn)(std::string)) {
        return withArgument<std::string>(std::move(name), ArgumentKind::text, fn);
    }
    TypeBuilder& method(std::string name, void (T::*fn)(const std::string&)) {
        info_.methods.push_back(
            {std::move(name), ArgumentKind::text, [fn](Component& c, const MethodArgument& a) {
                 (static_cast<T&>(c).*fn)(std::get<std::string>(a));
             }});
        return *this;
    }

  private:
    template <class A, class F>
    TypeBuilder& withArgument(std::string name, ArgumentKind kind, F fn) {
        info_.methods.push_back({std::move(name), kind, [fn](Component& c, const MethodArgument& a) {
                                     (static_cast<T&>(c).*fn)(std::get<A>(a));
                                 }});
        return *this;
    }
    TypeInfo& info_;
};

class TypeRegistry : public OperationLookup {
  public:
    TypeRegistry() = default;
    // Moved, not copied: the lookup by class points into the table by name.
    TypeRegistry(TypeRegistry&&) = default;
    TypeRegistry& operator=(TypeRegistry&&) = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Adds a component type under a name. T must be default-constructible and copyable, and have
    // `static void describe(TypeBuilder<T>&)`. A name or type added twice is a programming error.
    template <class T>
    void add(std::string name) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.create = [] { return std::make_shared<T>(); };
        info.copy = [](const Component& c) { return std::make_shared<T>(static_cast<const T&>(c)); };
        TypeBuilder<T> builder(info);
        T::describe(builder);
        insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* find(const Component& component) const {
        return find(std::type_index(typeid(component)));
    }
    std::vector<const TypeInfo*> all() const;

    // A declared operation without argument of the component's type (delayed calls by name).
    std::function<void(Component&)> operation(const Component& component,
                                              std::string_view name) const override;

  private:
    void insert(TypeInfo info);
    std::map<std::string, TypeInfo, std::less<>> byName_;
    // By the component's class, for the lookups of every component a scene holds; the entries of
    // a std::map do not move, so the pointers stay good.
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace engine
