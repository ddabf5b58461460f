#pragma once
// How a field's value is read from a scene file, and how its references are remapped in a copy.
//
// FieldCodec<M> has:
//   static std::string typeName();                                   for messages
//   static void read(const nlohmann::json&, M&, ReadContext&);       throws FieldError
//   static void remap(M&, const RefRemap&);                          references into a copied tree
//
// Values in scene files:
//   int, float, bool, string          JSON numbers, booleans, strings
//   Vec2, Vec3, Color                 [x, y], [x, y, z], [r, g, b] or [r, g, b, a] (0..1) or "#rrggbb[aa]"
//   enums with EnumNames<E>           their names as strings, or their numbers
//   Ref<Object>                       the id of an object in the same file, or null
//   Ref<T> for a component type T     the id of an object in the same file that carries a T, or null
//   std::shared_ptr<const A>          an asset path relative to the content root (A has a loader)
//   std::vector<M>                    a JSON array of M

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A bad value for one field. The loader adds the file and the object to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TypeRegistry;

// What a codec may ask of the loader while it reads one field.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // References are resolved once every object of the file exists.
    virtual void referObject(const std::string& id, std::function<void(const std::shared_ptr<Object>&)> set) = 0;
    virtual void referComponent(const std::string& id, std::type_index type, const char* typeName,
                                std::function<void(const std::shared_ptr<Component>&)> set) = 0;
    virtual Assets& assets() = 0;
    virtual const TypeRegistry& registry() const = 0;
};

// Where the objects and components of a copied tree went. Anything outside the tree maps to itself.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual std::shared_ptr<Object> object(const std::shared_ptr<Object>& source) const = 0;
    virtual std::shared_ptr<Component> component(const std::shared_ptr<Component>& source) const = 0;
};

// Enum types list their names by specialising this.
template <class E>
struct EnumNames;  // static const std::vector<std::pair<const char*, E>>& names();

template <class M, class Enable = void>
struct FieldCodec;

namespace detail {
[[noreturn]] inline void wrongType(const char* expected, const nlohmann::json& value) {
    throw FieldError(std::string("expected ") + expected + ", found " + value.dump());
}
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names(); };
}  // namespace detail

template <class M>
struct FieldCodecBase {
    static void remap(M&, const RefRemap&) {}
};

template <>
struct FieldCodec<bool> : FieldCodecBase<bool> {
    static std::string typeName() { return "bool"; }
    static void read(const nlohmann::json& v, bool& out, ReadContext&) {
        if (!v.is_boolean()) detail::wrongType("true or false", v);
        out = v.get<bool>();
    }
};

template <>
struct FieldCodec<int> : FieldCodecBase<int> {
    static std::string typeName() { return "int"; }
    static void read(const nlohmann::json& v, int& out, ReadContext&) {
        if (!v.is_number_integer()) detail::wrongType("a whole number", v);
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw FieldError("the number " + v.dump() + " does not fit in a 32-bit integer");
        out = static_cast<int>(n);
    }
};

template <>
struct FieldCodec<float> : FieldCodecBase<float> {
    static std::string typeName() { return "float"; }
    static void read(const nlohmann::json& v, float& out, ReadContext&) {
        if (!v.is_number()) detail::wrongType("a number", v);
        out = v.get<float>();
        if (!std::isfinite(out)) throw FieldError("the number " + v.dump() + " is not finite");
    }
};

template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const nlohmann::json& v, std::string& out, ReadContext&) {
        if (!v.is_string()) detail::wrongType("a string", v);
        out = v.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> : FieldCodecBase<Vec2> {
    static std::string typeName() { return "Vec2"; }
    static void read(const nlohmann::json& v, Vec2& out, ReadContext&) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) detail::wrongType("[x, y]", v);
        out = {v[0].get<float>(), v[1].get<float>()};
    }
};

template <>
struct FieldCodec<Vec3> : FieldCodecBase<Vec3> {
    static std::string typeName() { return "Vec3"; }
    static void read(const nlohmann::json& v, Vec3& out, ReadContext&) {
        const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3) && v[0].is_number() && v[1].is_number() &&
                        (v.size() == 2 || v[2].is_number());
        if (!ok) detail::wrongType("[x, y] or [x, y, z]", v);
        out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    }
};

template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
    static std::string typeName() { return "Color"; }
    static void read(const nlohmann::json& v, Color& out, ReadContext&);
};

template <detail::NamedEnum E>
struct FieldCodec<E> : FieldCodecBase<E> {
    static std::string typeName() { return "enum"; }
    static void read(const nlohmann::json& v, E& out, ReadContext&) {
        if (v.is_number_integer()) {
            out = static_cast<E>(v.get<int>());
            return;
        }
        if (v.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::names())
                if (v.get<std::string>() == name) {
                    out = value;
                    return;
                }
        }
        std::string expected = "one of";
        for (const auto& [name, value] : EnumNames<E>::names()) expected += std::string(" \"") + name + "\"";
        detail::wrongType(expected.c_str(), v);
    }
};

template <>
struct FieldCodec<Ref<Object>> {
    static std::string typeName() { return "Ref<Object>"; }
    static void read(const nlohmann::json& v, Ref<Object>& out, ReadContext& context) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) detail::wrongType("the id of an object, or null", v);
        context.referObject(v.get<std::string>(), [&out](const std::shared_ptr<Object>& o) { out = Ref<Object>(o); });
    }
    static void remap(Ref<Object>& ref, const RefRemap& remap) {
        if (auto target = ref.weak().lock()) ref = Ref<Object>(remap.object(target));
    }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "Ref<component>"; }
    static void read(const nlohmann::json& v, Ref<T>& out, ReadContext& context) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) detail::wrongType("the id of an object that carries the component, or null", v);
        context.referComponent(v.get<std::string>(), typeid(T), typeid(T).name(),
                               [&out](const std::shared_ptr<Component>& c) {
                                   out = Ref<T>(std::dynamic_pointer_cast<T>(c));
                               });
    }
    static void remap(Ref<T>& ref, const RefRemap& remap) {
        if (auto target = ref.weak().lock())
            ref = Ref<T>(std::dynamic_pointer_cast<T>(remap.component(std::static_pointer_cast<Component>(target))));
    }
};

// Assets: a path relative to the content root, loaded when the scene is read.
template <class A>
struct FieldCodec<std::shared_ptr<const A>> : FieldCodecBase<std::shared_ptr<const A>> {
    static std::string typeName() { return "asset"; }
    static void read(const nlohmann::json& v, std::shared_ptr<const A>& out, ReadContext& context) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) detail::wrongType("an asset path", v);
        try {
            out = context.assets().load<A>(v.get<std::string>());
        } catch (const AssetError& e) {
            throw FieldError(e.what());
        }
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static std::string typeName() { return "list of " + FieldCodec<M>::typeName(); }
    static void read(const nlohmann::json& v, std::vector<M>& out, ReadContext& context) {
        if (!v.is_array()) detail::wrongType("a list", v);
        out.clear();
        out.resize(v.size());  // sized up front: deferred references keep pointing at the elements
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<M>::read(v[i], out[i], context);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void remap(std::vector<M>& list, const RefRemap& remap) {
        for (auto& item : list) FieldCodec<M>::remap(item, remap);
    }
};

}  // namespace engine
