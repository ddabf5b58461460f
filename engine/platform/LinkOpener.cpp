/*
 * Passes links to SDL or stores them in a list, logging each request before acting on it; only a
 * failed SDL call returns false.
 */
#include "engine/platform/LinkOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool SdlLinkOpener::open(const std::string& url) {
    Log::info("opening link " + url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("the link " + url + " could not be opened: " + SDL_GetError());
        return false;
    }
    return true;
}

bool RecordingLinkOpener::open(const std::string& url) {
    Log::info("link asked for: " + url);
    links_.push_back(url);
    return true;
}

}  // namespace engine
