#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moltrip {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;        // no window, no sound device; frames at a fixed frame time
    int scene = 0;                // the build index opened at launch (0: the boot scene)
    std::string sceneFile;        // a scene file to open instead, by content path (the demos)
    int frames = 600;             // headless: how many frames to run
    bool framesGiven = false;     // a window without vsync closes itself after `frames` frames
    double frameTime = 1.0 / 60;  // headless, or a window without vsync: seconds of game time per frame
    bool frameTimeGiven =
        false;          // a window on vsync then runs frames of frameTime too, at the display's pace
    int width = 0;      // the window's size in screen points (headless: the output in pixels);
    int height = 0;     // 0: a portrait window fitted to the display (headless: 720 x 1280)
    bool vsync = true;  // window: false runs frames as fast as they go, each of frameTime
    std::uint64_t seed = 1;
    bool seedGiven = false;  // a window run without --seed draws one at random
    std::string dataDir;     // where the saved store lives; empty: the user's data folder
    std::string contentDir;  // empty: the content folder found beside the binary or the source tree
    std::string screenshot;  // headless: write a PNG of the last frame here
    std::string input;       // headless: an input script or a replay to play
    std::string record;      // window: record the run's input to this replay file
    // headless: a replay writes its recorded saved keys into the data folder; without it they are
    // restored into memory, and the folder is neither read nor written
    bool replayIntoDataDir = false;
    bool verbose = false;  // log what happens
};

// Parses argv. On a mistake returns nothing and sets error to a one-line message.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

std::string usage();

// The environment's share of the command line: the data-folder variable (its name and its value,
// nullptr when unset) set but empty is refused as an empty --data-dir is. Returns false and sets
// error to a line that names the variable.
bool checkDataFolderVariable(const char* name, const char* value, std::string& error);

inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kApplicationId = "com.varnesk.moltrip";

}  // namespace moltrip
