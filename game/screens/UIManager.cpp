/*
 * Drives the level's panels, labels and store links. The game's static won, lost and continued
 * events lead here while the component is enabled: a win or a loss schedules its panel by method
 * name, and continuing hides the lose panel at once. The numbers and money shown come from
 * GameManager, while menu, garage and start-phrase calls arrive from scene controls or other code
 * through the public methods.
 */
#include "game/screens/UIManager.h"

#include "engine/core/World.h"
#include "engine/platform/LinkOpener.h"
#include "game/levels/GameManager.h"
#include "game/screens/TripBars.h"

namespace moltrip {

engine::Ref<UIManager> UIManager::instance;

void UIManager::describe(engine::TypeBuilder<UIManager>& type) {
    // The names given to delayedCall are the ones invoke uses below, so renaming one means
    // changing both strings. garagePanel and storeWebHost are not marked required.
    type.field("startReplicaCanvas", &UIManager::startReplicaCanvas, engine::required)
        .field("startReplicaText", &UIManager::startReplicaText, engine::required)
        .field("messageTemplate", &UIManager::messageTemplate, engine::required)
        .field("wonPanel", &UIManager::wonPanel, engine::required)
        .field("levelCompleteText", &UIManager::levelCompleteText, engine::required)
        .field("moneyEarnedText", &UIManager::moneyEarnedText, engine::required)
        .field("currentLevelText", &UIManager::currentLevelText, engine::required)
        .field("nextLevelText", &UIManager::nextLevelText, engine::required)
        .field("losePanel", &UIManager::losePanel, engine::required)
        .field("menuPanel", &UIManager::menuPanel, engine::required)
        .field("garagePanel", &UIManager::garagePanel)
        .field("cityPanel", &UIManager::cityPanel, engine::required)
        .field("storeWebHost", &UIManager::storeWebHost)
        .method("HideMenu", &UIManager::HideMenu)
        .method("HideLosePanel", &UIManager::HideLosePanel)
        .method("StartReplicaActivate", &UIManager::StartReplicaActivate)
        .method("OpenGarage", &UIManager::OpenGarage)
        .method("CloseGarage", &UIManager::CloseGarage)
        .delayedCall("ShowWonPanelAfterTime", &UIManager::ShowWonPanelAfterTime)
        .delayedCall("ShowLosePanelAfterTime", &UIManager::ShowLosePanelAfterTime)
        .delayedCall("HideStartReplica", &UIManager::HideStartReplica);
}

void UIManager::onCreate() {
    instance = engine::refTo(*this);
    // Looked up by the base type, which keeps this code free of any dependency on the passengers.
    progressBars = engine::refTo(world().findFirst<TripBars>());
}

void UIManager::onStart() {
    // Read once: the labels keep these numbers for the whole level.
    currentLevelText->setText(std::to_string(GameManager::instance->currentLevel));
    // GameManager::instance has to be set before this runs.
    nextLevelText->setText(std::to_string(GameManager::instance->nextLevel));
}

void UIManager::onEnable() {
    // The events are static and each handler captures this, so every handler is registered under
    // this as its key for onDisable to find.
    GameManager::PlayerLostEvent.add(this, [this] { OnPlayerLost(); });
    GameManager::PlayerWonEvent.add(this, [this] { OnPlayerWon(); });
    GameManager::PlayerContinuedEvent.add(this, [this] { HideLosePanel(); });
}

// Mirrors onEnable: an event added there needs its removal here, or the static event would go on
// calling a disabled or destroyed screen manager.
void UIManager::onDisable() {
    GameManager::PlayerLostEvent.remove(this);
    GameManager::PlayerWonEvent.remove(this);
    GameManager::PlayerContinuedEvent.remove(this);
}

// Scheduled shows and hides are never cancelled: each runs when its delay ends.
void UIManager::OnPlayerWon() { invoke("ShowWonPanelAfterTime", 1.0f); }

void UIManager::OnPlayerLost() { invoke("ShowLosePanelAfterTime", 1.0f); }

void UIManager::ShowWonPanelAfterTime() {
    wonPanel->setActive(true);
    // Built when the panel appears, a second after the win, so the money includes anything added
    // in that second. Level 3 gives "LEVEL 3 COMPLETED!".
    levelCompleteText->setText("LEVEL " + std::to_string(GameManager::instance->currentLevel) +
                               " COMPLETED!");
    moneyEarnedText->setText("$" + std::to_string(GameManager::instance->money));
}

void UIManager::ShowLosePanelAfterTime() { losePanel->setActive(true); }

void UIManager::HideLosePanel() { losePanel->setActive(false); }

// Hides two panels together, because the city panel is a separate object that does not go with the
// menu by itself.
void UIManager::HideMenu() {
    menuPanel->setActive(false);
    cityPanel->setActive(false);
}

// Fills the label before the canvas is activated, so the canvas never appears with the previous
// phrase, then schedules the hide for 2 seconds later.
void UIManager::StartReplicaActivate(std::string text) {
    startReplicaText->setText(std::move(text));
    startReplicaCanvas->setActive(true);
    invoke("HideStartReplica", 2.0f);
}

void UIManager::HideStartReplica() { startReplicaCanvas->setActive(false); }

// The market scheme is resolved by the store app on Android rather than by a web page.
void UIManager::OpenGarage() { openLink("market://details?id=com.varnesk.moltrip"); }

// Changes no panel; it opens a web page whose host comes from the storeWebHost field, so a scene
// can replace it.
void UIManager::CloseGarage() { openLink("https://" + storeWebHost + "/store/apps/developer?id=Varnesk"); }

void UIManager::openLink(const std::string& url) {
    // In a world without a link opener the click does nothing.
    if (auto* links = world().findService<engine::LinkOpener>()) links->openLink(url);
}

}  // namespace moltrip
