#pragma once
// SDL's events turned into the engine's: input for the user interface, and the application's own
// (focus, quit). Pure translation, so tests can feed it SDL_Event values without a window.

#include <optional>

#include "engine/ui/InputEvent.h"

union SDL_Event;

namespace engine {

struct AppEvent {
    enum class Kind { input, focusLost, focusGained, quit };
    Kind kind = Kind::input;
    InputEvent input;
};

// A window's size in screen points (mouse coordinates) and its drawable size in pixels.
struct WindowMetrics {
    int windowWidth = 720;
    int windowHeight = 1280;
    int outputWidth = 720;
    int outputHeight = 1280;
};

// Mouse positions are scaled from points to output pixels; finger positions, which SDL gives as
// 0..1 of the window, become output pixels. The mouse events SDL makes up from touches are
// dropped (the fingers arrive on their own), and so are repeats of a held key.
std::optional<AppEvent> translateEvent(const SDL_Event& event, const WindowMetrics& metrics);

}  // namespace engine
