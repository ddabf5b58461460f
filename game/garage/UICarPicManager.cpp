#include "game/garage/UICarPicManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/garage/CarPictures.h"
#include "game/garage/CarPlace.h"
#include "game/garage/UICarChoose.h"
#include "game/garage/UIMoney.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {
namespace {

// The money left after paying. In 64 bits and clamped, so that a scene's negative price cannot
// overflow the saved value.
int pay(int money, int price) {
    const std::int64_t left = static_cast<std::int64_t>(money) - price;
    return static_cast<int>(
        std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A car's saved state as the garage takes it. The starting car (0) is the player's from the first
// launch: its key never written, or 0 as earlier versions wrote it, reads as owned, where it used
// to read as locked and cost the price to drive again once another car was chosen. Every other
// stored value is taken as it is.
int savedState(const engine::KeyValueStore& store, int car) {
    const int state = store.readInt(keys::carButton(car), keys::carLocked);
    return car == 0 && state == keys::carLocked ? keys::carOwned : state;
}

}  // namespace

void UICarPicManager::describe(engine::TypeBuilder<UICarPicManager>& type) {
    type.field("price", &UICarPicManager::price)
        .field("carButtons", &UICarPicManager::carButtons)
        .method("ClickOnCar", &UICarPicManager::ClickOnCar);
}

void UICarPicManager::onStart() {
    auto& store = world().service<engine::KeyValueStore>();
    carButtons.clear();
    for (UICarChoose* button : world().findAll<UICarChoose>()) carButtons.push_back(engine::refTo(*button));
    for (int i = 0; i < static_cast<int>(carButtons.size()); ++i) {
        UICarChoose& button = *carButtons[i];
        button.id = i;
        putCarPicture(world(), i, *button.carImage);
        // Written back as read: this is where a car's saved key first comes into being.
        button.UpdateState(savedState(store, i));
    }
}

void UICarPicManager::ClickOnCar(int pressed) {
    auto& store = world().service<engine::KeyValueStore>();
    // Every button is visited, in order; the visit never stops early.
    for (const auto& ref : carButtons) {
        UICarChoose* button = ref.get();
        if (!button) continue;  // removed since the garage started
        const int state = savedState(store, button->id);
        if (button->id != pressed) {
            button->UpdateState(state >= keys::carOwned ? keys::carOwned : keys::carLocked);
        } else if (state != keys::carLocked) {
            choose(*button);
        } else if (const int money = store.readInt(keys::kMoney, 0); money >= price) {
            store.writeInt(keys::kMoney, pay(store.readInt(keys::kMoney, 0), price));
            choose(*button);
        }
    }
    for (UIMoney* label : world().findAll<UIMoney>()) label->UpdateMOneyUI();
}

void UICarPicManager::choose(UICarChoose& button) {
    button.UpdateState(keys::carChosen);
    world().service<engine::KeyValueStore>().writeInt(keys::kCarId, button.id);
    for (CarPlace* display : world().findAll<CarPlace>()) display->UpdateCar();
}

}  // namespace moltrip
