#pragma once
// A short vibration of the phone (or a game pad's rumble) through the platform. Game code reaches
// it as a world service: world.service<engine::Haptics>(), absent where nothing runs the game's
// platform (bare tests).

#include <memory>
#include <vector>

namespace engine {

class Haptics {
  public:
    virtual ~Haptics() = default;
    // strength 0..1 for the given milliseconds; does nothing where there is nothing to vibrate.
    virtual void vibrate(float strength, int milliseconds) = 0;
};

// SDL's haptic rumble on the first device that has one (a phone's vibrator, a game pad), or the
// browser's vibrate call in the web build. Does nothing when the platform has neither.
std::unique_ptr<Haptics> openPlatformHaptics();

// Keeps what was asked instead of vibrating: headless runs and tests.
class RecordingHaptics : public Haptics {
  public:
    struct Pulse {
        float strength = 0;
        int milliseconds = 0;
    };
    void vibrate(float strength, int milliseconds) override { pulses_.push_back({strength, milliseconds}); }
    const std::vector<Pulse>& pulses() const { return pulses_; }

  private:
    std::vector<Pulse> pulses_;
};

}  // namespace engine
