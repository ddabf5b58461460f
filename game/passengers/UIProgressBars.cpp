/*
 * Sizes both bars to the number of passengers at start, then adds each reported change to running
 * totals and redraws the bars from them.
 */
#include "game/passengers/UIProgressBars.h"

#include "engine/core/World.h"
#include "game/passengers/Pasanger.h"

namespace moltrip {

void UIProgressBars::describe(engine::TypeBuilder<UIProgressBars>& type) {
    type.field("inProgressBar", &UIProgressBars::inProgressBar, engine::required)
        .field("doneBar", &UIProgressBars::doneBar, engine::required);
}

void UIProgressBars::onStart() {
    // Counted before any physics step of the level, so before anyone can board.
    totalPasangers = static_cast<int>(world().findAll<Pasanger>().size());
    inProgressBar->setMaximum(static_cast<float>(totalPasangers));
    doneBar->setMaximum(static_cast<float>(totalPasangers));
    inProgressBar->setValue(0);
    doneBar->setValue(0);
}

// Takes increments, not totals: with 5 passengers, the calls (1, 0), (1, 0) and (0, 1) leave the
// bars at 2 and 1 out of 5.
void UIProgressBars::UpdateBars(int newBoardings, int newDeliveries) {
    onBoard += newBoardings;
    delivered += newDeliveries;
    inProgressBar->setValue(static_cast<float>(onBoard));
    doneBar->setValue(static_cast<float>(delivered));
}

}  // namespace moltrip
