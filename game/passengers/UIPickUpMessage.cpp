/*
 * Stores the fare, writes it on the label and schedules the pop-up's own removal, all in one call.
 */
#include "game/passengers/UIPickUpMessage.h"

#include <string>

#include "engine/core/World.h"

namespace moltrip {

void UIPickUpMessage::describe(engine::TypeBuilder<UIPickUpMessage>& type) {
    type.field("text", &UIPickUpMessage::text, engine::required);
}

void UIPickUpMessage::UpdateInfo(int amount) {
    // The parameter hides the field, hence this->.
    this->amount = amount;
    text->setText("+" + std::to_string(amount));
    world().remove(object(), 2.0f);
}

}  // namespace moltrip
