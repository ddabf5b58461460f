/*
 * Records a window run as data and turns that data to and from JSON. ReplayRecorder copies the
 * saved keys when it is built, then collects events and frame durations in a Replay, which save
 * writes out. On the way back, load and parse rebuild the Replay, checking each value, and
 * restoreSaved puts the keys into a store. Events are tied to frames by index alone, so an event
 * must be reported before the frame call it belongs to.
 */
#include "game/Replay.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/scene/JsonDocument.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {
namespace {

using Json = nlohmann::json;
using engine::AppEvent;
using engine::InputEvent;

// Written by toJson and demanded by parse, so raising it makes parse refuse files recorded before.
constexpr int kFormat = 1;
constexpr int kCarSlots = 16;  // garage buttons remembered ("CarButton0" ...)

// The keys a recording looks for: three fixed ones, then carButton(0) to carButton(15). A key the
// game starts saving must be added here, or a replay will start without it.
std::vector<std::string> savedKeyNames() {
    std::vector<std::string> names{keys::kMoney, keys::kLastLevel, keys::kCarId};
    for (int i = 0; i < kCarSlots; ++i) names.push_back(keys::carButton(i));
    return names;
}

const char* keyName(engine::Key key) {
    switch (key) {
        case engine::Key::space:
            return "space";
        case engine::Key::escape:
            return "escape";
        case engine::Key::other:
            return "other";
    }
    return "other";
}

Json position(engine::Vec2 p) { return Json::array({p.x, p.y}); }

// Writes only the fields parse needs for that kind of event. Quit and focus events return early
// because they carry no input.
Json toJson(const Replay::Event& e) {
    Json j{{"frame", e.frame}};
    switch (e.event.kind) {
        case AppEvent::Kind::quit:
            j["quit"] = true;
            return j;
        case AppEvent::Kind::focusLost:
            j["focus"] = false;
            return j;
        case AppEvent::Kind::focusGained:
            j["focus"] = true;
            return j;
        case AppEvent::Kind::input:
            break;
    }
    const InputEvent& in = e.event.input;
    switch (in.kind) {
        case InputEvent::Kind::pointerDown:
            j["down"] = position(in.position);
            j["pointer"] = in.pointer;
            break;
        case InputEvent::Kind::pointerMove:
            j["move"] = position(in.position);
            j["pointer"] = in.pointer;
            break;
        case InputEvent::Kind::pointerUp:
            j["up"] = position(in.position);
            j["pointer"] = in.pointer;
            break;
        case InputEvent::Kind::keyDown:
            j["key"] = keyName(in.key);
            j["pressed"] = true;
            break;
        case InputEvent::Kind::keyUp:
            j["key"] = keyName(in.key);
            j["pressed"] = false;
            break;
        case InputEvent::Kind::cancel:
            j["cancel"] = true;
            break;
    }
    return j;
}

}  // namespace

bool Replay::isReplay(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object, so the answer is false and nothing is thrown.
    const Json json = Json::parse(in, nullptr, false);
    return json.is_object() && json.contains("replay");
}

Replay Replay::load(const std::filesystem::path& file) {
    return parse(engine::readWholeFile(file, file.string()), file.string());
}

Replay Replay::parse(const std::string& text, const std::string& name) {
    const auto fail = [&](const std::string& what) -> void { throw std::runtime_error(name + ": " + what); };
    // Malformed JSON, a number out of range (1e400) and absurd nesting are refused naming the file,
    // as for input scripts: a replay arrives by the same --input.
    const Json json = engine::parseJsonDocument(text, name);
    // A missing "replay" reads as 0, which never equals the format number, so it is refused in the
    // same way as a wrong one.
    if (!json.is_object() || json.value("replay", 0) != kFormat) fail("not a replay (\"replay\": 1)");
    Replay replay;
    // Only an integer without a sign passes: 8812 is accepted, while -1 and 8812.0 are refused.
    if (!json.contains("seed") || !json["seed"].is_number_unsigned())
        fail("\"seed\" must be a whole number of 0 or more");
    replay.seed = json["seed"].get<std::uint64_t>();
    if (!json.contains("scene") || !json["scene"].is_number_integer() || json["scene"].get<int>() < 0)
        fail("\"scene\" must be a build index");
    replay.scene = json["scene"].get<int>();
    if (json.contains("saved")) {
        if (!json["saved"].is_object()) fail("\"saved\" must map keys to whole numbers");
        for (const auto& [key, value] : json["saved"].items()) {
            // The range is checked in 64 bits before the value is narrowed, so 2147483648 is
            // refused instead of turning into a negative number.
            if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
                value.get<std::int64_t>() > INT32_MAX)
                fail("saved key \"" + key + "\" must be a 32-bit whole number");
            replay.saved[key] = value.get<std::int32_t>();
        }
    }
    if (json.contains("area")) {
        const Json& a = json["area"];
        // From 90 x 160 to 8192 x 8192 reference pixels, as windows may be.
        const auto side = [](const Json& v) {
            return v.is_number() && v.get<double>() >= 90 && v.get<double>() <= 8192;
        };
        if (!a.is_array() || a.size() != 2 || !side(a[0]) || !side(a[1]))
            fail("\"area\" must be [width, height] in reference pixels, each from 90 to 8192");
        replay.area = {a[0].get<float>(), a[1].get<float>()};
    }
    if (!json.contains("frames") || !json["frames"].is_array())
        fail("\"frames\" must list each frame's duration");
    for (const auto& f : json["frames"]) {
        if (!f.is_number() || f.get<double>() < 0 || f.get<double>() > 1)
            fail("a frame lasts 0 to 1 seconds");
        replay.frames.push_back(f.get<double>());
    }
    if (json.contains("events") && !json["events"].is_array()) fail("\"events\" must be a list");
    // A replay without "events" is valid and plays its frames with no input.
    const Json events = json.value("events", Json::array());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer())
            fail(where + ": needs \"frame\"");
        Event event;
        event.frame = e["frame"].get<int>();
        // The upper bound is included: with 3 frames, events 0 to 2 come before a frame and 3
        // comes after the last. Equal indices are fine, since one frame can have several events,
        // but a smaller index than the one before is refused.
        if (event.frame < 0 || event.frame > static_cast<int>(replay.frames.size()) ||
            (!replay.events.empty() && event.frame < replay.events.back().frame))
            fail(where + ": \"frame\" must be a recorded frame, in order");
        // A pointer event: its position and the pointer's id.
        const auto pointer = [&](InputEvent (*make)(engine::Vec2, engine::PointerId), const char* key) {
            // Both coordinates and the id are checked before make runs, so each of the three
            // pointer kinds fails with the same messages.
            const Json& p = e[key];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                fail(where + ": \"" + key + "\" must be [x, y]");
            if (!e.contains("pointer") || !e["pointer"].is_number_integer())
                fail(where + ": needs \"pointer\"");
            return make(engine::Vec2{p[0].get<float>(), p[1].get<float>()},
                        e["pointer"].get<engine::PointerId>());
        };
        // A reference into event, so what the branches below set is what gets pushed at the end.
        AppEvent& app = event.event;
        // The first matching key decides the kind. For "quit" and "cancel" being present is
        // enough; their value is not looked at.
        if (e.contains("quit")) {
            app.kind = AppEvent::Kind::quit;
        } else if (e.contains("focus") && e["focus"].is_boolean()) {
            app.kind = e["focus"].get<bool>() ? AppEvent::Kind::focusGained : AppEvent::Kind::focusLost;
        } else if (e.contains("down")) {
            app.input = pointer(&InputEvent::down, "down");
        } else if (e.contains("move")) {
            app.input = pointer(&InputEvent::move, "move");
        } else if (e.contains("up")) {
            app.input = pointer(&InputEvent::up, "up");
        } else if (e.contains("key") && e["key"].is_string() && e.contains("pressed") &&
                   e["pressed"].is_boolean()) {
            const std::string key = e["key"].get<std::string>();
            // An unknown key name becomes Key::other and is not refused, matching keyName, which
            // writes "other" for that key.
            const engine::Key k = key == "space"    ? engine::Key::space
                                  : key == "escape" ? engine::Key::escape
                                                    : engine::Key::other;
            app.input = e["pressed"].get<bool>() ? InputEvent::keyDown(k) : InputEvent::keyUp(k);
        } else if (e.contains("cancel")) {
            app.input = InputEvent::cancelAll();
        } else {
            fail(where +
                 ": needs one of \"down\", \"move\", \"up\", \"key\", \"cancel\", \"focus\", \"quit\"");
        }
        replay.events.push_back(event);
    }
    return replay;
}

std::string Replay::toJson() const {
    Json saved = Json::object();
    for (const auto& [key, value] : this->saved) saved[key] = value;
    Json events = Json::array();
    // The namespace is needed because inside the class the member toJson hides the free function
    // of the same name.
    for (const Event& e : this->events) events.push_back(moltrip::toJson(e));
    const Json json{{"replay", kFormat},      {"seed", seed},     {"scene", scene},  {"saved", saved},
                    {"area", position(area)}, {"frames", frames}, {"events", events}};
    return json.dump() + "\n";
}

bool Replay::save(const std::filesystem::path& file) const {
    // The temporary file sits beside the target, so the rename stays within one directory.
    const std::filesystem::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << toJson();
        // Flushing pushes buffered bytes out now, so a failed write shows in the stream's state
        // before the rename replaces an earlier file. The block then closes the stream before the
        // rename.
        out.flush();
        if (!out) return false;
    }
    // With an error code the rename reports failure as a return value and does not throw.
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

void Replay::rememberSaved(const engine::KeyValueStore& store) {
    for (const std::string& key : savedKeyNames()) {
        // A key is present when two different fallbacks both give the same answer.
        const std::int32_t value = store.readInt(key, INT32_MIN);
        // A stored 140 passes on the first read. A missing key gives INT32_MIN and then INT32_MAX,
        // so it is skipped. A stored INT32_MIN gives INT32_MIN both times and is kept.
        if (value != INT32_MIN || store.readInt(key, INT32_MAX) == INT32_MIN) saved[key] = value;
    }
}

void Replay::restoreSaved(engine::KeyValueStore& store) const {
    // Only the remembered keys are written; others already in the store stay as they are.
    for (const auto& [key, value] : saved) store.writeInt(key, value);
}

ReplayRecorder::ReplayRecorder(std::uint64_t seed, int scene, const engine::KeyValueStore& store) {
    replay_.seed = seed;
    replay_.scene = scene;
    // The keys are copied now, so the recorder must be built before the run changes the store.
    replay_.rememberSaved(store);
}

void ReplayRecorder::event(const engine::AppEvent& event, const engine::Viewport& viewport) {
    // The number of frames so far is the index of the next one: after 30 calls to frame, an event
    // gets index 30. The event is copied, so the position change below leaves the caller's
    // untouched.
    Replay::Event e{static_cast<int>(replay_.frames.size()), event};
    // Taken from the first event of any kind, even a move that is then dropped; later events leave
    // it alone.
    if (!areaSeen_) {
        replay_.area = viewport.area();
        areaSeen_ = true;
    }
    if (event.kind == AppEvent::Kind::input) {
        InputEvent& in = e.event.input;
        const auto held = std::find(pressed_.begin(), pressed_.end(), in.pointer);
        switch (in.kind) {
            case InputEvent::Kind::pointerDown:
                // Each pointer is listed once at most, so the single erase on release is enough.
                if (held == pressed_.end()) pressed_.push_back(in.pointer);
                break;
            case InputEvent::Kind::pointerMove:
                // Returns before the event is stored, which keeps hovering out of the recording.
                if (held == pressed_.end()) return;
                break;
            case InputEvent::Kind::pointerUp:
                // A release with no recorded press is still stored; only the list is left alone.
                if (held != pressed_.end()) pressed_.erase(held);
                break;
            case InputEvent::Kind::cancel:
                pressed_.clear();
                break;
            default:
                break;
        }
        // Converted with the viewport of this very event, so a resize during the recording does
        // not skew later positions.
        in.position = viewport.toReference(in.position);
    }
    replay_.events.push_back(e);
}

void ReplayRecorder::frame(double seconds) { replay_.frames.push_back(seconds); }

}  // namespace moltrip
