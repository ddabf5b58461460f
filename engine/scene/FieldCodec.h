#pragma once
// How a field's value is read from a scene file, and how its references are remapped in a copy.
//
// FieldCodec<M> has:
//   static std::string typeName();                                   for messages
//   static void read(const nlohmann::json&, M&, ReadContext&);         throws FieldError
//   static void remap(M&, const RefRemap&);                            references into a copied tree
//   static void write(const M&, const WriteContext&, nlohmann::json&); optional: the value for tools
//
// This header sees only nlohmann-json's forward declarations, so that the many component headers
// that describe their fields do not all parse the library: the template codecs reach JSON values
// through the few plain functions in detail (FieldCodec.cpp), and codecs of a type of their own
// (Binding, AnimationClip) are defined in their module's source file.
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

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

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
    virtual void referObject(const std::string& id,
                             std::function<void(const std::shared_ptr<Object>&)> set) = 0;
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
    virtual void object(const Object& target, nlohmann::json& out) const = 0;
    // isA is the field's type test, so that "id#2" counts the components the field could name.
    virtual void component(const Component& target, const std::function<bool(const Component&)>& isA,
                           nlohmann::json& out) const = 0;
    virtual void asset(const void* asset, nlohmann::json& out) const = 0;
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

// What the template codecs need of a JSON value (FieldCodec.cpp).
namespace detail {
[[noreturn]] void wrongType(const char* expected, const nlohmann::json& value);
// The string, or nothing when the value is null; anything else is wrongType(expected).
std::optional<std::string> stringOrNull(const nlohmann::json& value, const char* expected);
// The items of a list; anything else is wrongType("a list").
std::size_t listSize(const nlohmann::json& value);
const nlohmann::json& listItem(const nlohmann::json& value, std::size_t index);
void writeNull(nlohmann::json& out);
void writeEmptyList(nlohmann::json& out);
// Makes out a list (if it is not one) and returns a new null item at its end.
nlohmann::json& appendItem(nlohmann::json& out);

using EnumList = std::vector<std::pair<const char*, std::int64_t>>;
std::int64_t readEnum(const nlohmann::json& value, const EnumList& names);
void writeEnum(nlohmann::json& out, const EnumList& names, std::int64_t value);

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names();
};
template <class M>
concept Writable = requires(const M& m, const WriteContext& w, nlohmann::json& out) {
    {FieldCodec<M>::write(m, w, out)};
};
template <class E>
EnumList enumList() {
    EnumList list;
    for (const auto& [name, value] : EnumNames<E>::names())
        list.emplace_back(name, static_cast<std::int64_t>(value));
    return list;
}
}  // namespace detail

template <class M>
struct FieldCodecBase {
    static void remap(M&, const RefRemap&) {}
};

// The plain values (FieldCodec.cpp).
template <>
struct FieldCodec<bool> : FieldCodecBase<bool> {
    static std::string typeName() { return "bool"; }
    static void read(const nlohmann::json& v, bool& out, ReadContext&);
    static void write(const bool& value, const WriteContext&, nlohmann::json& out);
};
template <>
struct FieldCodec<int> : FieldCodecBase<int> {
    static std::string typeName() { return "int"; }
    static void read(const nlohmann::json& v, int& out, ReadContext&);
    static void write(const int& value, const WriteContext&, nlohmann::json& out);
};

// Bit masks of 16 bits (the collision layers).
template <>
struct FieldCodec<std::uint16_t> : FieldCodecBase<std::uint16_t> {
    static std::string typeName() { return "16-bit mask"; }
    static void read(const nlohmann::json& v, std::uint16_t& out, ReadContext&);
    static void write(const std::uint16_t& value, const WriteContext&, nlohmann::json& out);
};

template <>
struct FieldCodec<float> : FieldCodecBase<float> {
    static std::string typeName() { return "float"; }
    static void read(const nlohmann::json& v, float& out, ReadContext&);
    static void write(const float& value, const WriteContext&, nlohmann::json& out);
};
template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const nlohmann::json& v, std::string& out, ReadContext&);
    static void write(const std::string& value, const WriteContext&, nlohmann::json& out);
};
template <>
struct FieldCodec<Vec2> : FieldCodecBase<Vec2> {
    static std::string typeName() { return "Vec2"; }
    static void read(const nlohmann::json& v, Vec2& out, ReadContext&);
    static void write(const Vec2& value, const WriteContext&, nlohmann::json& out);
};
template <>
struct FieldCodec<Vec3> : FieldCodecBase<Vec3> {
    static std::string typeName() { return "Vec3"; }
    static void read(const nlohmann::json& v, Vec3& out, ReadContext&);
    static void write(const Vec3& value, const WriteContext&, nlohmann::json& out);
};
template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
    static std::string typeName() { return "Color"; }
    static void read(const nlohmann::json& v, Color& out, ReadContext&);
    static void write(const Color& value, const WriteContext&, nlohmann::json& out);
};

template <detail::NamedEnum E>
struct FieldCodec<E> : FieldCodecBase<E> {
    static std::string typeName() { return "enum"; }
    // A number is accepted only when it is one of the named values.
    static void read(const nlohmann::json& v, E& out, ReadContext&) {
        out = static_cast<E>(detail::readEnum(v, detail::enumList<E>()));
    }
    static void write(const E& value, const WriteContext&, nlohmann::json& out) {
        detail::writeEnum(out, detail::enumList<E>(), static_cast<std::int64_t>(value));
    }
};

template <>
struct FieldCodec<Ref<Object>> {
    static std::string typeName() { return "Ref<Object>"; }
    static void read(const nlohmann::json& v, Ref<Object>& out, ReadContext& context) {
        out.reset();
        if (auto id = detail::stringOrNull(v, "the id of an object, or null"))
            context.referObject(*id, [&out](const std::shared_ptr<Object>& o) { out = Ref<Object>(o); });
    }
    static void remap(Ref<Object>& ref, const RefRemap& remap) {
        if (auto target = ref.weak().lock()) ref = Ref<Object>(remap.object(target));
    }
    static void write(const Ref<Object>& ref, const WriteContext& context, nlohmann::json& out) {
        if (Object* target = ref.get()) return context.object(*target, out);
        detail::writeNull(out);
    }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "Ref<component>"; }
    static void read(const nlohmann::json& v, Ref<T>& out, ReadContext& context) {
        out.reset();
        if (auto id = detail::stringOrNull(v, "the id of an object that carries the component, or null"))
            context.referComponentMatching(*id, typeid(T), typeid(T).name(), isA,
                                           [&out](const std::shared_ptr<Component>& c) {
                                               out = Ref<T>(std::dynamic_pointer_cast<T>(c));
                                           });
    }
    static void remap(Ref<T>& ref, const RefRemap& remap) {
        if (auto target = ref.weak().lock())
            ref = Ref<T>(
                std::dynamic_pointer_cast<T>(remap.component(std::static_pointer_cast<Component>(target))));
    }
    static void write(const Ref<T>& ref, const WriteContext& context, nlohmann::json& out) {
        if (T* target = ref.get()) return context.component(*target, isA, out);
        detail::writeNull(out);
    }

  private:
    static bool isA(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
};

// Assets: a path relative to the content root, loaded when the scene is read.
template <class A>
struct FieldCodec<std::shared_ptr<const A>> : FieldCodecBase<std::shared_ptr<const A>> {
    static std::string typeName() { return "asset"; }
    static void read(const nlohmann::json& v, std::shared_ptr<const A>& out, ReadContext& context) {
        out.reset();
        auto path = detail::stringOrNull(v, "an asset path");
        if (!path) return;
        try {
            out = context.assets().load<A>(*path);
        } catch (const AssetError& e) {
            throw FieldError(e.what());
        }
    }
    static void write(const std::shared_ptr<const A>& asset, const WriteContext& context,
                      nlohmann::json& out) {
        if (!asset) return detail::writeNull(out);
        context.asset(asset.get(), out);
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static std::string typeName() { return "list of " + FieldCodec<M>::typeName(); }
    static void read(const nlohmann::json& v, std::vector<M>& out, ReadContext& context) {
        const std::size_t size = detail::listSize(v);
        out.clear();
        out.resize(size);  // sized up front: deferred references keep pointing at the elements
        for (std::size_t i = 0; i < size; ++i) {
            try {
                FieldCodec<M>::read(detail::listItem(v, i), out[i], context);
            } catch (const FieldError& e) {
                throw FieldError(std::string("item ").append(std::to_string(i)) + ": " + e.what());
            }
        }
    }
    static void remap(std::vector<M>& list, const RefRemap& remap) {
        for (auto& item : list) FieldCodec<M>::remap(item, remap);
    }
    static void write(const std::vector<M>& list, const WriteContext& context,
                      nlohmann::json& out) requires detail::Writable<M> {
        detail::writeEmptyList(out);
        for (const auto& item : list) FieldCodec<M>::write(item, context, detail::appendItem(out));
    }
};

}  // namespace engine
