/*
 * Turns a JSON script into a list of events ordered by time and plays them into a running world.
 * load reads the file and hands its text to parse, which checks each entry and sorts the result.
 * apply is then meant to be called once per frame: it moves the cursor next_ forward over the
 * events that have come due and never back, so a script plays once.
 */
#include "game/InputScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/JsonDocument.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/InputSystem.h"

namespace moltrip {

InputScript InputScript::load(const std::filesystem::path& file) {
    return parse(engine::readWholeFile(file, file.string()), file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& name) {
    const auto fail = [&](const std::string& what) { throw std::runtime_error(name + ": " + what); };
    // Malformed JSON, a number out of range (1e400) and absurd nesting are refused naming the file.
    nlohmann::json json = engine::parseJsonDocument(text, name);
    // The tests run left to right, so "events" is looked up only once the root is known to be an
    // object.
    if (!json.is_object() || !json.contains("events") || !json["events"].is_array())
        fail("an input script is an object with a list \"events\"");
    InputScript script;
    for (std::size_t i = 0; i < json["events"].size(); ++i) {
        const auto& e = json["events"][i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object() || !e.contains("at") || !e["at"].is_number() || e["at"].get<double>() < 0)
            fail(where + ": needs \"at\", a time in seconds of 0 or more");
        Event event;
        event.at = e["at"].get<double>();
        // When an entry has both a boolean "hold" and a "click", the hold wins and the click is
        // ignored.
        if (e.contains("hold") && e["hold"].is_boolean()) {
            event.kind = e["hold"].get<bool>() ? Event::Kind::hold : Event::Kind::release;
        } else if (e.contains("click") && e["click"].is_string()) {
            event.kind = Event::Kind::click;
            event.control = e["click"].get<std::string>();
        } else {
            fail(where + ": needs \"hold\": true or false, or \"click\": a control's object name");
        }
        // Refusing unknown keys catches misspelt ones; "note" is accepted and ignored, which
        // leaves room for remarks.
        for (const auto& [key, value] : e.items())
            if (key != "at" && key != "hold" && key != "click" && key != "note")
                fail(where + ": unknown key \"" + key + "\"");
        script.events_.push_back(event);
    }
    // Stable, so events with equal times keep their order in the file: a click and a hold both at
    // 0.5 play as written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return script;
}

namespace {

engine::Button* findButton(engine::World& world, const std::string& name) {
    // A hidden button of the same name is passed over, so the first active match is used.
    for (engine::Button* button : world.findAll<engine::Button>())
        if (button->object().name() == name && button->isActiveAndEnabled()) return button;
    return nullptr;
}

}  // namespace

void InputScript::apply(engine::World& world) {
    engine::InputSystem* input = nullptr;  // looked up only in a frame with something to play
    // The small margin absorbs rounding in the summed frame times: at 0.4999999996 an event set
    // for 0.5 still plays in this frame, not the next.
    while (next_ < events_.size() && events_[next_].at <= world.time() + 1e-9) {
        // The cursor moves on before the event is played, so a click that finds no button is used
        // up and not tried again.
        const Event& e = events_[next_++];
        if (!input) input = world.system<engine::InputSystem>();
        switch (e.kind) {
            case Event::Kind::hold:
                if (input) input->push(engine::InputEvent::keyDown(engine::Key::space));
                break;
            case Event::Kind::release:
                if (input) input->push(engine::InputEvent::keyUp(engine::Key::space));
                break;
            case Event::Kind::click:
                if (engine::Button* button = findButton(world, e.control)) {
                    button->click();
                } else {
                    engine::Log::warning("input script: no active button named '" + e.control + "'");
                }
                break;
        }
    }
}

}  // namespace moltrip
