#pragma once
// A menu control that switches one of the player's settings on or off and shows which it is.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace moltrip {

class SettingToggle : public engine::Component {
  public:
    std::string setting;              // the saved key: "Sound" or "Vibration"
    engine::Ref<engine::Image> icon;  // shows onSprite or offSprite
    std::shared_ptr<const engine::Sprite> onSprite;
    std::shared_ptr<const engine::Sprite> offSprite;

    // Bound to the control's click: flips the saved setting and applies it at once.
    void Toggle();

    static void describe(engine::TypeBuilder<SettingToggle>& type);

  protected:
    void onEnable() override { show(); }

  private:
    void show();
};

}  // namespace moltrip
