#pragma once
// The hub of one run of one level: the level numbers, the run money, the won and lost events, the
// last level played, and the advertisements around the run.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class GameManager : public engine::Component {
  public:
    static engine::Ref<GameManager> instance;  // the game manager of the open level
    // Raised when the level is won, and on every loss. Each starts with one handler that does
    // nothing, so raising never finds an empty list.
    static engine::Event PlayerWonEvent;
    static engine::Event PlayerLostEvent;
    // Raised by ContinueDueAds: the car drives on, the camera follows it again, the lose panel goes.
    // The levels sit below the car and the screens, so they tell them instead of calling them.
    static engine::Event PlayerContinuedEvent;

    int currentLevel = 0;  // this level's number, which is also its build index
    int nextLevel = 0;     // the build index of the level to play next
    int money = 0;         // the run money: fares earned since the scene opened

    void AddMoney(int amount);
    void PlayerWon();
    void PlayerLost();
    void ContinueDueAds();
    void SaveMoney_Ads();
    void SaveMoney_NoAds();
    void WatchAd() {}
    void WatchAd2() {}

    static void describe(engine::TypeBuilder<GameManager>& type);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    void requestInterstitial();
    void saveRunMoney();
};

// Adds two money amounts, holding at the ends of the 32-bit range instead of overflowing.
int addMoneySaturating(int a, int b);

}  // namespace moltrip
