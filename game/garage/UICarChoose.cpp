/*
 * Turns a car's state into what its button shows and hands presses to the garage manager, which
 * answers by calling UpdateState on the buttons. Showing and saving happen in one call, so the
 * picture on screen and the stored key change together.
 */
#include "game/garage/UICarChoose.h"

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/garage/UICarPicManager.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {

void UICarChoose::describe(engine::TypeBuilder<UICarChoose>& type) {
    type.field("id", &UICarChoose::id)
        .field("carImage", &UICarChoose::carImage, engine::required)
        .field("chooseBorder", &UICarChoose::chooseBorder, engine::required)
        .field("locked", &UICarChoose::locked, engine::required)
        .method("PressButton", &UICarChoose::PressButton)
        .method("UpdateState", &UICarChoose::UpdateState);
}

void UICarChoose::onCreate() { manager = engine::refTo(world().findFirst<UICarPicManager>()); }

// A button created while no manager was active has none, and its press does nothing.
void UICarChoose::PressButton() {
    if (UICarPicManager* garage = manager.get()) garage->ClickOnCar(id);
}

void UICarChoose::UpdateState(int state) {
    if (state == keys::carLocked) {
        chooseBorder->setActive(false);
        locked->setActive(true);
    } else {
        // The locked state is handled above, so here 1 hides the border and 3 shows it.
        chooseBorder->setActive(state != keys::carOwned);
        locked->setActive(false);
    }
    world().service<engine::KeyValueStore>().writeInt(keys::carButton(id), state);
}

}  // namespace moltrip
