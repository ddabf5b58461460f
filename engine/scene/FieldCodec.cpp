/*
 * Converts single JSON values to and from the C++ types that component fields use, and holds the
 * plain functions through which the header's template codecs reach JSON. A read tests the JSON
 * kind before it converts, so a mismatch ends in a FieldError that says what was expected instead
 * of in an exception of the JSON library. The writes go the other way and need no checks. Nothing
 * is kept between calls: the result goes into out or is returned.
 */
#include "engine/scene/FieldCodec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using json = nlohmann::json;

namespace detail {

// The message quotes the whole value as JSON: the string "fast" given for a float ends as:
// expected a number, found "fast".
void wrongType(const char* expected, const json& value) {
    throw FieldError(std::string("expected ") + expected + ", found " + value.dump());
}

std::optional<std::string> stringOrNull(const json& value, const char* expected) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) wrongType(expected, value);
    return value.get<std::string>();
}

std::size_t listSize(const json& value) {
    if (!value.is_array()) wrongType("a list", value);
    return value.size();
}

// at() checks the index and throws past the end; callers stay below listSize.
const json& listItem(const json& value, std::size_t index) { return value.at(index); }

void writeNull(json& out) { out = nullptr; }
void writeEmptyList(json& out) { out = json::array(); }

// The reference points into the list's own storage, so fill the item before appending the next
// one, which may move them all.
json& appendItem(json& out) {
    if (!out.is_array()) out = json::array();
    out.push_back(nullptr);
    return out.back();
}

// With the names "Off" = 0 and "On" = 1, both "On" and 1 give 1, while 2 or "on" falls through
// both loops to the error that lists the names.
std::int64_t readEnum(const json& v, const EnumList& names) {
    if (v.is_number_integer()) {
        for (const auto& [name, value] : names)
            if (v.get<std::int64_t>() == value) return value;
    }
    if (v.is_string()) {
        for (const auto& [name, value] : names)
            if (v.get<std::string>() == name) return value;
    }
    std::string expected = "one of";
    for (const auto& [name, value] : names) expected += std::string(" \"") + name + "\"";
    wrongType(expected.c_str(), v);
}

// The first name with this value wins when several share it; a value without a name is written as
// its number.
void writeEnum(json& out, const EnumList& names, std::int64_t value) {
    for (const auto& [name, named] : names)
        if (named == value) {
            out = name;
            return;
        }
    out = value;
}

namespace {
// The kind is tested first because get<double> throws on anything but a number or boolean.
bool finiteNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
}  // namespace

}  // namespace detail

namespace {

// The caller must have checked that two hex digits stand at this position, since stoi would also
// take a sign or a space. "80" gives 128 / 255, about 0.502.
float hexChannel(const std::string& text, std::size_t at) {
    return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
}

}  // namespace

void FieldCodec<bool>::read(const json& v, bool& out, ReadContext&) {
    if (!v.is_boolean()) detail::wrongType("true or false", v);
    out = v.get<bool>();
}
void FieldCodec<bool>::write(const bool& value, const WriteContext&, json& out) { out = value; }

void FieldCodec<int>::read(const json& v, int& out, ReadContext&) {
    if (!v.is_number_integer()) detail::wrongType("a whole number", v);
    // Unsigned values above the signed range would wrap when read as signed.
    const bool tooLarge = v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max();
    // The zero only avoids the wrapping read: when tooLarge is set, the next test throws before n
    // is used. 3000000000 takes this way.
    const auto n = tooLarge ? std::int64_t{0} : v.get<std::int64_t>();
    if (tooLarge || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw FieldError("the number " + v.dump() + " does not fit in a 32-bit integer");
    out = static_cast<int>(n);
}
void FieldCodec<int>::write(const int& value, const WriteContext&, json& out) { out = value; }

void FieldCodec<std::uint16_t>::read(const json& v, std::uint16_t& out, ReadContext&) {
    if (!v.is_number_integer()) detail::wrongType("a whole number", v);
    // The sign is tested on the signed reading, so the unsigned reads below see only values from
    // zero up.
    const bool negative = !v.is_number_unsigned() && v.get<std::int64_t>() < 0;
    if (negative || v.get<std::uint64_t>() > 0xFFFF)
        throw FieldError("the number " + v.dump() + " is outside 0..65535");
    out = static_cast<std::uint16_t>(v.get<std::uint64_t>());
}
void FieldCodec<std::uint16_t>::write(const std::uint16_t& value, const WriteContext&, json& out) {
    out = value;
}

void FieldCodec<float>::read(const json& v, float& out, ReadContext&) {
    if (!v.is_number()) detail::wrongType("a number", v);
    out = v.get<float>();
    // Tested after narrowing, because 1e39 is finite as a double but not as a float. By then out
    // has already been overwritten.
    if (!std::isfinite(out)) throw FieldError("the number " + v.dump() + " is not finite");
}
void FieldCodec<float>::write(const float& value, const WriteContext&, json& out) { out = value; }

void FieldCodec<std::string>::read(const json& v, std::string& out, ReadContext&) {
    if (!v.is_string()) detail::wrongType("a string", v);
    out = v.get<std::string>();
}
void FieldCodec<std::string>::write(const std::string& value, const WriteContext&, json& out) { out = value; }

void FieldCodec<Vec2>::read(const json& v, Vec2& out, ReadContext&) {
    // The order matters: indexing a const list does not check bounds, so kind and size come before
    // v[0] and v[1].
    if (!v.is_array() || v.size() != 2 || !detail::finiteNumber(v[0]) || !detail::finiteNumber(v[1]))
        detail::wrongType("[x, y]", v);
    out = {v[0].get<float>(), v[1].get<float>()};
}
// Braces around plain numbers build a JSON list, not an object.
void FieldCodec<Vec2>::write(const Vec2& value, const WriteContext&, json& out) { out = {value.x, value.y}; }

void FieldCodec<Vec3>::read(const json& v, Vec3& out, ReadContext&) {
    // The second size test keeps v[2] from being touched in a list of two.
    const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3) && detail::finiteNumber(v[0]) &&
                    detail::finiteNumber(v[1]) && (v.size() == 2 || detail::finiteNumber(v[2]));
    if (!ok) detail::wrongType("[x, y] or [x, y, z]", v);
    // [3, 4] becomes (3, 4, 0).
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
}
void FieldCodec<Vec3>::write(const Vec3& value, const WriteContext&, json& out) {
    out = {value.x, value.y, value.z};
}

void FieldCodec<Color>::read(const json& v, Color& out, ReadContext&) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // Seven characters are '#' and three pairs of digits, nine add a pair for alpha. This
        // check is what hexChannel relies on.
        const bool shape = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                           text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shape) detail::wrongType("a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
        // "#ff8000" gives (1, 0.502, 0, 1): without a fourth pair the colour is opaque.
        out = {hexChannel(text, 1), hexChannel(text, 3), hexChannel(text, 5),
               text.size() == 9 ? hexChannel(text, 7) : 1.0f};
        return;
    }
    const bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) && v[0].is_number() &&
                    v[1].is_number() && v[2].is_number() && (v.size() == 3 || v[3].is_number());
    if (!ok) detail::wrongType("a colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\"", v);
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}
// Written as four numbers even when the file gave a "#rrggbb" string or left alpha out.
void FieldCodec<Color>::write(const Color& value, const WriteContext&, json& out) {
    out = {value.r, value.g, value.b, value.a};
}

}  // namespace engine
