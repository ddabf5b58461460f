#pragma once
// One headless run of a level under a hold policy, from the menu to the won or the crash, and what
// it showed: whether it was won, how long it took, the fares, and the closest the taxi came to a car.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/autoplay/WarningLeads.h"

namespace autoplay {

enum class Policy {
    driver,      // the autoplay driver, looking ahead
    alwaysHold,  // holds from the start to the end
    neverHold,   // never touches the screen after the start button
    random,      // holds and lets go at random, for 0.2 to 2 s each
    firstTime,   // the human model as a first-time player (HumanDriver.h)
    practised,   // the human model as a practised player
};

const char* policyName(Policy policy);

struct RunResult {
    bool won = false;
    bool crashed = false;
    double seconds = 0;              // game time from the start button to the finish (or the crash)
    int fares = 0;                   // the run money at the finish
    float closestMiss = 1e9f;        // metres between the taxi's and a car's colliders, at the closest
    float progress = 0;              // how far along its road the taxi came, 0 to 1 (1: the finish)
    int presses = 0;                 // presses and releases of the screen after the start
    std::string script;              // the run's input as an input script (content/Input), when asked for
    std::vector<WarningLead> leads;  // how early each car the taxi might meet was known, when asked for
};

struct RunSettings {
    std::filesystem::path content;
    int level = 1;           // build index
    std::uint64_t seed = 1;  // the game's random source (traffic, looks, phrases)
    Policy policy = Policy::driver;
    double timeLimit = 300;        // game seconds before the run counts as lost
    bool verbose = false;          // logs each hold and release of the driver
    bool keepScript = false;       // write the run's input into RunResult::script
    bool measureWarnings = false;  // fill RunResult::leads
};

RunResult playLevel(const RunSettings& settings);

// The middle of a set of runs' figures (0 for none), as the tables report them.
double median(std::vector<double> values);

// What the level holds: the district's name, its stations, its lanes of traffic, its road's length.
struct LevelFacts {
    std::string district;
    int stations = 0;
    int lanes = 0;  // lanes of cross traffic (one spawner each)
    float roadLength = 0;
};
LevelFacts levelFacts(const std::filesystem::path& content, int level);

}  // namespace autoplay
