#pragma once
// A shared library that is opened the first time the program calls one of its functions.
//
// The window, drawing, pictures, text and sound need SDL2, SDL2_image, SDL2_ttf and OpenAL Soft,
// which bring some seventy further libraries with them: mapping and binding them all before main
// took most of a headless start. Linked as usual, every run paid for them, also the headless runs,
// tests and tools that never open a window, draw or play a sound. So the desktop build does not
// link them: this module defines each function the engine calls, under its own name and with the
// signature of the library's header, to open the library and pass the call on (SdlFunctions.cpp
// and the files beside it). Callers include the libraries' headers and call them as usual.
//
// The browser build links the libraries as ever; this module is not part of it.

#include <future>
#include <mutex>
#include <stdexcept>

namespace engine::libraries {

// A library that cannot be opened, or lacks a function the engine calls. The message names both.
class LibraryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class LateLibrary {
  public:
    // file: the library's installed name ("libSDL2-2.0.so.0"); purpose: what it is needed for, for
    // the message when it cannot be opened ("sound").
    LateLibrary(const char* file, const char* purpose) : file_(file), purpose_(purpose) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The library's own function of that name, opening the library on the first call. Throws
    // LibraryError when either is missing.
    template <class Function>
    Function function(const char* name) {
        return reinterpret_cast<Function>(symbol(name));
    }
    // Opens the library now, when it is not open yet. Throws LibraryError when it cannot.
    void open();

  private:
    void* symbol(const char* name);

    const char* file_;
    const char* purpose_;
    std::mutex mutex_;
    void* handle_ = nullptr;  // kept open for the rest of the run
};

// A window's start opens SDL2, SDL2_image and SDL2_ttf, some milliseconds of mapping and binding
// (SDL2 alone brings some fifty libraries). This opens them on a thread of its own, so that the
// loader does it while the game opens its saved data and the first scene, and SDL its display; a
// call that needs one of them meanwhile waits for it. Only the opening runs there. A library that
// cannot be opened is reported where it is first called, as ever. The future ends with the thread.
std::future<void> openWindowLibrariesEarly();

// The libraries it opens (defined beside their functions).
LateLibrary& sdl2Library();
LateLibrary& sdl2ImageLibrary();
LateLibrary& sdl2TtfLibrary();

}  // namespace engine::libraries

// Defines the C function `name` (declared by the library's header, which the compiler holds this
// definition to) to call the library's own function of that name. The library's function is found
// on the first call and kept.
#define MOLTRIP_LATE_FUNCTION(library, result, name, parameters, arguments)      \
    extern "C" result name parameters {                                          \
        static const auto real = (library)().function<decltype(&::name)>(#name); \
        return real arguments;                                                   \
    }
