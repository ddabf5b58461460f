/*
 * Folds three pause reasons into one applied state: each setter stores its flag, then update acts
 * only when the combined result changes.
 */
#include "engine/platform/PauseControl.h"

#include "engine/core/World.h"

namespace engine {

void PauseControl::setUserPaused(bool paused) {
    user_ = paused;
    update();
}

void PauseControl::setFocusLost(bool lost) {
    focusLost_ = lost;
    update();
}

void PauseControl::setAdShowing(bool showing) {
    adShowing_ = showing;
    update();
}

void PauseControl::update() {
    const bool want = user_ || focusLost_ || adShowing_;
    // An ad opening during a user pause returns here, so savedScale_ is not overwritten with 0.
    if (want == applied_) return;
    applied_ = want;
    if (want) {
        savedScale_ = world_.timeScale();
        world_.setTimeScale(0);
    } else {
        world_.setTimeScale(savedScale_);
    }
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(want);
}

}  // namespace engine
