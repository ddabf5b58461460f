/*
 * Turns mangled type names into readable ones, returning the input unchanged when demangling
 * fails.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string demangle(const char* mangledName) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangledName;
    // The demangler allocates this buffer with malloc; after a failure it is null, which free
    // ignores.
    std::free(plain);
    return out;
}

}  // namespace engine
