#pragma once
// A run's input recorded frame by frame, so that a run played in a window (a player's bug report)
// can be played again headless and come out the same: the seed of the random source, the saved keys
// at the start, the scene opened, every frame's duration, and the events of each frame (presses,
// moves while pressed, releases, keys, focus changes) in the order the window handled them.
//
//   { "replay": 1, "seed": 8812, "scene": 0, "saved": { "LastLevel": 3, "Money": 140 },
//     "area": [720, 1600], "frames": [0.016667, 0.016702, ...],
//     "events": [ { "frame": 30, "down": [360, 1010], "pointer": -1 },
//                 { "frame": 34, "up": [360, 1010], "pointer": -1 },
//                 { "frame": 80, "key": "space", "pressed": true }, { "frame": 95, "focus": false } ] }
//
// Positions are in reference pixels, on the area the window showed ("area": 720 x 1280 on a 9:16
// window, taller or wider on other shapes; the area of the first event, if the window was resized
// while recording), and a headless replay lays its interface out on that area, so a press lands on
// the button it was on whatever the window's size. The run's ads are the window's (they wait for a
// tap), counted on the frames' durations, so they replay too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AppEvents.h"
#include "engine/render/Viewport.h"
#include "engine/store/KeyValueStore.h"

namespace moltrip {

struct Replay {
    std::uint64_t seed = 1;
    int scene = 0;                              // the build index opened at launch
    std::map<std::string, std::int32_t> saved;  // the saved keys the run started with
    engine::Vec2 area{engine::kReferenceWidth, engine::kReferenceHeight};  // reference pixels
    std::vector<double> frames;  // each frame's duration, real seconds
    struct Event {
        int frame = 0;  // handled before this frame runs (after the last one: the window closed)
        engine::AppEvent event;
    };
    std::vector<Event> events;

    // Whether a file of input is a replay rather than a timed input script (InputScript).
    static bool isReplay(const std::filesystem::path& file);
    // Throws std::runtime_error naming the file and the entry on a malformed replay.
    static Replay load(const std::filesystem::path& file);
    static Replay parse(const std::string& text, const std::string& name);
    std::string toJson() const;
    // Writes the file whole or not at all (a temporary file, then a rename); false when it cannot.
    bool save(const std::filesystem::path& file) const;

    // The saved keys the game uses, read from a store, and written back into one.
    void rememberSaved(const engine::KeyValueStore& store);
    void restoreSaved(engine::KeyValueStore& store) const;
};

// Keeps a window run's events and frames as they happen.
class ReplayRecorder {
  public:
    ReplayRecorder(std::uint64_t seed, int scene, const engine::KeyValueStore& store);

    // An event the window is about to handle; pointer positions are in the output pixels of the
    // viewport given. Moves of a pointer that is not pressed are left out: nothing uses them.
    void event(const engine::AppEvent& event, const engine::Viewport& viewport);
    // A frame of this duration is about to run: the events since the last one belong to it.
    void frame(double seconds);

    const Replay& replay() const { return replay_; }

  private:
    Replay replay_;
    bool areaSeen_ = false;
    std::vector<engine::PointerId> pressed_;
};

}  // namespace moltrip
