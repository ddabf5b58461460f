// Rows written straight into the software renderer's surface must give exactly the pixels SDL's own
// fills give: the window and the headless output may take either path.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "engine/render/PixelRows.h"

using namespace engine;

namespace {

// A surface whose every pixel differs, alpha too, so that any slip in the blend shows.
SDL_Surface* varied(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5),
                            static_cast<Uint8>(x * y), static_cast<Uint8>(255 - x - y));
    return s;
}

std::vector<Uint32> pixelsOf(const SDL_Surface* s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out.push_back(
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x]);
    return out;
}

TEST(PixelRows, GiveThePixelsOfSdlsOwnFills) {
    struct Case {
        Uint32 format;
        SDL_Color color;
        bool blend;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {200, 30, 90, 255}, false},
        {SDL_PIXELFORMAT_ARGB8888, {200, 30, 90, 255}, true},
        {SDL_PIXELFORMAT_ARGB8888, {200, 30, 90, 140}, true},
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 1}, true},
        {SDL_PIXELFORMAT_ARGB8888, {0, 0, 0, 0}, true},
        {SDL_PIXELFORMAT_RGB888, {12, 250, 77, 255}, false},
        {SDL_PIXELFORMAT_RGB888, {12, 250, 77, 99}, true},
    };
    // Rows inside, across the clip's edges and wholly outside it, one of them a block of rows.
    const std::vector<SDL_Rect> rows = {
        {3, 2, 20, 1}, {-10, 5, 90, 1}, {30, 10, 40, 12}, {5, 47, 10, 3}, {70, 20, 5, 1}};
    const SDL_Rect clip{2, 1, 56, 44};
    const int dx = 3, dy = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(c.format) << " alpha " << int(c.color.a)
                                        << (c.blend ? " blended" : " replaced"));
        SDL_Surface* bySdl = varied(c.format);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_SetRenderDrawBlendMode(renderer, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        std::vector<SDL_Rect> moved = rows;
        for (SDL_Rect& r : moved) {
            r.x += dx;
            r.y += dy;
        }
        SDL_RenderFillRects(renderer, moved.data(), static_cast<int>(moved.size()));
        SDL_RenderFlush(renderer);

        SDL_Surface* direct = varied(c.format);
        ASSERT_TRUE(canWriteRows(direct));
        fillRows(*direct, clip, rows.data(), rows.size(), c.color, c.blend, dx, dy);
        EXPECT_EQ(pixelsOf(direct), pixelsOf(bySdl));

        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(direct);
    }
}

// A band from full alpha at y = 10 to none at y = 12, as the soft edge of a shape's lower side.
void appendBand(Mesh& mesh) {
    const auto base = static_cast<int>(mesh.vertices.size());
    const SDL_Color solid{255, 255, 255, 255}, clear{255, 255, 255, 0};
    for (const auto& [x, y, c] :
         {std::tuple{0.0f, 10.0f, solid}, {20.0f, 10.0f, solid}, {20.0f, 12.0f, clear}, {0.0f, 12.0f, clear}})
        mesh.vertices.push_back({{x, y}, c, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + i);
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

TEST(RimPixels, BlendEachPixelAtTheAlphaBetweenTheCorners) {
    for (int copies : {1, 2}) {
        SCOPED_TRACE(testing::Message() << copies << " copies of the band");
        // Triangles laid over each other (a mitred corner) blend a pixel once, not twice.
        Mesh band;
        for (int i = 0; i < copies; ++i) appendBand(band);
        RimPixels rim;
        rim.build(band);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff000000);
        rim.blend(*s, {0, 0, 32, 16}, {255, 255, 255, 255}, 2, 0);
        // Pixel centres at y 10.5 and 11.5 lie a quarter and three quarters of the way down; columns
        // 2 to 21 are the band moved by two.
        EXPECT_EQ(pixelAt(s, 2, 10), 0xffbfbfbfu);   // 191
        EXPECT_EQ(pixelAt(s, 21, 11), 0xff404040u);  // 64
        for (const auto& [x, y] : {std::pair{1, 10}, {22, 10}, {5, 9}, {5, 12}})
            EXPECT_EQ(pixelAt(s, x, y), 0xff000000u) << x << ", " << y;
        SDL_FreeSurface(s);
    }
}

// The largest difference of any channel between two surfaces' pixels.
int largestDifference(const SDL_Surface* a, const SDL_Surface* b) {
    int most = 0;
    const auto pa = pixelsOf(a), pb = pixelsOf(b);
    for (std::size_t i = 0; i < pa.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((pa[i] >> shift) & 0xff) -
                                           static_cast<int>((pb[i] >> shift) & 0xff)));
    return most;
}

TEST(PixelRows, PicturesBlendAsSdlBlendsATintedTexture) {
    struct Case {
        Uint32 picture, output;
        SDL_Color tint;
        int tolerance;  // SDL's untinted blits divide by 256 where the tinted ones divide by 255
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}, 2},
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}, 2},
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, {30, 200, 90, 255}, 0},
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 120}, 0},
        {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888, {30, 200, 90, 77}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << SDL_GetPixelFormatName(c.picture) << " onto " << SDL_GetPixelFormatName(c.output)
                     << ", tint alpha " << int(c.tint.a));
        SDL_Surface* picture = varied(c.picture);
        SDL_Surface* bySdl = varied(c.output);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
        const SDL_Rect clip{2, 1, 56, 44};
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        // Partly off the clip on the left and the bottom.
        const SDL_Rect at{-5, 9, picture->w, picture->h};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_RenderFlush(renderer);

        SDL_Surface* direct = varied(c.output);
        blendPicture(*direct, clip, picture->pixels, picture->pitch, c.picture, picture->w, picture->h, at.x,
                     at.y, c.tint);
        EXPECT_LE(largestDifference(direct, bySdl), c.tolerance);

        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        for (SDL_Surface* s : {picture, bySdl, direct}) SDL_FreeSurface(s);
    }
}

TEST(PixelRows, AreWrittenOnlyIntoSurfacesOfFourEightBitChannels) {
    for (const auto& [format, writable] : {std::pair{SDL_PIXELFORMAT_ARGB8888, true},
                                           {SDL_PIXELFORMAT_RGB888, true},
                                           {SDL_PIXELFORMAT_ABGR8888, false},
                                           {SDL_PIXELFORMAT_RGB565, false}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, SDL_BITSPERPIXEL(format), format);
        EXPECT_EQ(canWriteRows(s), writable) << SDL_GetPixelFormatName(format);
        SDL_FreeSurface(s);
    }
    EXPECT_FALSE(canWriteRows(nullptr));
}

}  // namespace
