#pragma once
// How a field's value is read from a scene file, and how its references are remapped in a copy.
//
// FieldCodec<M> has:
//   static std::string typeName();                                   for messages
//   static void read(const nlohmann::json&, M&, ReadContext&);       throws FieldError
//   static void remap(M&, const RefRemap&);                          references into a copied tree
//   static nlohmann::json write(const M&, const WriteContext&);      optional: the value for tools
//
// Values in scene files:
//   int, float, bool, string          JSON numbers, booleans, strings
//   std::uint16_t                     a whole number 0..65535 (bit masks)
//   Vec2, Vec3, Color                 [x, y], [x, y, z], [r, g, b] or [r, g, b, a] (0..1) or "#rrggbb[aa]"
//   enums with EnumNames<E>           their names as strings, or their numbers
//   Ref<Object>                       the id of an object in the same file, or null
//   Ref<T> for a component type T     the id of an object in the same file that carries a T, or null;
//                                     "id#2" for the second T on that object (a T or a type derived from T)
//   std::shared_ptr<const A>          an asset path relative to the content root (A has a loader)
//   std::vector<M>                    a JSON array of M

#include <cmath>
#include <concepts>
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
    // A component of exactly this type on the object with this id.
    virtual void referComponent(const std::string& id, std::type_index type, const char* typeName,
                                std::function<void(const std::shared_ptr<Component>&)> set) = 0;
    // A component for which isA holds (a field of a base type accepts derived types). The default
    // asks for the exact type.
    virtual void referComponentMatching(const std::string& id, std::type_index type, const char* typeName,
                                        std::function<bool(const Component&)> isA,
                                        std::function<void(const std::shared_ptr<Component>&)> set) {
        (void)isA;
        referComponent(id, type, typeName, std::move(set));
    }
    virtual Assets& assets() = 0;
    virtual const TypeRegistry& registry() const = 0;
};

// How tools (the level checker, debug views) name the targets of references when they show a value.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual nlohmann::json object(const Object& target) const = 0;
    // isA is the field's type test, so that "id#2" counts the components the field could name.
    virtual nlohmann::json component(const Component& target,
                                     const std::function<bool(const Component&)>& isA) const = 0;
    virtual nlohmann::json asset(const void* asset) const = 0;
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
template <class M>
concept Writable = requires(const M& m, const WriteContext& w) {
    { FieldCodec<M>::write(m, w) } -> std::convertible_to<nlohmann::json>;
};
inline bool finiteNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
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
    static nlohmann::json write(const bool& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<int> : FieldCodecBase<int> {
    static std::string typeName() { return "int"; }
    static void read(const nlohmann::json& v, int& out, ReadContext&) {
        if (!v.is_number_integer()) detail::wrongType("a whole number", v);
        // Unsigned values above the signed range would wrap when read as signed.
        const bool tooLarge = v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max();
        const auto n = tooLarge ? std::int64_t{0} : v.get<std::int64_t>();
        if (tooLarge || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw FieldError("the number " + v.dump() + " does not fit in a 32-bit integer");
        out = static_cast<int>(n);
    }
    static nlohmann::json write(const int& value, const WriteContext&) { return value; }
};

// Bit masks of 16 bits (the collision layers).
template <>
struct FieldCodec<std::uint16_t> : FieldCodecBase<std::uint16_t> {
    static std::string typeName() { return "16-bit mask"; }
    static void read(const nlohmann::json& v, std::uint16_t& out, ReadContext&) {
        if (!v.is_number_integer()) detail::wrongType("a whole number", v);
        const bool negative = v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0;
        if (negative || v.get<std::uint64_t>() > 0xFFFF)
            throw FieldError("the number " + v.dump() + " is outside 0..65535");
        out = static_cast<std::uint16_t>(v.get<std::uint64_t>());
    }
    static nlohmann::json write(const std::uint16_t& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<float> : FieldCodecBase<float> {
    static std::string typeName() { return "float"; }
    static void read(const nlohmann::json& v, float& out, ReadContext&) {
        if (!v.is_number()) detail::wrongType("a number", v);
        out = v.get<float>();
        if (!std::isfinite(out)) throw FieldError("the number " + v.dump() + " is not finite");
    }
    static nlohmann::json write(const float& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const nlohmann::json& v, std::string& out, ReadContext&) {
        if (!v.is_string()) detail::wrongType("a string", v);
        out = v.get<std::string>();
    }
    static nlohmann::json write(const std::string& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<Vec2> : FieldCodecBase<Vec2> {
    static std::string typeName() { return "Vec2"; }
    static void read(const nlohmann::json& v, Vec2& out, ReadContext&) {
        if (!v.is_array() || v.size() != 2 || !detail::finiteNumber(v[0]) || !detail::finiteNumber(v[1]))
            detail::wrongType("[x, y]", v);
        out = {v[0].get<float>(), v[1].get<float>()};
    }
    static nlohmann::json write(const Vec2& value, const WriteContext&) { return {value.x, value.y}; }
};

template <>
struct FieldCodec<Vec3> : FieldCodecBase<Vec3> {
    static std::string typeName() { return "Vec3"; }
    static void read(const nlohmann::json& v, Vec3& out, ReadContext&) {
        const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3) && detail::finiteNumber(v[0]) &&
                        detail::finiteNumber(v[1]) && (v.size() == 2 || detail::finiteNumber(v[2]));
        if (!ok) detail::wrongType("[x, y] or [x, y, z]", v);
        out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    }
    static nlohmann::json write(const Vec3& value, const WriteContext&) { return {value.x, value.y, value.z}; }
};

template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
    static std::string typeName() { return "Color"; }
    static void read(const nlohmann::json& v, Color& out, ReadContext&);
    static nlohmann::json write(const Color& value, const WriteContext&) {
        return {value.r, value.g, value.b, value.a};
    }
};

template <detail::NamedEnum E>
struct FieldCodec<E> : FieldCodecBase<E> {
    static std::string typeName() { return "enum"; }
    static void read(const nlohmann::json& v, E& out, ReadContext&) {
        // A number is accepted only when it is one of the named values.
        if (v.is_number_integer()) {
            for (const auto& [name, value] : EnumNames<E>::names())
                if (v.get<std::int64_t>() == static_cast<std::int64_t>(value)) {
                    out = value;
                    return;
                }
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
    static nlohmann::json write(const E& value, const WriteContext&) {
        for (const auto& [name, named] : EnumNames<E>::names())
            if (named == value) return name;
        return static_cast<std::int64_t>(value);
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
    static nlohmann::json write(const Ref<Object>& ref, const WriteContext& context) {
        if (Object* target = ref.get()) return context.object(*target);
        return nullptr;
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
        context.referComponentMatching(
            v.get<std::string>(), typeid(T), typeid(T).name(), isA,
            [&out](const std::shared_ptr<Component>& c) { out = Ref<T>(std::dynamic_pointer_cast<T>(c)); });
    }
    static void remap(Ref<T>& ref, const RefRemap& remap) {
        if (auto target = ref.weak().lock())
            ref = Ref<T>(std::dynamic_pointer_cast<T>(remap.component(std::static_pointer_cast<Component>(target))));
    }
    static nlohmann::json write(const Ref<T>& ref, const WriteContext& context) {
        if (T* target = ref.get()) return context.component(*target, isA);
        return nullptr;
    }

private:
    static bool isA(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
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
    static nlohmann::json write(const std::shared_ptr<const A>& asset, const WriteContext& context) {
        if (!asset) return nullptr;
        return context.asset(asset.get());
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
                throw FieldError(std::string("item ").append(std::to_string(i)) + ": " + e.what());
            }
        }
    }
    static void remap(std::vector<M>& list, const RefRemap& remap) {
        for (auto& item : list) FieldCodec<M>::remap(item, remap);
    }
    static nlohmann::json write(const std::vector<M>& list, const WriteContext& context)
        requires detail::Writable<M>
    {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : list) out.push_back(FieldCodec<M>::write(item, context));
        return out;
    }
};

}  // namespace engine
