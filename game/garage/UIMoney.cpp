/*
 * Shows the saved money, not the money of the current run, in the label found on the same object
 * at creation; a key never written shows as 0.
 */
#include "game/garage/UIMoney.h"

#include <string>

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {

void UIMoney::describe(engine::TypeBuilder<UIMoney>& type) {
    type.method("UpdateMOneyUI", &UIMoney::UpdateMOneyUI);
}

void UIMoney::onCreate() { moneyText = engine::refTo(getComponent<engine::Label>()); }

void UIMoney::UpdateMOneyUI() {
    moneyText->setText(std::to_string(world().service<engine::KeyValueStore>().readInt(keys::kMoney, 0)));
}

}  // namespace moltrip
