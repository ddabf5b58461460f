#pragma once
// Input as the engine sees it, whatever produced it (SDL events, a test, an input script).
// Pointer positions are in output pixels: the pixels of the window's drawable area (or of the
// headless surface), bars included; the input system turns them into the letterboxed layout.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/UiElement.h"

namespace engine {

enum class Key { space, escape, other };

struct InputEvent {
    enum class Kind {
        pointerDown,
        pointerMove,
        pointerUp,
        keyDown,  // not sent again while the key is held
        keyUp,
        cancel,  // every press and hold ends without a click (focus lost)
    };
    Kind kind = Kind::pointerDown;
    PointerId pointer = 0;  // the mouse is kMousePointer; each finger has its own id
    Vec2 position;          // output pixels
    Key key = Key::other;

    static constexpr PointerId kMousePointer = -1;
    static constexpr PointerId kSpaceKey =
        -2;  // the Space key holds the press surface as a pointer of its own

    static InputEvent down(Vec2 at, PointerId id = kMousePointer) {
        return {Kind::pointerDown, id, at, Key::other};
    }
    static InputEvent move(Vec2 at, PointerId id = kMousePointer) {
        return {Kind::pointerMove, id, at, Key::other};
    }
    static InputEvent up(Vec2 at, PointerId id = kMousePointer) {
        return {Kind::pointerUp, id, at, Key::other};
    }
    static InputEvent keyDown(Key k) { return {Kind::keyDown, 0, {}, k}; }
    static InputEvent keyUp(Key k) { return {Kind::keyUp, 0, {}, k}; }
    static InputEvent cancelAll() { return {Kind::cancel, 0, {}, Key::other}; }
};

}  // namespace engine
