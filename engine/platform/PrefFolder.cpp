/*
 * Copies SDL's preference path into a filesystem path; the caller owns SDL's string, so it is
 * freed once the copy exists.
 */
#include "engine/platform/PrefFolder.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path platformDataFolder(const std::string& maker, const std::string& application) {
    char* path = SDL_GetPrefPath(maker.c_str(), application.c_str());
    if (!path) {
        Log::warning(std::string("the platform gives no data folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace engine
