#pragma once
// Pausing the game: the player's own pause (Escape), the pause while the window is not in focus,
// and the pause while a full-screen ad shows.
// Either stops game time (time scale 0); when both have ended, the time scale in force before the
// pause comes back. Listeners hear each change, so that sound can pause with the game.

#include <functional>
#include <vector>

namespace engine {

class World;

class PauseControl {
  public:
    explicit PauseControl(World& world) : world_(world) {}

    void setUserPaused(bool paused);
    void toggleUserPaused() { setUserPaused(!user_); }
    void setFocusLost(bool lost);
    // A full-screen ad pauses the game too; the ad network reports it here so that the three
    // reasons share one saved time scale.
    void setAdShowing(bool showing);

    bool paused() const { return applied_; }
    bool userPaused() const { return user_; }
    bool adShowing() const { return adShowing_; }

    // Called with true when the game pauses and false when it resumes.
    void addListener(std::function<void(bool paused)> listener) { listeners_.push_back(std::move(listener)); }

  private:
    void update();

    World& world_;
    bool user_ = false;
    bool focusLost_ = false;
    bool adShowing_ = false;
    bool applied_ = false;
    float savedScale_ = 1;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
