// Soak: each shipped level left at its menu for an hour of game time, headless. The spawners never
// stop, so every car must leave at its road's end or through a clean-up volume: the number of
// objects stays bounded and the memory stays flat.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "game/driving/PlayerController.h"
#include "game/traffic/CarSpawner.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer keeps freed memory on purpose
#else
constexpr bool kMeasuresMemory = true;
#endif

// The process's resident set size in kilobytes (VmRSS).
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

TEST(TrafficSoak, AnHourAtTheMenuKeepsObjectsBoundedAndMemoryFlat) {
    constexpr int kMinute = 60 * 60;  // frames
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing::GameHarness game;
        game.open(level);
        ASSERT_FALSE(game.world().findAll<CarSpawner>().empty());
        std::size_t firstPeak = 0, laterPeak = 0;
        long memoryAtTen = 0;
        for (int minute = 1; minute <= 60; ++minute) {
            for (int frame = 0; frame < kMinute; frame += 30) {
                game.frames(30);
                std::size_t& peak = minute <= 10 ? firstPeak : laterPeak;
                peak = std::max(peak, game.world().componentCount());
            }
            if (minute == 10) memoryAtTen = residentKilobytes();
        }
        // Cars on the roads come and go; only as many are alive as fit on the roads at once.
        std::printf(
            "level %d: components peak %zu in the first 10 minutes, %zu after; %ld kB resident at 10 min, "
            "%ld at 60\n",
            level, firstPeak, laterPeak, memoryAtTen, residentKilobytes());
        EXPECT_LE(laterPeak, firstPeak + 40)
            << "components after 10 minutes: peak " << laterPeak << ", in the first 10: " << firstPeak;
        if (kMeasuresMemory) {
            EXPECT_LT(residentKilobytes() - memoryAtTen, 2048) << "kB grown from minute 10 to 60";
        }
    }
}

// After a crash the lose panel waits for the player while the traffic runs on into the wrecked
// taxi: each car that hits it is wrecked too. Every traffic car removes itself a while after it was
// made, so the pile stays bounded. (Levels 4 and 5: the first where holding meets live traffic. Their
// quiet road starts at 150 s, so the pile is measured from three minutes after the crash.)
TEST(TrafficSoak, TenMinutesAtTheLosePanelKeepTheWrecksBounded) {
    for (int level : {4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing::GameHarness game;
        game.open(level);
        auto* player = game.world().findFirst<PlayerController>();
        player->StartMove();
        player->HandleAccelerationInout(true);  // held the whole way
        ASSERT_TRUE(game.until([&] { return game.find("Lose panel")->activeSelf(); }, 120)) << "it crashes";
        std::size_t atThree = 0, peak = 0;
        for (int second = 1; second <= 600; ++second) {
            game.seconds(1);
            if (second == 180) atThree = game.world().componentCount();
            if (second > 180) peak = std::max(peak, game.world().componentCount());
        }
        EXPECT_LE(peak, atThree + 60)
            << "components: " << atThree << " three minutes after the crash, a peak of " << peak
            << " in the seven that follow";
    }
}

}  // namespace
}  // namespace moltrip
