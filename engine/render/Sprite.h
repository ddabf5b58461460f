#pragma once
// A picture asset: an SVG drawing (rasterised by the renderer at the size it is drawn) or a PNG.
//
// A sprite's size in the world is its natural size in pixels divided by its pixels per unit: 100
// unless the SVG's root element says otherwise with data-pixels-per-unit="...". So a 130 x 240 car
// drawing is 1.3 x 2.4 world units.
//
// A soft picture (a glow, made of faint rings) looks the same drawn scaled up as rasterised at size,
// and rasterising it at full size costs much (a crash's flash grows to most of a phone's width):
// data-max-pixels="..." on the root element bounds the longer side of every picture made of it, and
// a larger one is drawn scaled up from that.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

class Sprite {
  public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    // Reads an .svg or .png file; throws AssetError naming the path when it cannot.
    static std::shared_ptr<const Sprite> fromFile(const std::filesystem::path& file, const std::string& path);
    // An SVG drawing given as text (tests, generated art). pixelsPerUnit 0 takes the file's own or 100.
    static std::shared_ptr<const Sprite> fromSvgText(std::string svg, std::string path,
                                                     float pixelsPerUnit = 0);

    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    const std::string& path() const { return path_; }
    // Unique for the life of the program; caches of drawn pictures are keyed by it.
    std::uint64_t id() const { return id_; }
    bool isVector() const { return !svg_.empty(); }
    Vec2 pixelSize() const { return pixelSize_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 worldSize() const { return pixelSize_ * (1.0f / pixelsPerUnit_); }
    // The longest side, in pixels, that a picture of it is rasterised at; 0 for no bound.
    int maxPixels() const { return maxPixels_; }

    // A new surface (the caller frees it) showing the picture. SVG drawings are rasterised to fit
    // width x height keeping their shape; PNG pictures come at their own size whatever is asked.
    // Returns nullptr when rasterising fails.
    SDL_Surface* rasterise(int width, int height) const;

  private:
    Sprite() = default;

    std::string path_;
    std::uint64_t id_ = 0;
    std::string svg_;               // the SVG text, for vector pictures
    SDL_Surface* image_ = nullptr;  // the decoded PNG, for raster pictures
    Vec2 pixelSize_{1, 1};
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
    int maxPixels_ = 0;
};

// Reads the natural size, the pixels per unit and the bound on its pictures from an SVG's root
// element. Exposed for tests.
struct SvgHeader {
    Vec2 size;                // zero when the file states neither width and height nor a view box
    float pixelsPerUnit = 0;  // zero when not stated
    int maxPixels = 0;        // zero when not stated
};
SvgHeader readSvgHeader(const std::string& svg);

}  // namespace engine
