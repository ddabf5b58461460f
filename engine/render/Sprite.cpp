/*
 * Loads pictures and hands out surfaces of them. File bytes either go on as SVG text, whose root
 * tag is scanned for size, scale and pixel bound, or are decoded at once into a surface that the
 * sprite owns. An SVG keeps only its text and is drawn anew on each call to rasterise, while a
 * decoded picture is copied. Loading failures are thrown as AssetError, but rasterise reports its
 * own by returning null.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/core/Assets.h"

namespace engine {
namespace {

// Counts from 1, so the 0 that a new Sprite starts with is never handed out; the atomic keeps ids
// distinct when sprites are loaded on several threads.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// The value of attribute name="..." inside one tag, or an empty string.
std::string attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    // A match counts only with white space before it and '=' after it. In <svg stroke-width="2"
    // width="40"> a search for width passes over the first hit, which follows '-', and returns 40.
    while ((at = tag.find(name, at)) != std::string::npos) {
        const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const char quote = tag[p];
                const std::size_t end = tag.find(quote, p + 1);
                if (end != std::string::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        at += name.size();
    }
    return {};
}

// A length in SVG user units (pixels at 96 per inch); 0 when it cannot be read or is a percentage.
float length(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    // Text without a leading number gives 0 here, and "50%" reaches the last return because its
    // unit is unknown. For a known unit, "72pt" gives 72 * 96 / 72 = 96.
    const float value = std::strtof(text.c_str(), &end);
    std::string unit(end ? end : "");
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    if (unit.empty() || unit == "px") return value;
    if (unit == "pt") return value * 96.0f / 72.0f;
    if (unit == "pc") return value * 16.0f;
    if (unit == "mm") return value * 96.0f / 25.4f;
    if (unit == "cm") return value * 96.0f / 2.54f;
    if (unit == "in") return value * 96.0f;
    return 0;
}

}  // namespace

SvgHeader readSvgHeader(const std::string& svg) {
    SvgHeader header;
    std::size_t start = 0;
    // The character after "<svg" must end the name, so a longer element name that merely begins
    // the same way is passed over.
    while ((start = svg.find("<svg", start)) != std::string::npos) {
        const char next = start + 4 < svg.size() ? svg[start + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>') break;
        start += 4;
    }
    if (start == std::string::npos) return header;
    const std::size_t end = svg.find('>', start);
    const std::string tag = svg.substr(start, end == std::string::npos ? std::string::npos : end - start);
    Vec2 size{length(attribute(tag, "width")), length(attribute(tag, "height"))};
    // One unusable side is enough to drop both: width="100%" with height="240" takes the whole
    // size from the view box, so the proportions stay those of the drawing.
    if (size.x <= 0 || size.y <= 0) {
        // The four numbers may be separated by spaces or commas.
        std::string text = attribute(tag, "viewBox");
        for (char& ch : text)
            if (ch == ',') ch = ' ';
        std::istringstream numbers(text);
        float x = 0, y = 0, w = 0, h = 0;
        // All four numbers must be read, though only the last two are used: "0,0,130,240" gives
        // 130 x 240.
        if (numbers >> x >> y >> w >> h && w > 0 && h > 0) size = {w, h};
    }
    if (size.x > 0 && size.y > 0) header.size = size;
    const std::string ppu = attribute(tag, "data-pixels-per-unit");
    if (!ppu.empty()) {
        const float value = std::strtof(ppu.c_str(), nullptr);
        if (value > 0) header.pixelsPerUnit = value;
    }
    const std::string most = attribute(tag, "data-max-pixels");
    if (!most.empty()) {
        const long value = std::strtol(most.c_str(), nullptr, 10);
        // Bounded to 65536 while still a long, so that the narrowing to int cannot overflow.
        if (value > 0) header.maxPixels = static_cast<int>(std::min(value, 1L << 16));
    }
    return header;
}

// A sprite made from SVG text has no surface to free. Copying is deleted, so no two sprites free
// the same one.
Sprite::~Sprite() {
    if (image_) SDL_FreeSurface(image_);
}

std::shared_ptr<const Sprite> Sprite::fromSvgText(std::string svg, std::string path, float pixelsPerUnit) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->path_ = std::move(path);
    sprite->id_ = nextId();
    const SvgHeader header = readSvgHeader(svg);
    sprite->svg_ = std::move(svg);
    // The header's size is either zero or positive on both sides, so testing x is enough. The
    // fallback rasterises, which needs svg_ to be filled already.
    if (header.size.x > 0) {
        sprite->pixelSize_ = header.size;
    } else {
        // No stated size: the drawing's own extent, as the rasteriser sees it.
        SDL_Surface* natural = sprite->rasterise(0, 0);
        if (!natural)
            throw AssetError("sprite '" + sprite->path_ +
                             "' is not a readable SVG drawing: " + IMG_GetError());
        sprite->pixelSize_ = {static_cast<float>(natural->w), static_cast<float>(natural->h)};
        SDL_FreeSurface(natural);
    }
    // The caller's value wins, then the file's own, then the default.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0          ? pixelsPerUnit
                             : header.pixelsPerUnit > 0 ? header.pixelsPerUnit
                                                        : kDefaultPixelsPerUnit;
    sprite->maxPixels_ = header.maxPixels;
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::fromFile(const std::filesystem::path& file, const std::string& path) {
    const std::string extension = file.extension().string();
    std::string bytes;
    if (!readFileBytes(file, bytes)) throw AssetError("sprite '" + path + "' cannot be read");
    if (extension == ".svg" || extension == ".SVG") {
        if (bytes.find("<svg") == std::string::npos)
            throw AssetError("sprite '" + path + "' is not an SVG drawing");
        return fromSvgText(std::move(bytes), path);
    }
    // The stream reads straight from bytes, which must therefore outlive the decoding. The 1
    // passed to IMG_Load_RW makes it close the stream, even when decoding fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) throw AssetError("sprite '" + path + "' is not a readable picture: " + IMG_GetError());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the result is checked, so a failed conversion does not leak the decoded
    // surface.
    SDL_FreeSurface(decoded);
    if (!converted) throw AssetError("sprite '" + path + "' could not be converted: " + SDL_GetError());
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->path_ = path;
    sprite->id_ = nextId();
    // From here the sprite owns the surface. Its svg_ stays empty, which is what makes isVector
    // false.
    sprite->image_ = converted;
    sprite->pixelSize_ = {static_cast<float>(converted->w), static_cast<float>(converted->h)};
    return sprite;
}

SDL_Surface* Sprite::rasterise(int width, int height) const {
    // A copy, because the caller frees what it gets while image_ must last as long as the sprite.
    if (image_) return SDL_ConvertSurface(image_, image_->format, 0);
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    // IMG_LoadSizedSVG_RW leaves the stream open, unlike the loading call in fromFile, so it is
    // closed here whether or not a surface came back.
    SDL_RWclose(rw);
    return surface;
}

}  // namespace engine
