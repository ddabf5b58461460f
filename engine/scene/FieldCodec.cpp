#include "engine/scene/FieldCodec.h"

namespace engine {
namespace {

float hexChannel(const std::string& text, std::size_t at) {
    return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
}

}  // namespace

void FieldCodec<Color>::read(const nlohmann::json& v, Color& out, ReadContext&) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        const bool shape = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                           text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shape) detail::wrongType("a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
        out = {hexChannel(text, 1), hexChannel(text, 3), hexChannel(text, 5), text.size() == 9 ? hexChannel(text, 7) : 1.0f};
        return;
    }
    const bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) && v[0].is_number() && v[1].is_number() &&
                    v[2].is_number() && (v.size() == 3 || v[3].is_number());
    if (!ok) detail::wrongType("a colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\"", v);
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

}  // namespace engine
