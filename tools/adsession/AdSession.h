#pragma once
// A player who keeps crashing, as the interstitials meet them: from the boot scene, a tap on start,
// a hold the whole way, RESTART after each crash and NEXT LEVEL after a win, every button pressed a
// reaction time after it shows. It counts the interstitials shown over the session's minutes.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace adsession {

struct SessionSettings {
    std::filesystem::path content;
    std::uint64_t seed = 1;
    double minutes = 10;           // of the player's time: the frames' real durations
    double reactionSeconds = 1.0;  // from a button showing to its press
};

struct SessionResult {
    int interstitials = 0;
    std::vector<double> interstitialAt;  // seconds into the session, one per interstitial shown
    int crashes = 0;                     // RESTART presses
    int wins = 0;                        // NEXT LEVEL presses
    int lastLevel = 1;                   // the level open when the session ended
};

SessionResult playSession(const SessionSettings& settings);

}  // namespace adsession
