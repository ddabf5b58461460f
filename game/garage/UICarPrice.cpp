/*
 * Copies the garage manager's price into the label on the same object at each enable; without a
 * label or a manager the text stays as it was.
 */
#include "game/garage/UICarPrice.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "game/garage/UICarPicManager.h"

namespace moltrip {

void UICarPrice::onEnable() {
    auto* label = getComponent<engine::Label>();
    auto* garage = world().findFirst<UICarPicManager>();
    if (label && garage) label->setText(std::to_string(garage->price));
}

}  // namespace moltrip
