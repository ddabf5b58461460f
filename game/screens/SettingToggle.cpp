/*
 * Flips one saved setting on a click and picks the icon from the saved value, both on enabling and
 * after each flip.
 */
#include "game/screens/SettingToggle.h"

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/screens/Settings.h"

namespace moltrip {

void SettingToggle::describe(engine::TypeBuilder<SettingToggle>& type) {
    type.field("setting", &SettingToggle::setting, engine::required)
        .field("icon", &SettingToggle::icon, engine::required)
        .field("onSprite", &SettingToggle::onSprite, engine::required)
        .field("offSprite", &SettingToggle::offSprite, engine::required)
        .method("Toggle", &SettingToggle::Toggle);
}

void SettingToggle::Toggle() {
    auto& store = world().service<engine::KeyValueStore>();
    // A key never saved reads as on, so the first click writes 0.
    settings::set(store, setting, !settings::isOn(store, setting));
    // Sound needs pushing to the audio system at once; for another setting, saving is all that
    // happens here.
    if (setting == settings::kSound) settings::applySound(world());
    show();
}

void SettingToggle::show() {
    const bool on = settings::isOn(world().service<engine::KeyValueStore>(), setting);
    icon->sprite = on ? onSprite : offSprite;
}

}  // namespace moltrip
