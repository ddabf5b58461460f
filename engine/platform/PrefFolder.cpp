#include "engine/platform/PrefFolder.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path platformDataFolder() {
    char* path = SDL_GetPrefPath("varnesk", "moltrip");
    if (!path) {
        Log::warning(std::string("the platform gives no data folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace engine
