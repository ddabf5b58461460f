/*
 * Tests run ends, then time since launch, then the gap, which passes when no full-screen ad is
 * recorded.
 */
#include "game/ads/AdPacing.h"

namespace moltrip {

bool AdPacing::allows(const engine::InterstitialMoment& moment) const {
    if (moment.runEnds < kFirstRunEnd) return false;
    if (moment.secondsSinceLaunch < kQuietStartSeconds) return false;
    return !moment.secondsSinceFullScreenAd || *moment.secondsSinceFullScreenAd >= kMinimumGapSeconds;
}

}  // namespace moltrip
