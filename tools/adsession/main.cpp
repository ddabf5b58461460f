// adsession: how many interstitials a player who keeps crashing sees. Plays sessions from the boot
// scene (see AdSession.h) for a few seeds and prints, per seed, the interstitials shown and when,
// the crashes and wins, and the level reached.

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/GameRuntime.h"
#include "tools/adsession/AdSession.h"

int main(int argc, char** argv) {
    adsession::SessionSettings settings;
    int seeds = 3;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--content" && hasValue) {
            content = argv[++i];
        } else if (a == "--seeds" && hasValue) {
            seeds = std::stoi(argv[++i]);
        } else if (a == "--minutes" && hasValue) {
            settings.minutes = std::stod(argv[++i]);
        } else if (a == "--reaction" && hasValue) {
            settings.reactionSeconds = std::stod(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: adsession [--content DIR] [--seeds K] [--minutes M] [--reaction S]\n");
            return 2;
        }
    }
    try {
        engine::Log::setMinimumLevel(engine::LogLevel::warning);
        settings.content = moltrip::findContentDir(content, argv[0]);
        std::printf(
            "crash-and-retry sessions: %.0f min each, a hold the whole way, buttons pressed "
            "%.1f s after they show\n",
            settings.minutes, settings.reactionSeconds);
        std::printf("%-5s %-14s %-8s %-5s %-6s %s\n", "seed", "interstitials", "crashes", "wins", "level",
                    "shown at (s)");
        for (int seed = 1; seed <= seeds; ++seed) {
            settings.seed = static_cast<std::uint64_t>(seed);
            const adsession::SessionResult r = adsession::playSession(settings);
            std::string at;
            for (double t : r.interstitialAt) at += std::to_string(static_cast<int>(t + 0.5)) + " ";
            std::printf("%-5d %-14d %-8d %-5d %-6d %s\n", seed, r.interstitials, r.crashes, r.wins,
                        r.lastLevel, at.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "adsession: %s\n", e.what());
        return 1;
    }
    return 0;
}
