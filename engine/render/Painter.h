#pragma once
// The drawing code that both backends share: it draws on any SDL_Renderer, the window's or the
// software one of the headless backend, in output pixels. Pictures are made once and cached: SVG
// sprites rasterised at (about) the size they are drawn, strings of text rendered once per font,
// size and outline. Cache entries not used for a while are freed.

#include <SDL_render.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Affine.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/PixelRows.h"
#include "engine/render/Viewport.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font;
class Sprite;

// A string rendered in white: tint it when drawing. The outline picture, when there is one, is
// larger by `outline` pixels on every side. On a GPU a text whose size keeps changing (a label
// popping in) is rendered at a step above the size asked and drawn scaled down: `drawScale` is the
// size asked over the size rendered (1 for a text rendered at the size asked), by which width,
// height and outlineWidth are multiplied to give output pixels.
struct TextPicture {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int width = 0;
    int height = 0;
    int outlineWidth = 0;
    float drawScale = 1;
};

// The rows of whole pixels whose centres lie inside a triangle (output pixels), for solid fills;
// only rows fromRow to toRow - 1 when they are given.
void appendSpans(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, std::vector<SDL_Rect>& out,
                 int fromRow = std::numeric_limits<int>::min(), int toRow = std::numeric_limits<int>::max());
// Joins spans of the same row that touch or overlap; the result is ordered by row, then by x.
void mergeSpans(std::vector<SDL_Rect>& spans);
// Stacks merged spans that cover the same columns on consecutive rows into blocks of at most
// kTallestBlock rows; the result is ordered by top row.
constexpr int kTallestBlock = 64;
void stackRows(std::vector<SDL_Rect>& spans);

// A shape made once and drawn many times, moved by whole pixels (a road while the camera follows the
// car): its triangles in output pixels at offset 0 for SDL_RenderGeometry, and, on the software
// renderer, the rows of pixels they cover. Neither is rebuilt per frame. Both are drawn band by
// band, kBandRows rows of the shape at a time, only the bands on the output: a road many screens
// long costs a frame only the stretch that frame shows. On a GPU each triangle belongs to the band
// its top lies in (so that a soft edge is blended once); on the software renderer the rows are
// made when a band first shows, so a level's first frame makes only what it shows and each later
// band costs a small part of a frame as the camera comes to it.
struct PreparedShape {
    static constexpr int kBandRows = 256;

    Mesh core;
    Mesh edges;  // the soft edges (appendStrip, appendConvexFill)
    bool opaque = false;

    void clear() {
        core.clear();
        edges.clear();
        measured = false;
        sorted = false;
        bands.clear();
    }

  private:
    friend class Painter;
    struct Band {
        bool coreMade = false;
        std::vector<SDL_Rect> coreSpans;  // ordered by top row
        bool edgesMade = false;
        std::vector<SDL_Rect> edgeSpans;
        bool rimMade = false;
        RimPixels rim;  // the soft edges pixel by pixel, where the output is written directly
        // GPU: the corners of each triangle whose top lies in the band, three by three, so that a
        // frame copies them as they lie; and how far up and down those triangles reach (output
        // pixels at offset 0).
        std::vector<SDL_Vertex> coreCorners;
        std::vector<SDL_Vertex> edgeCorners;
        float top = 0;
        float bottom = 0;
        float reach = 0;  // the lowest that a triangle of this band or of one above it reaches
    };
    bool measured = false;  // the bands and colours below are known
    bool sorted = false;    // GPU: the triangles are in their bands
    int firstBand = 0;      // the band of the shape's top row: rows firstBand * kBandRows on
    std::vector<Band> bands;
    SDL_Color coreColor{0, 0, 0, 0};
    SDL_Color edgeColor{0, 0, 0, 0};
};

class Painter {
  public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    // Frames: the viewport of this frame, and the clean-up of pictures not drawn for a while.
    // `pixels` is the surface the software renderer draws on, when it is known: solid rows are then
    // written into it directly (PixelRows), which is much faster than through SDL.
    void beginFrame(const Viewport& viewport, SDL_Surface* pixels = nullptr);
    void endFrame();
    const Viewport& viewport() const { return viewport_; }
    std::uint64_t frame() const { return frame_; }
    // Where drawing may land: the frame's area (the bands beside it keep the ground's colour), or
    // the whole output, for what covers the screen (the pause screen, a backdrop over the bands).
    void clipToArea();
    void clipToOutput();

    // The whole output in one colour, whatever the clip.
    void clear(Color color);
    // ---- shapes, in output pixels
    void fillRect(float x, float y, float width, float height, Color color);
    void drawMesh(const Mesh& mesh, SDL_Texture* texture = nullptr);
    // A shape built with its soft edges apart (appendStrip, appendConvexFill): on the software
    // renderer an opaque core is drawn without blending.
    void drawShape(const Mesh& core, const Mesh& edges, bool opaque);
    void polyline(const std::vector<Vec2>& points, float width, Color color, bool closed = false);
    // A prepared shape moved by an offset in output pixels (rounded to whole pixels on the software
    // renderer); only its bands on the output are drawn.
    void drawPrepared(PreparedShape& shape, Vec2 offset);
    // Several, in order, as if drawn one after the other, except that on a GPU the cores of a run of
    // shapes that are all opaque or all not go as one draw and all their soft edges as one more
    // after them (which moves a one-pixel rim above a later shape's core where two overlap).
    void drawPrepared(std::span<PreparedShape* const> shapes, Vec2 offset);
    // Rectangles of a given size centred on the origin of a frame that toOutput maps to output pixels.
    void roundedRect(const Affine& toOutput, Vec2 size, float radius, Color fill);
    void roundedRectOutline(const Affine& toOutput, Vec2 size, float radius, float width, Color color);
    // A texture stretched over such a rectangle; the frame is y-up, so the picture's top is at +y.
    // Pictures drawn at their own size land on whole pixels and are copied as they are; on the
    // software renderer turned pictures are turned once and cached too.
    void image(SDL_Texture* texture, const Affine& toOutput, Vec2 size, Color tint, bool flipX = false,
               bool flipY = false);

    bool software() const { return software_; }

    // ---- rehearsals
    // Makes the frame begun a rehearsal of a drawing, until endFrame: nothing of it reaches the
    // output, and it makes at most `pictures` of the sprites and texts it asks for that are not
    // made yet. Those beyond are left undrawn and unasked (a later frame asks for them as for the
    // first time), and heldBack() says that there were some. A scene's first frame, rehearsed until
    // none is held back, finds every picture it draws made.
    void rehearse(int pictures);
    bool heldBack() const { return heldBack_; }

    // ---- pictures
    // The sprite as a texture for drawing at about width x height output pixels; nullptr if it
    // cannot be rasterised (logged once).
    SDL_Texture* spriteTexture(const Sprite& sprite, float width, float height);
    // A string rendered at a pixel size; nothing for an empty string or a failure (logged once).
    // wrapWidth > 0 breaks lines to that many pixels; line breaks in the text always break.
    std::optional<TextPicture> text(const Font& font, int pixelSize, const std::string& text,
                                    int outlineWidth = 0, int wrapWidth = 0,
                                    TextAlign align = TextAlign::center);
    // The size in pixels of one line of text at a pixel size, as text() renders it (its fill), found
    // without rendering it; nothing for an empty string or a failure.
    std::optional<std::pair<int, int>> measureLine(const Font& font, int pixelSize, const std::string& text);
    // A picture a scene will draw later (a car kind that comes later, a marker's sizes), rasterised
    // now at the size spriteTexture would make it, unless it is cached; it is kept until the output
    // changes size or it is released, drawn or not. Returns whether it rasterised.
    bool prepareSprite(const Sprite& sprite, float width, float height);
    // Prepared pictures are kept no longer than any other from now on (a new scene opened).
    void releasePrepared();
    // The size a sprite is made at while its size keeps changing, asked for at width x height: on a
    // GPU the next half-octave step up, on the software renderer the next eighth.
    std::pair<int, int> changingSize(int width, int height) const;

    struct Stats {
        int spritesRasterised = 0;  // since the painter was made
        int textsRendered = 0;
        int linesMeasured = 0;   // measureLine
        int picturesTurned = 0;  // software renderer: turned copies made
        int cachedPictures = 0;
        int openFonts = 0;            // a font at one pixel size and outline
        std::size_t cachedBytes = 0;  // pixels of the cached pictures
    };
    Stats stats() const;

  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        bool prepared = false;  // made ahead for the scene: kept while unused (prepareSprite)
    };
    struct CachedText {
        TextPicture picture;
        std::uint64_t lastUsed = 0;
        int pixelSize = 0;  // rendered at
    };
    struct OpenFont {
        std::shared_ptr<const Font> font;  // keeps the bytes the font library reads from
        TTF_Font* handle = nullptr;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* fontAt(const Font& font, int pixelSize, int outlineWidth);
    // Makes a texture of the surface, which it frees. On the software renderer the texture can be
    // locked, so that turned pictures are made from its own pixels rather than from a copy.
    SDL_Texture* makeTexture(SDL_Surface* surface);
    void destroyTexture(SDL_Texture* texture);
    static std::size_t pixelBytes(SDL_Texture* texture);
    // Frees the least recently drawn pictures until the cache is well within its budget, which
    // follows the output's size.
    void trimToBudget();
    std::size_t cacheBudget() const;
    // Closes the fonts least recently drawn with, none of this frame's, down to kMostOpenFonts.
    void closeOldestFonts();
    // Frees every cached picture, font and shape not drawn within that many frames (prepared
    // pictures too, when keepPrepared is false).
    void dropUnused(std::uint64_t unusedFrames, bool keepPrepared);
    // The size to make a picture at whose size keeps changing: the next step up (by the renderer's
    // steps per octave) of the longer side, held to the largest picture; the factor multiplies
    // both sides.
    float stepUpFactor(int width, int height) const;
    // Whether a picture of this key (without its size) is first asked for now, or has been asked
    // for at this exact size for enough frames in a row to be made at it.
    struct SizeStreak {
        bool first = false;  // no size of the picture was asked for before
        bool held = false;   // this size has been asked for enough frames in a row
    };
    SizeStreak askedFor(const std::string& pictureKey, const std::string& exactKey);
    // The size, in whole pixels, a picture of the sprite is made at to be drawn at about width x
    // height: within the largest picture, and for a soft picture within its own bound
    // (Sprite::maxPixels), drawn scaled up beyond it.
    static std::pair<int, int> pictureSize(const Sprite& sprite, float width, float height);
    static std::pair<int, int> pictureSize(const Sprite& sprite, std::pair<int, int> size);
    // GPU: a cached picture of the sprite within a pixel of the size asked, drawn scaled.
    SDL_Texture* nearlyThisSize(const Sprite& sprite, int width, int height);
    // Hands the memory that the C library keeps for later allocations back to the system.
    static void giveBackFreedMemory();
    SDL_Texture* rasterised(const Sprite& sprite, int width, int height);
    SDL_Texture* turned(SDL_Texture* texture, const Affine& toOutput, Vec2 size, bool flipX, bool flipY,
                        SDL_Rect& where);
    void copy(SDL_Texture* texture, const SDL_Rect* at, const SDL_FRect* atF, Color tint);
    // Rows of pixels of a mesh (software renderer), only rows fromRow to toRow - 1 when they are
    // given.
    static void spansOf(const Mesh& mesh, std::vector<SDL_Rect>& out,
                        int fromRow = std::numeric_limits<int>::min(),
                        int toRow = std::numeric_limits<int>::max());
    // The bands of a prepared shape and its colours, measured on its first draw.
    static void measure(PreparedShape& shape);
    // The software renderer's way: the rows of the bands on the output.
    void drawRows(PreparedShape& shape, Vec2 offset);
    // GPU: each triangle into the band of its top, once.
    static void sortIntoBands(PreparedShape& shape);
    // GPU: the triangles of the shapes' bands on the output, moved by the offset, as one draw.
    void drawBands(std::span<PreparedShape* const> shapes, bool core, Vec2 offset);
    void fillSpans(const std::vector<SDL_Rect>& spans, SDL_Color color, float alphaFactor, SDL_BlendMode mode,
                   int dx, int dy);
    // Fill rows, or blend a rim, straight into the output surface (after what SDL has queued), cut
    // to the clip; false when there is no such surface, and nothing was drawn.
    bool writeRows(const SDL_Rect* rows, std::size_t count, SDL_Color color, bool blend, int dx, int dy);
    bool writeRim(const RimPixels& rim, SDL_Color color, int dx, int dy);
    // The part of the output surface that may be written (the clip), once SDL's queue is drawn.
    bool directArea(SDL_Rect& area);
    static SDL_Color strongestColor(const Mesh& mesh);

    SDL_Renderer* renderer_;
    bool software_ = false;
    SDL_Surface* pixels_ = nullptr;  // this frame's output surface, when rows can be written into it
    // Every cached texture's number, which names it in the keys of its turned copies (an address
    // can come back for another picture).
    std::uint64_t nextTextureId_ = 1;
    std::unordered_map<SDL_Texture*, std::uint64_t> textureIds_;
    std::unordered_map<std::string, CachedTexture> turned_;
    struct SizeAsked {
        std::uint64_t last = 0;   // the frame it was last asked for
        std::uint64_t since = 0;  // the first frame of its latest run of frames in a row
    };
    std::unordered_map<std::string, SizeAsked> sizeLastAsked_;  // by sprite and exact size
    Viewport viewport_;
    std::uint64_t frame_ = 0;
    std::uint64_t sizeSince_ = 0;          // the first frame at the output's present size
    std::uint64_t previousSizeSince_ = 0;  // and at the size before it
    bool resized_ = false;                 // the output changed size this frame
    std::unordered_map<std::string, CachedTexture> sprites_;
    std::unordered_map<std::string, CachedText> texts_;
    std::unordered_map<std::string, OpenFont> fonts_;
    std::size_t cachedBytes_ = 0;
    Mesh scratch_;
    Mesh scratchEdges_;
    // Rounded rectangles of the user interface, by their map's scale and turn, size and colour:
    // drawn moved by the map's move, so a panel is built once, not every frame.
    struct CachedShape {
        PreparedShape shape;
        std::uint64_t lastUsed = 0;
    };
    PreparedShape& cachedShape(const Affine& toOutput, const char* kind, std::initializer_list<float> values,
                               bool& fresh);
    std::unordered_map<std::string, CachedShape> shapes_;
    // GPU: by a text's font, alignment and string, the key of its picture rendered last, at whatever
    // size: a frame renders one text when another size of it is at hand, drawing that one meanwhile.
    std::unordered_map<std::string, std::string> textStandIns_;
    int textsRenderedThisFrame_ = 0;
    int madeForHeldSizeThisFrame_ = 0;  // sprites made exactly this frame once their size held
    std::string lookupKey_;       // the key of this frame's lookups, kept so as not to be made anew each time
    std::vector<SDL_Rect> rows_;  // a shape's rows before they are cut to the output
    std::vector<SDL_Rect> spans_;  // the rows handed to SDL
    RimPixels rim_;                // a shape's soft edges drawn once (lines)
    Stats stats_;
    bool rehearsing_ = false;
    int rehearsalLeft_ = 0;  // pictures the rehearsal may still make
    bool heldBack_ = false;  // the last rehearsal left some unmade
    // Whether a picture may be made now: always, but in a rehearsal whose pictures are spent.
    bool mayMake();
};

}  // namespace engine
