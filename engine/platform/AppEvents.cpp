/*
 * Turns one SDL event into at most one AppEvent, which WindowLoop hands to AppLifecycle::handle;
 * an empty result means the event is ignored. It keeps no state, so the caller supplies the window
 * and output sizes that pointer positions are scaled by. Mouse and touch both come out in output
 * pixels, so the code behind them needs no knowledge of window points or display scaling.
 */
#include "engine/platform/AppEvents.h"

#include <SDL.h>

namespace engine {
namespace {

AppEvent input(InputEvent e) { return {AppEvent::Kind::input, e}; }

Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::escape;  // a phone's back button pauses like Escape
        default:
            return Key::other;
    }
}

}  // namespace

// Mouse positions arrive in window points: with a window 360 wide and an output 720 wide, mouseX
// is 2 and x = 100 becomes 200. The lower bound of 1 prevents a division by zero. Visibility
// events may come with empty metrics, since their branches use no position.
std::optional<AppEvent> translateEvent(const SDL_Event& e, const WindowMetrics& m) {
    const float mouseX = static_cast<float>(m.outputWidth) / static_cast<float>(std::max(m.windowWidth, 1));
    const float mouseY = static_cast<float>(m.outputHeight) / static_cast<float>(std::max(m.windowHeight, 1));
    switch (e.type) {
        case SDL_QUIT:
            return AppEvent{AppEvent::Kind::quit, {}};
        case SDL_APP_WILLENTERBACKGROUND:
            return AppEvent{AppEvent::Kind::focusLost, {}};
        case SDL_APP_DIDENTERFOREGROUND:
            return AppEvent{AppEvent::Kind::focusGained, {}};
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return AppEvent{AppEvent::Kind::focusLost, {}};
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                return AppEvent{AppEvent::Kind::focusGained, {}};
            // A hidden window (a browser tab in the background, a minimised window) is out of focus.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) return AppEvent{AppEvent::Kind::focusLost, {}};
            if (e.window.event == SDL_WINDOWEVENT_SHOWN) return AppEvent{AppEvent::Kind::focusGained, {}};
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return AppEvent{AppEvent::Kind::quit, {}};
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse event; letting that through would press twice
            // for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            const Vec2 at{static_cast<float>(e.button.x) * mouseX, static_cast<float>(e.button.y) * mouseY};
            return input(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::down(at) : InputEvent::up(at));
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return input(InputEvent::move(
                {static_cast<float>(e.motion.x) * mouseX, static_cast<float>(e.motion.y) * mouseY}));
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale by the output
            // size directly: 0.5 of 720 is 360.
            const Vec2 at{e.tfinger.x * static_cast<float>(m.outputWidth),
                          e.tfinger.y * static_cast<float>(m.outputHeight)};
            // Finger ids are kept apart from the mouse's and the Space key's.
            const PointerId id = e.tfinger.fingerId >= 0 ? e.tfinger.fingerId : -1000 + e.tfinger.fingerId;
            // A negative finger id is shifted down by 1000, so -1 becomes -1001.
            if (e.type == SDL_FINGERDOWN) return input(InputEvent::down(at, id));
            if (e.type == SDL_FINGERUP) return input(InputEvent::up(at, id));
            return input(InputEvent::move(at, id));
        }
        case SDL_KEYDOWN:
            // Without this, holding Escape would switch the pause on and off with each repeat.
            if (e.key.repeat) return std::nullopt;
            return input(InputEvent::keyDown(keyOf(e.key.keysym.sym)));
        case SDL_KEYUP:
            return input(InputEvent::keyUp(keyOf(e.key.keysym.sym)));
        default:
            return std::nullopt;
    }
}

}  // namespace engine
