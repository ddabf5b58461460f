#include "engine/render/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/PixelRows.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// Pictures not drawn for this many frames are freed (about five seconds at 60 frames per second).
constexpr std::uint64_t kUnusedFrames = 300;
// Turned copies (software renderer) go sooner: a car on a bend asks for a new angle every frame or
// two and seldom for the same one again soon.
constexpr std::uint64_t kUnusedTurnedFrames = 60;
// Pictures kept beyond this many screens of the output's pixels go, least recently drawn first, even
// when they were drawn within kUnusedFrames: a window resized again and again asks for every picture
// at every new size, and an animated panel for every size it passes through. A frame draws much
// less than a screen's worth of pictures.
constexpr std::size_t kCachedScreens = 8;
constexpr std::size_t kLeastCachedBytes = std::size_t{16} << 20;
// Fonts open at once, at their sizes and outlines: a frame of the game draws with a handful.
constexpr std::size_t kMostOpenFonts = 16;
// Frames after the output's last change of size at which it counts as settled.
constexpr std::uint64_t kSettledFrames = 30;
// A picture whose drawn size keeps changing (an animation) is rasterised in steps of an eighth of
// an octave (about 9 %) and drawn slightly scaled; once its size holds for kFramesToHold frames in
// a row (kGpuFramesToHold on a GPU) it is rasterised at exactly that size.
constexpr float kStepsPerOctave = 8;
// On a GPU the steps are half an octave (about 41 %): a picture drawn up to that much smaller than
// it was made still looks right there, and a panel that pops in then costs a few rasterisations, not
// one every other frame (each a long frame on a slow phone).
constexpr float kGpuStepsPerOctave = 2;
constexpr int kLargestPicture = 4096;
constexpr std::uint64_t kFramesToHold = 3;
// On a GPU a size must hold for half a second: a looping animation that eases in and out (the menu's
// breathing START button, the pulsing hold hint) rests a few frames at each turn, and a picture
// shrinking slowly (a crash's burst fading out) holds each size a few frames; each would otherwise
// rasterise its picture anew (on a slow phone each a long frame); the step picture drawn scaled
// looks right there meanwhile.
constexpr std::uint64_t kGpuFramesToHold = 30;
// Turned pictures on the software renderer are cached by angle in steps of this many degrees.
constexpr float kAngleStep = 0.5f;

int segmentsFor(float radiusPixels) {
    return std::clamp(static_cast<int>(std::ceil(radiusPixels / 3.0f)), 2, 16);
}

bool opaque(Color c) { return c.a >= 0.999f; }

// A cache key: the bytes of the values that choose a picture, quick to make and to compare (every
// picture a frame draws is looked up by its key, frame after frame).
template <class... Values>
std::string keyOf(const Values&... values) {
    static_assert((std::is_trivially_copyable_v<Values> && ...));
    std::string key;
    key.reserve((sizeof(Values) + ...));
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return key;
}

// A key written into a string kept for it (no allocation once it has grown), for lookups made
// every frame.
template <class... Values>
void writeKey(std::string& key, const Values&... values) {
    static_assert((std::is_trivially_copyable_v<Values> && ...));
    key.clear();
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

template <class Map, class Free>
void evict(Map& map, std::uint64_t frame, std::uint64_t unusedFrames, Free free, bool keepPrepared = false) {
    for (auto it = map.begin(); it != map.end();) {
        bool kept = false;
        if constexpr (requires { it->second.prepared; }) kept = keepPrepared && it->second.prepared;
        if (!kept && frame - it->second.lastUsed > unusedFrames) {
            free(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// Straight-alpha ARGB8888 pixels read with bilinear filtering (premultiplied while mixing).
struct Sampler {
    const Uint32* pixels;
    int width, height, pitch;  // pitch in pixels

    void at(float u, float v, float out[4]) const {
        const float x = u - 0.5f, y = v - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int k = 0; k < 4; ++k) {
            const int px = x0 + (k & 1), py = y0 + (k >> 1);
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
            const Uint32 p = pixels[py * pitch + px];
            const float a = static_cast<float>(p >> 24) * w;
            out[3] += a;
            out[0] += static_cast<float>((p >> 16) & 0xff) * a;
            out[1] += static_cast<float>((p >> 8) & 0xff) * a;
            out[2] += static_cast<float>(p & 0xff) * a;
        }
    }
};

}  // namespace

void appendSpans(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, std::vector<SDL_Rect>& out, int fromRow,
                 int toRow) {
    forEachRowInside(a, b, c, fromRow, toRow, [&](int y, int x0, int x1) {
        out.push_back({x0, y, x1 - x0, 1});
    });
}

void mergeSpans(std::vector<SDL_Rect>& spans) {
    if (spans.size() < 2) return;
    // Bucket by row (a counting sort), then join touching spans within each row.
    int top = spans.front().y, bottom = top;
    for (const SDL_Rect& r : spans) {
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y);
    }
    std::vector<int> start(static_cast<std::size_t>(bottom - top + 2), 0);
    for (const SDL_Rect& r : spans) ++start[static_cast<std::size_t>(r.y - top + 1)];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<SDL_Rect> sorted(spans.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const SDL_Rect& r : spans)
        sorted[static_cast<std::size_t>(fill[static_cast<std::size_t>(r.y - top)]++)] = r;
    spans.clear();
    for (std::size_t row = 0; row + 1 < start.size(); ++row) {
        auto first = sorted.begin() + start[row], last = sorted.begin() + start[row + 1];
        if (first == last) continue;
        std::sort(first, last, [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; });
        SDL_Rect current = *first;
        for (auto it = first + 1; it != last; ++it) {
            if (it->x <= current.x + current.w) {
                current.w = std::max(current.w, it->x + it->w - current.x);
            } else {
                spans.push_back(current);
                current = *it;
            }
        }
        spans.push_back(current);
    }
}

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::error(std::string("text cannot be drawn: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Painter::~Painter() {
    for (auto& [key, entry] : sprites_) destroyTexture(entry.texture);
    for (auto& [key, entry] : turned_) destroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) {
        destroyTexture(entry.picture.fill);
        destroyTexture(entry.picture.outline);
    }
    for (auto& [key, entry] : fonts_)
        if (entry.handle) TTF_CloseFont(entry.handle);
}

void Painter::beginFrame(const Viewport& viewport, SDL_Surface* pixels) {
    if (viewport.outputWidth != viewport_.outputWidth || viewport.outputHeight != viewport_.outputHeight) {
        previousSizeSince_ = sizeSince_;
        sizeSince_ = frame_ + 1;
        resized_ = true;
    }
    viewport_ = viewport;
    textsRenderedThisFrame_ = 0;
    madeForHeldSizeThisFrame_ = 0;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    pixels_ = software_ && canWriteRows(pixels) && scaleX == 1 && scaleY == 1 ? pixels : nullptr;
    ++frame_;
}

void Painter::clipToArea() {
    const Viewport& v = viewport_;
    const SDL_Rect clip{static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)),
                        static_cast<int>(std::ceil(v.width * v.scale)),
                        static_cast<int>(std::ceil(v.height * v.scale))};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Painter::clipToOutput() { SDL_RenderSetClipRect(renderer_, nullptr); }

void Painter::rehearse(int pictures) {
    rehearsing_ = true;
    rehearsalLeft_ = pictures;
    heldBack_ = false;
}

bool Painter::mayMake() {
    if (!rehearsing_ || rehearsalLeft_ > 0) return true;
    heldBack_ = true;
    return false;
}

void Painter::endFrame() {
    rehearsing_ = false;
    if (cachedBytes_ > cacheBudget()) trimToBudget();
    if (fonts_.size() > kMostOpenFonts) closeOldestFonts();
    if (resized_) {
        // What was drawn at neither this size nor the one before goes now: a window dragged to and
        // fro passes through a new size every frame or two, and what each size left behind would
        // otherwise stay for kUnusedFrames. Going back and forth between two sizes keeps both.
        resized_ = false;
        dropUnused(frame_ - previousSizeSince_, false);
    } else if (frame_ % 60 == 0) {
        dropUnused(kUnusedFrames, true);
    }
    if (frame_ == sizeSince_ + kSettledFrames) giveBackFreedMemory();
}

void Painter::dropUnused(std::uint64_t unusedFrames, bool keepPrepared) {
    evict(turned_, frame_, std::min(unusedFrames, kUnusedTurnedFrames),
          [this](CachedTexture& e) { destroyTexture(e.texture); });
    evict(
        sprites_, frame_, unusedFrames, [this](CachedTexture& e) { destroyTexture(e.texture); },
        keepPrepared);
    evict(texts_, frame_, unusedFrames, [this](CachedText& e) {
        destroyTexture(e.picture.fill);
        destroyTexture(e.picture.outline);
    });
    // Text sizes follow the window's size: each new size opens the font anew, and the sizes of a
    // window dragged to and fro would pile up for ever.
    evict(fonts_, frame_, unusedFrames, [](OpenFont& e) {
        if (e.handle) TTF_CloseFont(e.handle);
    });
    for (auto it = shapes_.begin(); it != shapes_.end();)
        it = frame_ - it->second.lastUsed > unusedFrames ? shapes_.erase(it) : std::next(it);
    for (auto it = textStandIns_.begin(); it != textStandIns_.end();)
        it = texts_.count(it->second) == 0 ? textStandIns_.erase(it) : std::next(it);
    for (auto it = sizeLastAsked_.begin(); it != sizeLastAsked_.end();)
        it = frame_ - it->second.last > unusedFrames ? sizeLastAsked_.erase(it) : std::next(it);
}

void Painter::giveBackFreedMemory() {
#ifdef __GLIBC__
    // The C library keeps freed memory for the process's next allocations; the pictures of many
    // sizes that a resized window freed are not coming back, so their pages go back to the system.
    malloc_trim(0);
#endif
}

void Painter::closeOldestFonts() {
    // An open font is a face of the font library with its own caches, a few hundred kilobytes: a
    // window resized again and again opens each label's font at every size it passes through.
    std::vector<std::pair<std::uint64_t, std::string>> old;
    for (const auto& [key, entry] : fonts_)
        if (entry.lastUsed < frame_) old.emplace_back(entry.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (const auto& [lastUsed, key] : old) {
        if (fonts_.size() <= kMostOpenFonts) break;
        auto it = fonts_.find(key);
        if (it->second.handle) TTF_CloseFont(it->second.handle);
        fonts_.erase(it);
    }
}

std::size_t Painter::cacheBudget() const {
    const std::size_t screen = static_cast<std::size_t>(std::max(viewport_.outputWidth, 1)) *
                               static_cast<std::size_t>(std::max(viewport_.outputHeight, 1)) * 4;
    return std::max(kCachedScreens * screen, kLeastCachedBytes);
}

std::size_t Painter::pixelBytes(SDL_Texture* texture) {
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void Painter::trimToBudget() {
    // The pictures not drawn in this frame, oldest first, go until a quarter of the budget is free.
    struct Old {
        std::uint64_t lastUsed;
        int cache;  // 0 sprites, 1 turned, 2 texts
        std::string key;
    };
    std::vector<Old> old;
    for (const auto& [key, entry] : sprites_)
        if (entry.lastUsed < frame_) old.push_back({entry.lastUsed, 0, key});
    for (const auto& [key, entry] : turned_)
        if (entry.lastUsed < frame_) old.push_back({entry.lastUsed, 1, key});
    for (const auto& [key, entry] : texts_)
        if (entry.lastUsed < frame_) old.push_back({entry.lastUsed, 2, key});
    std::sort(old.begin(), old.end(), [](const Old& a, const Old& b) { return a.lastUsed < b.lastUsed; });
    for (const Old& o : old) {
        if (cachedBytes_ <= cacheBudget() / 4 * 3) break;
        if (o.cache == 2) {
            auto it = texts_.find(o.key);
            destroyTexture(it->second.picture.fill);
            destroyTexture(it->second.picture.outline);
            texts_.erase(it);
        } else {
            auto& cache = o.cache == 0 ? sprites_ : turned_;
            auto it = cache.find(o.key);
            destroyTexture(it->second.texture);
            cache.erase(it);
        }
    }
}

Painter::Stats Painter::stats() const {
    Stats s = stats_;
    s.cachedPictures = static_cast<int>(sprites_.size() + texts_.size() + turned_.size());
    s.openFonts = static_cast<int>(fonts_.size());
    s.cachedBytes = cachedBytes_;
    return s;
}

// ---------------------------------------------------------------- shapes

bool Painter::directArea(SDL_Rect& area) {
    if (!pixels_) return false;
    SDL_RenderFlush(renderer_);  // what SDL holds queued lies under what is written now
    area = {0, 0, pixels_->w, pixels_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip, view;
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_RenderGetViewport(renderer_, &view);
        clip.x += view.x;
        clip.y += view.y;
        if (!SDL_IntersectRect(&area, &clip, &area)) area = {0, 0, 0, 0};
    }
    return true;
}

bool Painter::writeRows(const SDL_Rect* rows, std::size_t count, SDL_Color color, bool blend, int dx,
                        int dy) {
    SDL_Rect area;
    if (!directArea(area)) return false;
    fillRows(*pixels_, area, rows, count, color, blend, dx, dy);
    return true;
}

bool Painter::writeRim(const RimPixels& rim, SDL_Color color, int dx, int dy) {
    SDL_Rect area;
    if (!directArea(area)) return false;
    rim.blend(*pixels_, area, color, dx, dy);
    return true;
}

void Painter::clear(Color color) {
    if (rehearsing_) return;
    const SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Painter::fillRect(float x, float y, float width, float height, Color color) {
    if (rehearsing_) return;
    const SDL_Color c = toSdlColor(color);
    // Whole pixels, as SDL's software renderer takes them.
    const SDL_Rect rows{static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(width), 1),
                        std::max(static_cast<int>(height), 1)};
    if (writeRows(&rows, 1, c, !opaque(color), 0, 0)) return;
    // The software renderer blends per pixel, so an opaque fill goes without. A GPU gives the same
    // pixels either way, and a fill in the blending of everything else joins the solid draws beside it
    // in one draw call.
    const bool unblended = software_ && opaque(color);
    if (unblended) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
    if (unblended) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::drawMesh(const Mesh& mesh, SDL_Texture* texture) {
    if (mesh.empty() || rehearsing_) return;
    SDL_RenderGeometry(renderer_, texture, mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                       mesh.indices.data(), static_cast<int>(mesh.indices.size()));
}

void Painter::drawShape(const Mesh& core, const Mesh& edges, bool solid) {
    if (rehearsing_) return;
    if (!software_) {
        drawMesh(core);
        drawMesh(edges);
        return;
    }
    // The software renderer walks each triangle's bounding box and blends a blended triangle
    // through a surface of its own; rows of pixels are much faster. The soft edge, a pixel or two
    // wide, is blended pixel by pixel where the output can be written directly, else it becomes a
    // row of half-covered pixels.
    auto fill = [this](const Mesh& mesh, float alphaFactor, SDL_BlendMode mode) {
        if (mesh.empty()) return;
        spansOf(mesh, rows_);
        if (!rows_.empty()) fillSpans(rows_, strongestColor(mesh), alphaFactor, mode, 0, 0);
    };
    fill(core, 1.0f, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (pixels_ && !edges.empty()) {
        rim_.build(edges);
        writeRim(rim_, strongestColor(edges), 0, 0);
        return;
    }
    fill(edges, 0.5f, SDL_BLENDMODE_BLEND);
}

void stackRows(std::vector<SDL_Rect>& spans) {
    // Each span joins the block above it when that block covers the same columns and ends on the
    // row before; blocks keep their top row's order, so the list stays ordered by top row.
    std::vector<SDL_Rect> blocks;
    blocks.reserve(spans.size());
    std::vector<std::size_t> above, current;  // blocks that end on the previous row, by x
    int row = spans.empty() ? 0 : spans.front().y;
    std::size_t k = 0;
    for (const SDL_Rect& span : spans) {
        if (span.y != row) {
            above = span.y == row + 1 ? current : std::vector<std::size_t>{};
            current.clear();
            row = span.y;
            k = 0;
        }
        while (k < above.size() && blocks[above[k]].x < span.x) ++k;
        if (k < above.size() && blocks[above[k]].x == span.x && blocks[above[k]].w == span.w &&
            blocks[above[k]].h < kTallestBlock) {
            ++blocks[above[k]].h;
            current.push_back(above[k]);
            ++k;
        } else {
            current.push_back(blocks.size());
            blocks.push_back(span);
        }
    }
    spans.swap(blocks);
}

void Painter::spansOf(const Mesh& mesh, std::vector<SDL_Rect>& out, int fromRow, int toRow) {
    out.clear();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        appendSpans(mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position,
                    mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position,
                    mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position, out, fromRow,
                    toRow);
    mergeSpans(out);
}

namespace {

// The band of a row: rows b * kBandRows to (b + 1) * kBandRows - 1 are band b.
int bandOf(int row) {
    return row >= 0 ? row / PreparedShape::kBandRows : -((-row - 1) / PreparedShape::kBandRows) - 1;
}

}  // namespace

void Painter::measure(PreparedShape& shape) {
    float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
    for (const Mesh* mesh : {&shape.core, &shape.edges})
        for (const SDL_Vertex& v : mesh->vertices) {
            top = std::min(top, v.position.y);
            bottom = std::max(bottom, v.position.y);
        }
    shape.bands.clear();
    if (top <= bottom) {
        // The rows of pixel centres between them, by the rule the rows themselves follow.
        const int first = firstPixelFrom(top);
        const int last = std::max(firstPixelFrom(bottom), first + 1);
        shape.firstBand = bandOf(first);
        shape.bands.resize(static_cast<std::size_t>(bandOf(last - 1) - shape.firstBand + 1));
    }
    shape.coreColor = strongestColor(shape.core);
    shape.edgeColor = strongestColor(shape.edges);
    shape.measured = true;
}

void Painter::sortIntoBands(PreparedShape& shape) {
    shape.sorted = true;
    if (shape.bands.empty()) return;  // no triangles
    for (PreparedShape::Band& band : shape.bands) {
        band.top = std::numeric_limits<float>::max();
        band.bottom = std::numeric_limits<float>::lowest();
    }
    const int last = shape.firstBand + static_cast<int>(shape.bands.size()) - 1;
    for (const bool core : {true, false}) {
        const Mesh& mesh = core ? shape.core : shape.edges;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
            for (std::size_t k = i; k < i + 3; ++k) {
                const float y = mesh.vertices[static_cast<std::size_t>(mesh.indices[k])].position.y;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            const int b = std::clamp(bandOf(firstPixelFrom(top)), shape.firstBand, last);
            PreparedShape::Band& band = shape.bands[static_cast<std::size_t>(b - shape.firstBand)];
            std::vector<SDL_Vertex>& corners = core ? band.coreCorners : band.edgeCorners;
            for (std::size_t k = i; k < i + 3; ++k)
                corners.push_back(mesh.vertices[static_cast<std::size_t>(mesh.indices[k])]);
            band.top = std::min(band.top, top);
            band.bottom = std::max(band.bottom, bottom);
        }
    }
    float reach = std::numeric_limits<float>::lowest();
    for (PreparedShape::Band& band : shape.bands) band.reach = reach = std::max(reach, band.bottom);
}

void Painter::drawBands(std::span<PreparedShape* const> shapes, bool core, Vec2 offset) {
    // The rows of the output, in the shapes' own rows (all of them when the output's size is not
    // known).
    const bool known = viewport_.outputHeight > 0;
    const float from = -offset.y, to = static_cast<float>(viewport_.outputHeight) - offset.y;
    const auto shown = [&](const PreparedShape::Band& band) {
        return !known || (band.bottom >= from && band.top <= to);
    };
    // A road is many bands long and a frame shows a few: only those from the first that reaches the
    // output's top (their reach only grows) to the last whose triangles can begin above its bottom.
    const auto bandsShown = [&](const PreparedShape& shape) -> std::span<const PreparedShape::Band> {
        const std::span<const PreparedShape::Band> all(shape.bands);
        if (!known) return all;
        const auto first =
            std::lower_bound(all.begin(), all.end(), from,
                             [](const PreparedShape::Band& b, float row) { return b.reach < row; });
        const std::ptrdiff_t last = std::clamp<std::ptrdiff_t>(
            bandOf(static_cast<int>(std::floor(to)) + 1) - shape.firstBand + 1, 0, std::ssize(all));
        const std::ptrdiff_t begin = first - all.begin();
        return begin < last
                   ? all.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(last - begin))
                   : std::span<const PreparedShape::Band>{};
    };
    std::size_t count = 0;
    for (const PreparedShape* shape : shapes)
        for (const PreparedShape::Band& band : bandsShown(*shape))
            if (shown(band)) count += (core ? band.coreCorners : band.edgeCorners).size();
    if (count == 0) return;
    std::vector<SDL_Vertex>& out = scratch_.vertices;
    out.resize(count);
    SDL_Vertex* next = out.data();
    for (const PreparedShape* shape : shapes)
        for (const PreparedShape::Band& band : bandsShown(*shape)) {
            if (!shown(band)) continue;
            for (const SDL_Vertex& corner : core ? band.coreCorners : band.edgeCorners) {
                *next = corner;
                next->position.x += offset.x;
                next->position.y += offset.y;
                ++next;
            }
        }
    SDL_RenderGeometry(renderer_, nullptr, out.data(), static_cast<int>(count), nullptr, 0);
}

SDL_Color Painter::strongestColor(const Mesh& mesh) {
    SDL_Color color{0, 0, 0, 0};
    for (const SDL_Vertex& v : mesh.vertices)
        if (v.color.a > color.a) color = v.color;
    return color;
}

void Painter::fillSpans(const std::vector<SDL_Rect>& spans, SDL_Color color, float alphaFactor,
                        SDL_BlendMode mode, int dx, int dy) {
    // Only the rows on the output: spans are ordered by their top row, and none is taller than
    // kTallestBlock.
    const int top = viewport_.outputHeight > 0 ? -dy - kTallestBlock : std::numeric_limits<int>::min();
    const int bottom =
        viewport_.outputHeight > 0 ? viewport_.outputHeight - dy : std::numeric_limits<int>::max();
    auto first = std::lower_bound(spans.begin(), spans.end(), top,
                                  [](const SDL_Rect& r, int row) { return r.y < row; });
    auto last =
        std::lower_bound(first, spans.end(), bottom, [](const SDL_Rect& r, int row) { return r.y < row; });
    if (first == last) return;
    const Uint8 alpha = static_cast<Uint8>(static_cast<float>(color.a) * alphaFactor);
    if (writeRows(&*first, static_cast<std::size_t>(last - first), {color.r, color.g, color.b, alpha},
                  mode != SDL_BLENDMODE_NONE, dx, dy))
        return;
    spans_.assign(first, last);
    if (dx != 0 || dy != 0)
        for (SDL_Rect& r : spans_) {
            r.x += dx;
            r.y += dy;
        }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRects(renderer_, spans_.data(), static_cast<int>(spans_.size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::drawPrepared(PreparedShape& shape, Vec2 offset) {
    PreparedShape* one[] = {&shape};
    drawPrepared(one, offset);
}

void Painter::drawPrepared(std::span<PreparedShape* const> shapes, Vec2 offset) {
    if (rehearsing_) return;
    if (!software_) {
        // The GPU takes the triangles of the bands on the output as they are, moved by the exact
        // offset: every vertex handed over is uploaded and transformed again each frame, and each
        // draw call costs about as much as a few hundred vertices. Opaque cores are blended too
        // (an alpha of 1 blends to the very same pixels), so that SDL joins cores, edges and the
        // solid shapes drawn next to them into one draw.
        for (PreparedShape* shape : shapes) {
            if (!shape->measured) measure(*shape);
            if (!shape->sorted) sortIntoBands(*shape);
        }
        for (std::size_t first = 0; first < shapes.size();) {
            std::size_t end = first + 1;
            while (end < shapes.size() && shapes[end]->opaque == shapes[first]->opaque) ++end;
            const auto run = shapes.subspan(first, end - first);
            drawBands(run, true, offset);
            drawBands(run, false, offset);
            first = end;
        }
        return;
    }
    for (PreparedShape* shape : shapes) drawRows(*shape, offset);
}

void Painter::drawRows(PreparedShape& shape, Vec2 offset) {
    if (!shape.measured) measure(shape);
    const int dx = static_cast<int>(std::lround(offset.x));
    const int dy = static_cast<int>(std::lround(offset.y));
    // The bands on the output (all of them when its size is not known).
    int from = shape.firstBand, to = shape.firstBand + static_cast<int>(shape.bands.size());
    if (viewport_.outputHeight > 0) {
        from = std::max(from, bandOf(-dy));
        to = std::min(to, bandOf(viewport_.outputHeight - 1 - dy) + 1);
    }
    auto bandAt = [&](int b) -> PreparedShape::Band& {
        return shape.bands[static_cast<std::size_t>(b - shape.firstBand)];
    };
    auto rows = [](int b) {
        return std::pair{b * PreparedShape::kBandRows, (b + 1) * PreparedShape::kBandRows};
    };
    for (int b = from; b < to; ++b) {
        PreparedShape::Band& band = bandAt(b);
        if (!band.coreMade) {
            spansOf(shape.core, band.coreSpans, rows(b).first, rows(b).second);
            // A straight stretch covers the same columns row after row: one block each instead of
            // a call to SDL per row, which costs more than the pixels.
            stackRows(band.coreSpans);
            band.coreMade = true;
        }
        fillSpans(band.coreSpans, shape.coreColor, 1.0f,
                  shape.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, dx, dy);
    }
    for (int b = from; b < to; ++b) {
        PreparedShape::Band& band = bandAt(b);
        if (pixels_) {
            if (!band.rimMade) {
                band.rim.build(shape.edges, rows(b).first, rows(b).second);
                band.rimMade = true;
            }
            writeRim(band.rim, shape.edgeColor, dx, dy);
            continue;
        }
        if (!band.edgesMade) {
            spansOf(shape.edges, band.edgeSpans, rows(b).first, rows(b).second);
            stackRows(band.edgeSpans);
            band.edgesMade = true;
        }
        fillSpans(band.edgeSpans, shape.edgeColor, 0.5f, SDL_BLENDMODE_BLEND, dx, dy);
    }
}

void Painter::polyline(const std::vector<Vec2>& points, float width, Color color, bool closed) {
    if (color.a <= 0) return;
    scratch_.clear();
    scratchEdges_.clear();
    appendStrip(scratch_, points, width, color, closed, 1.0f, &scratchEdges_);
    drawShape(scratch_, scratchEdges_, opaque(color) && width >= 1.0f);
}

PreparedShape& Painter::cachedShape(const Affine& toOutput, const char* kind,
                                    std::initializer_list<float> values, bool& fresh) {
    // The map's move is left out of the key: the shape is drawn moved by it.
    std::string& key = lookupKey_;
    writeKey(key, toOutput.a, toOutput.b, toOutput.c, toOutput.d);
    for (float v : values) key.append(reinterpret_cast<const char*>(&v), sizeof v);
    key += kind;
    auto it = shapes_.find(key);
    fresh = it == shapes_.end();
    if (fresh) it = shapes_.try_emplace(key).first;
    it->second.lastUsed = frame_;
    return it->second.shape;
}

void Painter::roundedRect(const Affine& toOutput, Vec2 size, float radius, Color fill) {
    if (fill.a <= 0 || size.x <= 0 || size.y <= 0) return;
    bool fresh = false;
    PreparedShape& shape =
        cachedShape(toOutput, "fill", {size.x, size.y, radius, fill.r, fill.g, fill.b, fill.a}, fresh);
    if (fresh) {
        Affine linear = toOutput;
        linear.tx = linear.ty = 0;
        const float scale = toOutput.uniformScale();
        std::vector<Vec2> outline = roundedRectangle(size, radius, segmentsFor(radius * scale));
        for (Vec2& p : outline) p = linear.apply(p);
        appendConvexFill(shape.core, outline, fill, 1.0f, &shape.edges);
        shape.opaque = opaque(fill);
    }
    drawPrepared(shape, {toOutput.tx, toOutput.ty});
}

void Painter::roundedRectOutline(const Affine& toOutput, Vec2 size, float radius, float width, Color color) {
    if (color.a <= 0 || width <= 0) return;
    bool fresh = false;
    PreparedShape& shape = cachedShape(
        toOutput, "outline", {size.x, size.y, radius, width, color.r, color.g, color.b, color.a}, fresh);
    if (fresh) {
        Affine linear = toOutput;
        linear.tx = linear.ty = 0;
        const float scale = toOutput.uniformScale();
        // The stroke lies inside the rectangle, so that an outlined panel keeps its size.
        const Vec2 inner{size.x - width, size.y - width};
        std::vector<Vec2> outline =
            roundedRectangle(inner, radius - width * 0.5f, segmentsFor(radius * scale));
        for (Vec2& p : outline) p = linear.apply(p);
        appendStrip(shape.core, outline, width * scale, color, true, 1.0f, &shape.edges);
        shape.opaque = opaque(color) && width * scale >= 1.0f;
    }
    drawPrepared(shape, {toOutput.tx, toOutput.ty});
}

void Painter::copy(SDL_Texture* texture, const SDL_Rect* at, const SDL_FRect* atF, Color tint) {
    if (rehearsing_) return;
    const SDL_Color c = toSdlColor(tint);
    // A picture copied at its own size onto whole pixels is blended straight into the output.
    SDL_Rect area;
    if (at && pixels_ && directArea(area)) {
        void* pixels = nullptr;
        int pitch = 0;
        Uint32 format = 0;
        int width = 0, height = 0;
        SDL_QueryTexture(texture, &format, nullptr, &width, &height);
        if ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) && width == at->w &&
            height == at->h && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            blendPicture(*pixels_, area, pixels, pitch, format, at->w, at->h, at->x, at->y, c);
            SDL_UnlockTexture(texture);
            return;
        }
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (at)
        SDL_RenderCopy(renderer_, texture, nullptr, at);
    else
        SDL_RenderCopyF(renderer_, texture, nullptr, atF);
}

void Painter::image(SDL_Texture* texture, const Affine& toOutput, Vec2 size, Color tint, bool flipX,
                    bool flipY) {
    if (!texture || tint.a <= 0 || rehearsing_) return;
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    const Vec2 corners[4] = {toOutput.apply({-hx, hy}), toOutput.apply({hx, hy}), toOutput.apply({hx, -hy}),
                             toOutput.apply({-hx, -hy})};
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);

    // Upright pictures: a copy, on whole pixels when drawn at their own size.
    const bool upright =
        std::fabs(toOutput.b) < 1e-4f && std::fabs(toOutput.c) < 1e-4f && toOutput.a > 0 && toOutput.d < 0;
    if (upright && !flipX && !flipY) {
        const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
        if (std::fabs(w - static_cast<float>(tw)) <= 1.0f && std::fabs(h - static_cast<float>(th)) <= 1.0f) {
            const SDL_Rect at{
                static_cast<int>(std::lround((corners[0].x + corners[2].x - static_cast<float>(tw)) * 0.5f)),
                static_cast<int>(std::lround((corners[0].y + corners[2].y - static_cast<float>(th)) * 0.5f)),
                tw, th};
            copy(texture, &at, nullptr, tint);
        } else {
            const SDL_FRect at{corners[0].x, corners[0].y, w, h};
            copy(texture, nullptr, &at, tint);
        }
        return;
    }
    if (software_) {
        SDL_Rect at;
        if (SDL_Texture* picture = turned(texture, toOutput, size, flipX, flipY, at))
            copy(picture, &at, nullptr, tint);
        return;
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Color c = toSdlColor(tint);
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, uv[i]};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

SDL_Texture* Painter::turned(SDL_Texture* texture, const Affine& toOutput, Vec2 size, bool flipX, bool flipY,
                             SDL_Rect& where) {
    const auto id = textureIds_.find(texture);
    if (id == textureIds_.end()) return nullptr;
    // The picture's sides on the output, from the frame: a turn, a size and which way y points.
    const Vec2 side{toOutput.a * size.x, toOutput.b * size.x};
    const Vec2 up{toOutput.c * size.y, toOutput.d * size.y};
    const float width = std::round(side.length()), height = std::round(up.length());
    if (width < 1 || height < 1 || width > kLargestPicture || height > kLargestPicture) return nullptr;
    const float angle = std::round(radiansToDegrees(std::atan2(side.y, side.x)) / kAngleStep) * kAngleStep;
    const bool mirrored = toOutput.determinant() > 0;  // y up in the frame normally turns into y down
    const std::string key = keyOf(id->second, angle, width, height, mirrored, flipX, flipY);
    const Vec2 centre = toOutput.apply({0, 0});
    auto [it, added] = turned_.try_emplace(key);
    it->second.lastUsed = frame_;
    SDL_Texture* picture = it->second.texture;
    int pw = 0, ph = 0;
    if (!added) {
        if (!picture) return nullptr;
        SDL_QueryTexture(picture, nullptr, nullptr, &pw, &ph);
    } else {
        const float r = degreesToRadians(angle);
        const Vec2 ex{std::cos(r), std::sin(r)};                           // along the picture's width
        const Vec2 ey = mirrored ? Vec2{-ex.y, ex.x} : Vec2{ex.y, -ex.x};  // towards the picture's top
        const float bx = 0.5f * (std::fabs(ex.x) * width + std::fabs(ey.x) * height);
        const float by = 0.5f * (std::fabs(ex.y) * width + std::fabs(ey.y) * height);
        pw = static_cast<int>(std::ceil(2 * bx)) + 2;
        ph = static_cast<int>(std::ceil(2 * by)) + 2;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
        void* in = nullptr;
        int inPitch = 0, inWidth = 0, inHeight = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &inWidth, &inHeight);
        if (!out || SDL_LockTexture(texture, nullptr, &in, &inPitch) != 0) {
            SDL_FreeSurface(out);
            return nullptr;
        }
        const Sampler sampler{static_cast<const Uint32*>(in), inWidth, inHeight, inPitch / 4};
        // Which of the sampler's first and third channels is red: the turned copy is ARGB8888.
        Uint32 format = 0;
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
        const int red = format == SDL_PIXELFORMAT_ABGR8888 ? 2 : 0;
        auto* dst = static_cast<Uint32*>(out->pixels);
        const int dstPitch = out->pitch / 4;
        const float sx = static_cast<float>(inWidth), sy = static_cast<float>(inHeight);
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < pw; ++x) {
                const Vec2 q{static_cast<float>(x) + 0.5f - static_cast<float>(pw) * 0.5f,
                             static_cast<float>(y) + 0.5f - static_cast<float>(ph) * 0.5f};
                float u = (q.x * ex.x + q.y * ex.y) / width + 0.5f;   // 0..1 across
                float v = 0.5f - (q.x * ey.x + q.y * ey.y) / height;  // 0..1 down from the top
                if (flipX) u = 1 - u;
                if (flipY) v = 1 - v;
                float c[4];
                sampler.at(u * sx, v * sy, c);
                Uint32 pixel = 0;
                if (c[3] > 0.5f) {
                    const float inv = 1.0f / c[3];
                    pixel = (static_cast<Uint32>(std::min(c[3], 255.0f)) << 24) |
                            (static_cast<Uint32>(std::min(c[red] * inv, 255.0f)) << 16) |
                            (static_cast<Uint32>(std::min(c[1] * inv, 255.0f)) << 8) |
                            static_cast<Uint32>(std::min(c[2 - red] * inv, 255.0f));
                }
                dst[y * dstPitch + x] = pixel;
            }
        }
        SDL_UnlockTexture(texture);
        picture = makeTexture(out);
        it->second.texture = picture;
        ++stats_.picturesTurned;
        if (!picture) return nullptr;
    }
    where = {static_cast<int>(std::lround(centre.x - static_cast<float>(pw) * 0.5f)),
             static_cast<int>(std::lround(centre.y - static_cast<float>(ph) * 0.5f)), pw, ph};
    return picture;
}

// ---------------------------------------------------------------- pictures

SDL_Texture* Painter::makeTexture(SDL_Surface* surface) {
    SDL_Texture* texture = nullptr;
    if (!software_) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
    } else {
        // A streaming texture of the software renderer locks onto its own pixels, so pictures are
        // turned from them without a copy kept beside. Pictures keep their own channel order
        // (SVGs come as ABGR8888, text as ARGB8888), which is what SDL's blits were made for.
        const Uint32 format = surface->format->format;
        SDL_Surface* pixels = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888
                                  ? surface
                                  : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (pixels) {
            texture = SDL_CreateTexture(renderer_, pixels->format->format, SDL_TEXTUREACCESS_STREAMING,
                                        pixels->w, pixels->h);
            if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
                SDL_DestroyTexture(texture);
                texture = nullptr;
            }
            if (pixels != surface) SDL_FreeSurface(pixels);
        }
    }
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    cachedBytes_ += pixelBytes(texture);
    textureIds_[texture] = nextTextureId_++;
    return texture;
}

void Painter::destroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    cachedBytes_ -= std::min(cachedBytes_, pixelBytes(texture));
    textureIds_.erase(texture);
    SDL_DestroyTexture(texture);
}

SDL_Texture* Painter::rasterised(const Sprite& sprite, int w, int h) {
    auto [it, added] = sprites_.try_emplace(keyOf(sprite.id(), w, h));
    it->second.lastUsed = frame_;
    if (!added) return it->second.texture;
    if (!mayMake()) {
        sprites_.erase(it);
        return nullptr;
    }
    if (rehearsing_) --rehearsalLeft_;
    SDL_Surface* surface = sprite.rasterise(w, h);
    if (!surface) {
        Log::error("sprite '" + sprite.path() + "' cannot be drawn: " + SDL_GetError());
        return nullptr;
    }
    it->second.texture = makeTexture(surface);
    ++stats_.spritesRasterised;
    return it->second.texture;
}

Painter::SizeStreak Painter::askedFor(const std::string& pictureKey, const std::string& exactKey) {
    const bool firstTime = sizeLastAsked_.find(pictureKey) == sizeLastAsked_.end();
    sizeLastAsked_[pictureKey] = {frame_, frame_};
    auto [asked, fresh] = sizeLastAsked_.try_emplace(exactKey, SizeAsked{frame_, frame_});
    if (!fresh && asked->second.last + 1 < frame_) asked->second.since = frame_;  // the streak broke
    asked->second.last = frame_;
    const std::uint64_t hold = software_ ? kFramesToHold : kGpuFramesToHold;
    return {firstTime, frame_ - asked->second.since >= hold - 1};
}

std::pair<int, int> Painter::changingSize(int width, int height) const {
    const float factor = stepUpFactor(width, height);
    return {std::clamp(static_cast<int>(std::ceil(static_cast<float>(width) * factor)), 1, kLargestPicture),
            std::clamp(static_cast<int>(std::ceil(static_cast<float>(height) * factor)), 1, kLargestPicture)};
}

float Painter::stepUpFactor(int width, int height) const {
    const float longest = static_cast<float>(std::max(width, height));
    const float steps = software_ ? kStepsPerOctave : kGpuStepsPerOctave;
    const float step = std::ceil(std::log2(longest) * steps - 1e-3f);
    return std::min(std::ceil(std::exp2(step / steps)), static_cast<float>(kLargestPicture)) / longest;
}

std::pair<int, int> Painter::pictureSize(const Sprite& sprite, float width, float height) {
    if (const float most = static_cast<float>(sprite.maxPixels()); most > 0) {
        const float longest = std::max(width, height);
        if (longest > most) {
            width *= most / longest;
            height *= most / longest;
        }
    }
    return {std::clamp(static_cast<int>(std::lround(width)), 1, kLargestPicture),
            std::clamp(static_cast<int>(std::lround(height)), 1, kLargestPicture)};
}

std::pair<int, int> Painter::pictureSize(const Sprite& sprite, std::pair<int, int> size) {
    if (sprite.maxPixels() <= 0 || std::max(size.first, size.second) <= sprite.maxPixels()) return size;
    return pictureSize(sprite, static_cast<float>(size.first), static_cast<float>(size.second));
}

SDL_Texture* Painter::nearlyThisSize(const Sprite& sprite, int width, int height) {
    for (int dh = -1; dh <= 1; ++dh)
        for (int dw = -1; dw <= 1; ++dw) {
            writeKey(lookupKey_, sprite.id(), width + dw, height + dh);
            if (auto hit = sprites_.find(lookupKey_); hit != sprites_.end()) {
                hit->second.lastUsed = frame_;
                return hit->second.texture;
            }
        }
    return nullptr;
}

SDL_Texture* Painter::spriteTexture(const Sprite& sprite, float width, float height) {
    if (!sprite.isVector()) return rasterised(sprite, 0, 0);  // a PNG has one picture
    const auto [w, h] = pictureSize(sprite, width, height);
    // Most frames find the picture: the key is written into one kept for lookups, and only a miss
    // makes a string of its own.
    writeKey(lookupKey_, sprite.id(), w, h);
    if (auto hit = sprites_.find(lookupKey_); hit != sprites_.end()) {
        hit->second.lastUsed = frame_;
        return hit->second.texture;
    }
    const std::string exact = lookupKey_;
    // A GPU draws a picture a pixel larger or smaller than it was made as well as at its size (a
    // turned picture's size wavers by a pixel as it turns, and one made ahead was measured upright).
    if (!software_)
        if (SDL_Texture* near = nearlyThisSize(sprite, w, h)) return near;
    // The first time a sprite is drawn, and once its size has held for a few frames: this size;
    // else, changing size, the next step up, drawn scaled. On a GPU the step up serves a first draw
    // too when it was made ahead (an effect that grows from its first frame).
    if (!mayMake()) return nullptr;
    const SizeStreak streak = askedFor(keyOf(sprite.id()), exact);
    const std::pair<int, int> step = pictureSize(sprite, changingSize(w, h));
    const int stepWidth = step.first, stepHeight = step.second;  // named apart: lambdas capture them
    if (streak.first && !software_)
        if (auto hit = sprites_.find(keyOf(sprite.id(), stepWidth, stepHeight)); hit != sprites_.end()) {
            hit->second.lastUsed = frame_;
            return hit->second.texture;
        }
    if (streak.first) return rasterised(sprite, w, h);
    // A step picture a pixel from the size it stands for serves for it too (a step's size wavers by
    // a pixel with the size asked).
    auto stepAtHand = [&]() -> SDL_Texture* {
        if (auto hit = sprites_.find(keyOf(sprite.id(), stepWidth, stepHeight)); hit != sprites_.end()) {
            hit->second.lastUsed = frame_;
            return hit->second.texture;
        }
        return software_ ? nullptr : nearlyThisSize(sprite, stepWidth, stepHeight);
    };
    if (streak.held) {
        // Sizes that settle together (the copies of a sprite at their sizes, drawn from steps while
        // a level opens) would all be made exactly in one frame: one a frame is, and the others are
        // drawn from their steps until their turn.
        if (madeForHeldSizeThisFrame_ == 0) {
            ++madeForHeldSizeThisFrame_;
            return rasterised(sprite, w, h);
        }
        if (SDL_Texture* stepPicture = stepAtHand()) return stepPicture;
        return rasterised(sprite, w, h);
    }
    if (SDL_Texture* stepPicture = stepAtHand()) return stepPicture;
    return rasterised(sprite, stepWidth, stepHeight);
}

bool Painter::prepareSprite(const Sprite& sprite, float width, float height) {
    const auto [w, h] = sprite.isVector() ? pictureSize(sprite, width, height) : std::pair{0, 0};
    const int before = stats_.spritesRasterised;
    rasterised(sprite, w, h);
    sprites_[keyOf(sprite.id(), w, h)].prepared = true;
    return stats_.spritesRasterised != before;
}

void Painter::releasePrepared() {
    for (auto& [key, entry] : sprites_) entry.prepared = false;
}

TTF_Font* Painter::fontAt(const Font& font, int pixelSize, int outlineWidth) {
    auto [it, added] = fonts_.try_emplace(keyOf(font.id(), pixelSize, outlineWidth));
    it->second.lastUsed = frame_;
    if (!added) return it->second.handle;
    it->second.font = font.shared_from_this();
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes().data(), static_cast<int>(font.bytes().size()));
    it->second.handle = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!it->second.handle) {
        Log::error("font '" + font.path() + "' cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(it->second.handle, TTF_HINTING_LIGHT);
    if (outlineWidth > 0) TTF_SetFontOutline(it->second.handle, outlineWidth);
    return it->second.handle;
}

std::optional<std::pair<int, int>> Painter::measureLine(const Font& font, int pixelSize,
                                                        const std::string& text) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    TTF_Font* handle = fontAt(font, std::min(pixelSize, 512), 0);
    int width = 0, height = 0;
    if (!handle || TTF_SizeUTF8(handle, text.c_str(), &width, &height) != 0) return std::nullopt;
    ++stats_.linesMeasured;
    return std::pair{width, height};
}

std::optional<TextPicture> Painter::text(const Font& font, int pixelSize, const std::string& text,
                                         int outlineWidth, int wrapWidth, TextAlign align) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    pixelSize = std::min(pixelSize, 512);
    const int asked = pixelSize;
    // On a GPU a text whose size keeps changing is rendered at the next step up and drawn scaled
    // down, its outline and wrapping scaled alike: each size would open the font anew and render
    // the whole string, a long frame on a slow phone for every frame of a label popping in.
    std::string& key = lookupKey_;
    writeKey(key, font.id(), pixelSize, outlineWidth, wrapWidth, align);
    key += text;
    auto it = texts_.find(key);
    if (it == texts_.end() && !mayMake()) return std::nullopt;
    float drawScale = 1;
    if (it == texts_.end() && !software_) {
        const std::string textKey = keyOf(font.id(), align, outlineWidth > 0, wrapWidth > 0) + text;
        const SizeStreak streak = askedFor(textKey, keyOf(pixelSize, outlineWidth, wrapWidth) + textKey);
        if (!streak.first && !streak.held) {
            const int stepped = std::min(static_cast<int>(std::ceil(static_cast<float>(pixelSize) *
                                                                    stepUpFactor(pixelSize, pixelSize))),
                                         512);
            const float grow = static_cast<float>(stepped) / static_cast<float>(pixelSize);
            auto scaled = [grow](int value) {
                return value > 0
                           ? std::max(1, static_cast<int>(std::lround(static_cast<float>(value) * grow)))
                           : 0;
            };
            drawScale = 1 / grow;
            pixelSize = stepped;
            outlineWidth = scaled(outlineWidth);
            wrapWidth = scaled(wrapWidth);
            writeKey(key, font.id(), pixelSize, outlineWidth, wrapWidth, align);
            key += text;
            it = texts_.find(key);
        }
        if (it == texts_.end()) {
            // A label popping in asks for a few sizes in a few frames: after one text rendered in
            // a frame, one with another size at hand is drawn from that, and rendered the next.
            if (textsRenderedThisFrame_ > 0)
                if (auto standIn = textStandIns_.find(textKey); standIn != textStandIns_.end())
                    if (auto cached = texts_.find(standIn->second); cached != texts_.end() &&
                                                                    cached->second.picture.fill &&
                                                                    cached->second.pixelSize > 0) {
                        cached->second.lastUsed = frame_;
                        TextPicture picture = cached->second.picture;
                        picture.drawScale =
                            static_cast<float>(asked) / static_cast<float>(cached->second.pixelSize);
                        return picture;
                    }
            textStandIns_[textKey] = key;
        }
    }
    auto drawn = [drawScale](TextPicture picture) -> std::optional<TextPicture> {
        if (!picture.fill) return std::nullopt;
        picture.drawScale = drawScale;
        return picture;
    };
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return drawn(it->second.picture);
    }
    it = texts_.try_emplace(key).first;
    it->second.lastUsed = frame_;
    it->second.pixelSize = pixelSize;
    ++textsRenderedThisFrame_;
    if (rehearsing_) --rehearsalLeft_;
    const int wrapAlign = align == TextAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                          : align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    const bool multiLine = wrapWidth > 0 || text.find('\n') != std::string::npos;
    auto render = [&](TTF_Font* handle) -> SDL_Surface* {
        if (!handle) return nullptr;
        const SDL_Color white{255, 255, 255, 255};
        if (!multiLine) return TTF_RenderUTF8_Blended(handle, text.c_str(), white);
        TTF_SetFontWrappedAlign(handle, wrapAlign);
        return TTF_RenderUTF8_Blended_Wrapped(handle, text.c_str(), white,
                                              static_cast<Uint32>(std::max(wrapWidth, 0)));
    };
    SDL_Surface* fill = render(fontAt(font, pixelSize, 0));
    if (!fill) {
        Log::error("text '" + text + "' cannot be drawn: " + TTF_GetError());
        return std::nullopt;
    }
    TextPicture& picture = it->second.picture;
    picture.width = fill->w;
    picture.height = fill->h;
    picture.fill = makeTexture(fill);
    if (outlineWidth > 0) {
        if (SDL_Surface* outline = render(fontAt(font, pixelSize, outlineWidth))) {
            picture.outline = makeTexture(outline);
            picture.outlineWidth = outlineWidth;
        }
    }
    ++stats_.textsRendered;
    return drawn(picture);
}

}  // namespace engine
