#pragma once
// Recorded input for headless runs: holds and releases of the screen, and presses of named controls,
// at given times of game time. A file:
//
//   { "events": [ { "at": 0.5, "click": "StartButton" },
//                 { "at": 1.0, "hold": true },
//                 { "at": 6.5, "hold": false } ] }
//
// "hold" true presses the screen where nothing but the press surface is (as the Space key does) and
// false lets go; "click" presses and releases the active button of that object name. Events run in
// the order of their times, before the first frame that starts at or after their time.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace moltrip {

class InputScript {
  public:
    struct Event {
        double at = 0;  // seconds of game time
        enum class Kind { hold, release, click } kind = Kind::hold;
        std::string control;  // click: the object name of the button
    };

    // Throws std::runtime_error naming the file and the event on a malformed script.
    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const std::string& text, const std::string& name);

    // Plays the events that are due at the world's current time. A click on a control that is not
    // there (hidden, or misspelt) is logged and skipped.
    void apply(engine::World& world);
    bool finished() const { return next_ >= events_.size(); }
    double endTime() const { return events_.empty() ? 0 : events_.back().at; }
    const std::vector<Event>& events() const { return events_; }

  private:
    std::vector<Event> events_;
    std::size_t next_ = 0;
};

}  // namespace moltrip
