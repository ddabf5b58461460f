/*
 * Sends short vibration requests to the browser in the web build and to an SDL rumble device
 * elsewhere. The SDL side chooses its device once, in the constructor, and holds it until
 * destruction. Each later pulse goes to that device, or is dropped if none was found.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/core/Log.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A browser on a phone vibrates through navigator.vibrate; elsewhere the call does nothing.
class BrowserHaptics : public Haptics {
  public:
    void vibrate(float strength, int milliseconds) override {
        // The browser call takes only a duration, so strength merely decides whether to vibrate at
        // all.
        if (strength > 0 && milliseconds > 0) emscripten_vibrate(milliseconds);
    }
};
#endif

class SdlHaptics : public Haptics {
  public:
    SdlHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        initialised_ = true;
        for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
            SDL_Haptic* candidate = SDL_HapticOpen(i);
            // Rumble has to be initialised on a device before it can play, so a candidate is kept
            // only once that succeeds.
            if (candidate && SDL_HapticRumbleSupported(candidate) == SDL_TRUE &&
                SDL_HapticRumbleInit(candidate) == 0) {
                device_ = candidate;
                Log::info(std::string("vibration on ") + SDL_HapticName(i));
            } else if (candidate) {
                SDL_HapticClose(candidate);
            }
        }
    }
    ~SdlHaptics() override {
        // The device closes before its subsystem, and initialised_ pairs the quit with a
        // successful init.
        if (device_) SDL_HapticClose(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void vibrate(float strength, int milliseconds) override {
        if (!device_ || milliseconds <= 0) return;
        SDL_HapticRumblePlay(device_, std::clamp(strength, 0.0f, 1.0f), static_cast<Uint32>(milliseconds));
    }

  private:
    bool initialised_ = false;
    SDL_Haptic* device_ = nullptr;
};

}  // namespace

std::unique_ptr<Haptics> openPlatformHaptics() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<BrowserHaptics>();
#else
    return std::make_unique<SdlHaptics>();
#endif
}

}  // namespace engine
