#pragma once
// The screens of a level: the menu until the car starts, the won and lose panels a second after the
// end of a run, the start-phrase canvas, the level labels, and the store links.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"
#include "game/screens/TripBars.h"

namespace moltrip {

class UIManager : public engine::Component {
  public:
    static engine::Ref<UIManager> instance;

    engine::Ref<engine::Object> startReplicaCanvas;
    engine::Ref<engine::Label> startReplicaText;
    std::shared_ptr<const engine::Template> messageTemplate;  // the speech bubble passengers copy
    engine::Ref<TripBars>
        progressBars;  // the level's UIProgressBars, found when the screen manager is created
    // UI Panels
    engine::Ref<engine::Object> wonPanel;
    engine::Ref<engine::Label> levelCompleteText;
    engine::Ref<engine::Label> moneyEarnedText;
    engine::Ref<engine::Label> currentLevelText;
    engine::Ref<engine::Label> nextLevelText;
    engine::Ref<engine::Object> losePanel;
    engine::Ref<engine::Object> menuPanel;
    engine::Ref<engine::Object> garagePanel;  // shown and hidden by the scene's own controls
    engine::Ref<engine::Object> cityPanel;    // hidden with the menu
    // The host of the store's web pages, for the developer page link.
    std::string storeWebHost = "play.google.com";

    void HideMenu();
    void HideLosePanel();
    void StartReplicaActivate(std::string text);
    void OpenGarage();   // this game's listing in the app store
    void CloseGarage();  // the maker's page in the app store

    static void describe(engine::TypeBuilder<UIManager>& type);

  protected:
    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void OnPlayerWon();
    void OnPlayerLost();
    void ShowWonPanelAfterTime();
    void ShowLosePanelAfterTime();
    void HideStartReplica();
    void openLink(const std::string& url);
};

}  // namespace moltrip
