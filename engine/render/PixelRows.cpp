#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cmath>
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

// One pixel blended over another as SDL blends: the colour premultiplied by alpha, plus what is
// there times one minus alpha. `colour` holds the premultiplied channels (and alpha on top).
std::uint32_t over(std::uint32_t pixel, std::uint32_t premultiplied, std::uint32_t alpha) {
    return scaled(pixel, 255 - alpha) + premultiplied;
}

std::uint32_t premultiplied(SDL_Color c, std::uint32_t a, bool withAlpha) {
    return (withAlpha ? a << 24 : 0) | (c.r * a / 255) << 16 | (c.g * a / 255) << 8 | (c.b * a / 255);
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
    const std::uint32_t a = color.a;
    const std::uint32_t added = premultiplied(color, a, alpha);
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
            for (int x = x0; x < x1; ++x) row[x] = over(row[x], added, a) & mask;
        }
    }
}

void blendPicture(SDL_Surface& surface, const SDL_Rect& area, const void* pixels, int pitch, Uint32 format,
                  int width, int height, int x, int y, SDL_Color tint) {
    const bool withAlpha = surface.format->format == SDL_PIXELFORMAT_ARGB8888;
    const std::uint32_t mask = withAlpha ? 0xffffffffu : 0x00ffffffu;
    const bool swap = format == SDL_PIXELFORMAT_ABGR8888;  // red in the low byte
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const int x0 = std::max(x, area.x), x1 = std::min(x + width, area.x + area.w);
    const int y0 = std::max(y, area.y), y1 = std::min(y + height, area.y + area.h);
    auto divide = [](std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; };  // v / 255 for v <= 255 * 255
    for (int row = y0; row < y1; ++row) {
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(row - y) * pitch) +
            (x0 - x);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                     static_cast<std::ptrdiff_t>(row) * surface.pitch);
        for (int column = x0; column < x1; ++column, ++in) {
            const std::uint32_t p = *in;
            if (p < 0x01000000u) continue;  // clear
            const std::uint32_t a = tint.a == 255 ? p >> 24 : divide((p >> 24) * tint.a);
            if (a == 0) continue;
            if (a == 255 && !tinted) {
                out[column] = (swap ? (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16 : p) & mask;
                continue;
            }
            // The colour with a full alpha lane, so that scaling it by alpha premultiplies it and
            // puts alpha on top.
            std::uint32_t colour =
                0xff000000u | (swap ? (p >> 16 & 0xffu) | (p & 0xff00u) | (p & 0xffu) << 16 : p);
            if (tinted)
                colour = 0xff000000u | divide((colour >> 16 & 0xffu) * tint.r) << 16 |
                         divide((colour >> 8 & 0xffu) * tint.g) << 8 | divide((colour & 0xffu) * tint.b);
            out[column] = over(out[column], scaled(colour, a), a) & mask;
        }
    }
}

void RimPixels::build(const Mesh& triangles, int fromRow, int toRow) {
    clear();
    struct Pixel {
        int y, x;
        std::uint8_t alpha;
    };
    std::vector<Pixel> pixels;
    for (std::size_t i = 0; i + 2 < triangles.indices.size(); i += 3) {
        const SDL_Vertex* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = &triangles.vertices[static_cast<std::size_t>(triangles.indices[i + k])];
        const SDL_FPoint a = v[0]->position, b = v[1]->position, c = v[2]->position;
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::fabs(area) < 1e-6f) continue;
        // Alpha is linear over the triangle: its value at a and its slopes along x and y.
        const float da = static_cast<float>(v[1]->color.a) - static_cast<float>(v[0]->color.a);
        const float dc = static_cast<float>(v[2]->color.a) - static_cast<float>(v[0]->color.a);
        const float slopeX = (da * (c.y - a.y) - dc * (b.y - a.y)) / area;
        const float slopeY = (dc * (b.x - a.x) - da * (c.x - a.x)) / area;
        // The pixels inside, by the rule the solid rows follow, alpha read off the plane at each centre.
        forEachRowInside(a, b, c, fromRow, toRow, [&](int y, int x0, int x1) {
            const float yc = static_cast<float>(y) + 0.5f;
            for (int x = x0; x < x1; ++x) {
                const float value = static_cast<float>(v[0]->color.a) +
                                    slopeX * (static_cast<float>(x) + 0.5f - a.x) + slopeY * (yc - a.y);
                const long rounded = std::lround(std::clamp(value, 0.0f, 255.0f));
                if (rounded > 0) pixels.push_back({y, x, static_cast<std::uint8_t>(rounded)});
            }
        });
    }
    // Where triangles meet (a mitred corner) a pixel is taken once, at its strongest.
    std::sort(pixels.begin(), pixels.end(), [](const Pixel& l, const Pixel& r) {
        return l.y != r.y ? l.y < r.y : l.x != r.x ? l.x < r.x : l.alpha > r.alpha;
    });
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Pixel& px = pixels[i];
        if (i > 0 && pixels[i - 1].y == px.y && pixels[i - 1].x == px.x) continue;
        if (!runs_.empty() && runs_.back().y == px.y && runs_.back().x + runs_.back().count == px.x)
            ++runs_.back().count;
        else
            runs_.push_back({px.x, px.y, 1, alpha_.size()});
        alpha_.push_back(px.alpha);
    }
}

void RimPixels::blend(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color, int dx, int dy) const {
    const bool withAlpha = surface.format->format == SDL_PIXELFORMAT_ARGB8888;
    const std::uint32_t mask = withAlpha ? 0xffffffffu : 0x00ffffffu;
    // Scaled by a pixel's alpha, this is the colour premultiplied, with that alpha on top.
    const std::uint32_t colour =
        0xff000000u | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
    auto first = std::lower_bound(runs_.begin(), runs_.end(), area.y - dy,
                                  [](const Run& r, int row) { return r.y < row; });
    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    for (auto run = first; run != runs_.end() && run->y + dy < area.y + area.h; ++run) {
        const int y = run->y + dy;
        const int x0 = std::max(run->x + dx, area.x),
                  x1 = std::min(run->x + dx + run->count, area.x + area.w);
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
        const std::uint8_t* alpha = alpha_.data() + run->first + (x0 - run->x - dx);
        for (int x = x0; x < x1; ++x, ++alpha) row[x] = over(row[x], scaled(colour, *alpha), *alpha) & mask;
    }
}

}  // namespace engine
