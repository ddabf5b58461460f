#include "engine/libraries/LateLibrary.h"

#include <dlfcn.h>

#include <string>

namespace engine::libraries {

void* LateLibrary::symbol(const char* name) {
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
    void* found = dlsym(handle_, name);
    if (!found) throw LibraryError(std::string(file_) + " has no function " + name);
    return found;
}

}  // namespace engine::libraries
