#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// floor(x / 255) in both 16-bit halves of a word at once, for halves up to 255 * 255.
std::uint32_t divideBy255(std::uint32_t halves) {
    return ((halves + 0x00010001u + ((halves >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Every channel of a pixel times `factor` / 255, rounded down as SDL does.
std::uint32_t scaled(std::uint32_t pixel, std::uint32_t factor) {
    const std::uint32_t blueRed = divideBy255((pixel & 0x00ff00ffu) * factor);
    const std::uint32_t greenAlpha = divideBy255(((pixel >> 8) & 0x00ff00ffu) * factor);
    return blueRed | (greenAlpha << 8);
}

}  // namespace

bool canWriteRows(const SDL_Surface* surface) {
    return surface && surface->pixels &&
           (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
            surface->format->format == SDL_PIXELFORMAT_RGB888);
}

void fillRows(SDL_Surface& surface, const SDL_Rect& area, const SDL_Rect* rows, std::size_t count,
              SDL_Color color, bool blend, int dx, int dy) {
    const bool alpha = surface.format->format == SDL_PIXELFORMAT_ARGB8888;
    const std::uint32_t solid = SDL_MapRGBA(surface.format, color.r, color.g, color.b, color.a);
    // A blended fill adds the colour premultiplied by its alpha (and, on a surface with alpha, the
    // alpha itself) to what is there times one minus that alpha.
    const std::uint32_t a = color.a, keep = 255 - a;
    const std::uint32_t added =
        (alpha ? a << 24 : 0) | (color.r * a / 255) << 16 | (color.g * a / 255) << 8 | (color.b * a / 255);
    const std::uint32_t mask = alpha ? 0xffffffffu : 0x00ffffffu;
    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const SDL_Rect& r = rows[i];
        const int x0 = std::max(r.x + dx, area.x), x1 = std::min(r.x + dx + r.w, area.x + area.w);
        const int y0 = std::max(r.y + dy, area.y), y1 = std::min(r.y + dy + r.h, area.y + area.h);
        if (x0 >= x1) continue;
        for (int y = y0; y < y1; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
            if (!blend) {
                std::fill(row + x0, row + x1, solid);
                continue;
            }
            for (int x = x0; x < x1; ++x) row[x] = (scaled(row[x], keep) + added) & mask;
        }
    }
}

}  // namespace engine
