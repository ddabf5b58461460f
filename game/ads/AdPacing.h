#pragma once
// How often the game shows interstitials, kind to a player who keeps crashing and retrying: a run
// that ends every few seconds must not bring an ad every minute. The ad mediation asks at each
// break in play after a run end (the won or lose panel, the next level's menu); this says yes only
//   - from the second run end after launch (a new player's first run is spared),
//   - once two minutes of play have passed since launch,
//   - once 100 s of play have passed since the last full-screen ad closed, the rewarded video the
//     player chose included.
// Play is game time: pauses and the ads themselves do not count.

#include "engine/ads/AdMediation.h"

namespace moltrip {

class AdPacing : public engine::InterstitialPacing {
  public:
    static constexpr int kFirstRunEnd = 2;
    static constexpr double kQuietStartSeconds = 120;
    static constexpr double kMinimumGapSeconds = 100;

    bool allows(const engine::InterstitialMoment& moment) const override;
};

}  // namespace moltrip
