#include "engine/libraries/LateLibrary.h"

#include <dlfcn.h>

#include <string>

namespace engine::libraries {

void LateLibrary::open() {
    const std::lock_guard lock(mutex_);
    if (!handle_) {
        // Global, as a linked library is: the libraries opened later (SDL2_image) find SDL2's
        // functions, and one copy of each library serves every caller.
        handle_ = dlopen(file_, RTLD_NOW | RTLD_GLOBAL);
        if (!handle_) {
            const char* why = dlerror();
            throw LibraryError(std::string(file_) + " (" + purpose_ +
                               ") cannot be opened: " + (why ? why : "no reason given"));
        }
    }
}

void* LateLibrary::symbol(const char* name) {
    open();
    void* found = dlsym(handle_, name);
    if (!found) throw LibraryError(std::string(file_) + " has no function " + name);
    return found;
}

std::future<void> openWindowLibrariesEarly() {
    return std::async(std::launch::async, [] {
        try {
            for (LateLibrary* library : {&sdl2Library(), &sdl2ImageLibrary(), &sdl2TtfLibrary()})
                library->open();
        } catch (const LibraryError&) {
            // Said again, with the library's name, where the game first calls it.
        }
    });
}

}  // namespace engine::libraries
