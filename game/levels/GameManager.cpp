/*
 * Keeps the money of one run apart from the saved total and turns the end of a run into events for
 * whoever listens. AddMoney changes only the sum in memory; a SaveMoney call adds that sum to the
 * store. Winning, losing and continuing go out through static events, which do not belong to any
 * one manager, while the static instance is pointed at each new manager as it is created.
 */
#include "game/levels/GameManager.h"

#include <cstdint>
#include <limits>

#include "engine/ads/AdMediation.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {
namespace {

engine::Event withEmptyHandler() {
    engine::Event event;
    event.add(nullptr, [] {});
    return event;
}

}  // namespace

engine::Ref<GameManager> GameManager::instance;
engine::Event GameManager::PlayerWonEvent = withEmptyHandler();
engine::Event GameManager::PlayerLostEvent = withEmptyHandler();
engine::Event GameManager::PlayerContinuedEvent;

// The sum is made in 64 bits, where two ints cannot overflow, and then held to the range:
// 2147483647 + 1 stays 2147483647.
int addMoneySaturating(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void GameManager::describe(engine::TypeBuilder<GameManager>& type) {
    type.field("currentLevel", &GameManager::currentLevel, engine::atLeast(0))
        .field("nextLevel", &GameManager::nextLevel, engine::atLeast(0))
        .method("SaveMoney_Ads", &GameManager::SaveMoney_Ads)
        .method("SaveMoney_NoAds", &GameManager::SaveMoney_NoAds)
        .method("WatchAd", &GameManager::WatchAd)
        .method("WatchAd2", &GameManager::WatchAd2)
        .method("ContinueDueAds", &GameManager::ContinueDueAds);
}

void GameManager::onCreate() {
    instance = engine::refTo(*this);
    // Saved as soon as the level opens, not when it is won, so the boot scene returns to this
    // level even if the run is never finished.
    world().service<engine::KeyValueStore>().writeInt(keys::kLastLevel, currentLevel);
    engine::AdMediation::instance(world())->initialise();
}

void GameManager::onStart() {
    // The accessor always yields the mediation, so the banner is asked for without a test.
    engine::AdMediation::instance(world())->showBanner(engine::AdPosition::bottom,
                                                       engine::BannerSize::smartBanner);
}

void GameManager::AddMoney(int amount) { money = addMoneySaturating(money, amount); }

void GameManager::PlayerWon() {
    requestInterstitial();
    PlayerWonEvent.raise();
}

void GameManager::PlayerLost() {
    requestInterstitial();
    PlayerLostEvent.raise();
}

void GameManager::requestInterstitial() {
    // Not waited for: the run's end goes on while the advertisement shows.
    engine::AdMediation::instance(world())->showInterstitial();
}

void GameManager::ContinueDueAds() { PlayerContinuedEvent.raise(); }

// Both save methods do the same work, and neither asks for an advertisement.
void GameManager::SaveMoney_Ads() { saveRunMoney(); }

void GameManager::SaveMoney_NoAds() { saveRunMoney(); }

// The run money is not reset here, so each call adds the whole of it to the stored total: with 100
// saved and 30 earned, one call stores 130.
void GameManager::saveRunMoney() {
    auto& store = world().service<engine::KeyValueStore>();
    store.writeInt(keys::kMoney, addMoneySaturating(store.readInt(keys::kMoney, 0), money));
}

}  // namespace moltrip
