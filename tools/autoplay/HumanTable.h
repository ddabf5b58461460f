#pragma once
// The human model's table: every level played by both profiles of HumanDriver.h over a run of
// seeds, in worker processes, and the win rates it must keep.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace autoplay {

// A bound on a profile's win rate: at least (or at most) `percent` of the seeds of a level, or no
// level's rate more than `percent` points above the level before's.
struct WinRateRule {
    enum class Kind { atLeast, atMost, riseAtMost } kind = Kind::atLeast;
    std::string profile;  // "first-time" or "practised"
    int level = 0;        // a build index; 0: the last level played (unused by riseAtMost)
    double percent = 0;

    // Reads "PROFILE:LEVEL:PERCENT" (LEVEL may be "last") or, for riseAtMost, "PROFILE:POINTS".
    static WinRateRule parse(Kind kind, const std::string& text);
    std::string describe() const;
};

struct HumanTableOptions {
    std::filesystem::path content;
    int firstLevel = 1, lastLevel = 1;
    int seeds = 100;
    std::uint64_t firstSeed = 1;
    int jobs = 1;           // worker processes
    bool markdown = false;  // the table as docs/levels.md shows it
    bool verbose = false;   // every run and its presses (best with one job)
    std::vector<WinRateRule> rules;
    // Where to write each level's first-seed run of each profile as an input script
    // (Level<n>.<profile>.json), won or lost, to watch it in the game; none when empty.
    std::string scripts;
};

// Prints the table; returns 1 when a rule is broken (naming it on stderr), else 0.
int humanTable(const HumanTableOptions& options);

}  // namespace autoplay
