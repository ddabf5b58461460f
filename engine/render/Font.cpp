#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>

#include "engine/core/Assets.h"

namespace engine {

std::shared_ptr<const Font> Font::fromFile(const std::filesystem::path& file, const std::string& path) {
    std::shared_ptr<Font> font(new Font());
    if (!readFileBytes(file, font->bytes_)) throw AssetError("font '" + path + "' cannot be read");
    font->path_ = path;
    static std::atomic<std::uint64_t> counter{0};
    font->id_ = ++counter;
    // Open it once now, so that a broken file is named when the scene loads rather than when it draws.
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw AssetError("font '" + path + "': the font library failed: " + TTF_GetError());
    SDL_RWops* rw = SDL_RWFromConstMem(font->bytes_.data(), static_cast<int>(font->bytes_.size()));
    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
    if (!probe) throw AssetError("font '" + path + "' is not a readable font: " + TTF_GetError());
    TTF_CloseFont(probe);
    return font;
}

}  // namespace engine
