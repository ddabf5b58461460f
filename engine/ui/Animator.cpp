/*
 * Plays keyframed clips on an object and converts clips to and from JSON. setTrigger selects a
 * clip and rewinds it. Each onUpdate then advances the time and calls apply, which samples a pose
 * with samplePose and combines it with the object's resting placement. The pose stays in pose_,
 * both for opacity() and so that the next apply can take it off again. Sampling depends on the key
 * order that the codec's read enforces. A separate tree walk uses the clips' scale ranges to have
 * sprite pictures prepared ahead.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Shared by read and write, so both use the same spelling. An ease with no row here would be
// written without its name and read back as linear.
const std::vector<std::pair<const char*, Ease>>& easeNames() {
    static const std::vector<std::pair<const char*, Ease>> list{{"linear", Ease::linear},
                                                                {"easeIn", Ease::easeIn},
                                                                {"easeOut", Ease::easeOut},
                                                                {"easeInOut", Ease::easeInOut},
                                                                {"backOut", Ease::backOut}};
    return list;
}

// The type is tested before get<double>, which throws the JSON library's own error on a string
// instead of a FieldError that names the field.
float number(const nlohmann::json& v, const char* what) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw FieldError(std::string(what) + ": expected a number, found " + v.dump());
    return v.get<float>();
}

std::vector<float> numbers(const nlohmann::json& v, const char* what, std::size_t low, std::size_t high) {
    if (!v.is_array() || v.size() < low || v.size() > high)
        throw FieldError(std::string(what) + ": expected a list of " + std::to_string(low) +
                         (low == high ? "" : " or " + std::to_string(high)) + " numbers, found " + v.dump());
    std::vector<float> out;
    for (const auto& item : v) out.push_back(number(item, what));
    return out;
}

// The value of one channel at a time: held before the first key and after the last that name it.
template <class T, class Get, class Mix>
T channel(const AnimationClip& clip, float time, T rest, Get get, Mix mix) {
    const AnimationKey* before = nullptr;
    // Needs keys in time order. Keys that do not name this channel are skipped, so the pair
    // blended may have other keys between them.
    for (const AnimationKey& key : clip.keys) {
        if (!get(key)) continue;
        // With two keys at the same time the later one wins, which lets a clip jump: scale 1 and
        // then 2, both at 0.5, gives 2 from 0.5 on.
        if (key.time <= time) {
            before = &key;
            continue;
        }
        if (!before) return *get(key);
        const float span = key.time - before->time;
        const float t = span > 0 ? applyEase(key.ease, (time - before->time) / span) : 1.0f;
        // With scale 0.6 at 0 and 1 at 0.25 by backOut, time 0.125 gives t = 0.5 before easing and
        // about 1.088 after, so the scale is about 1.035, already past its key.
        return mix(*get(*before), *get(key), t);
    }
    return before ? *get(*before) : rest;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // Each curve gives 0 at 0 and 1 at 1, so a channel meets its keys exactly whichever ease is
    // used.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::linear:
            return t;
        case Ease::easeIn:
            return t * t;
        case Ease::easeOut:
            return 1 - (1 - t) * (1 - t);
        case Ease::easeInOut:
            // Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::backOut: {
            // Overshoots by about a tenth, then settles: a pop.
            const float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// Keeps no state between calls: the same clip and time give the same pose. The rest values passed
// to channel are neutral, so a channel without keys leaves the object's own placement alone.
AnimationPose samplePose(const AnimationClip& clip, float time) {
    AnimationPose pose;
    auto mixf = [](float a, float b, float t) { return a + (b - a) * t; };
    pose.position = channel<Vec3>(
        clip, time, Vec3{}, [](const AnimationKey& k) { return k.position ? &*k.position : nullptr; },
        [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; });
    pose.rotation = channel<float>(
        clip, time, 0.0f, [](const AnimationKey& k) { return k.rotation ? &*k.rotation : nullptr; }, mixf);
    pose.scale = channel<Vec2>(
        clip, time, Vec2{1, 1}, [](const AnimationKey& k) { return k.scale ? &*k.scale : nullptr; },
        [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; });
    // backOut can carry the blend beyond its key, and a key's opacity is not range-checked when
    // read, so the limit is applied here.
    pose.opacity = std::clamp(
        channel<float>(
            clip, time, 1.0f, [](const AnimationKey& k) { return k.opacity ? &*k.opacity : nullptr; }, mixf),
        0.0f, 1.0f);
    return pose;
}

// Reads in two passes. The first takes the name and loop flag and only checks the shape of the
// keys, because members may come in any order and the key errors quote the clip's name. A
// FieldError thrown midway leaves out partly filled.
void FieldCodec<AnimationClip>::read(const nlohmann::json& v, AnimationClip& out, ReadContext&) {
    if (!v.is_object())
        throw FieldError("expected a clip { \"name\": ..., \"keys\": [...] }, found " + v.dump());
    // Clears what out held before, so members absent from the JSON get their defaults and old keys
    // do not mix with new ones.
    out = AnimationClip{};
    for (const auto& [name, value] : v.items()) {
        if (name == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                throw FieldError("name: expected a clip name, found " + value.dump());
            out.name = value.get<std::string>();
        } else if (name == "loop") {
            if (!value.is_boolean()) throw FieldError("loop: expected true or false, found " + value.dump());
            out.loop = value.get<bool>();
        } else if (name == "keys") {
            if (!value.is_array() || value.empty())
                throw FieldError("keys: expected a list of keys, found " + value.dump());
        } else {
            throw FieldError("a clip has no \"" + name + "\" (it has name, loop, keys)");
        }
    }
    if (out.name.empty()) throw FieldError("a clip needs a \"name\"");
    if (!v.contains("keys")) throw FieldError("clip \"" + out.name + "\" needs \"keys\"");
    float last = 0;
    for (const auto& k : v["keys"]) {
        const std::string where = "clip \"" + out.name + "\", key " + std::to_string(out.keys.size());
        if (!k.is_object()) throw FieldError(where + ": expected { \"time\": ..., ... }, found " + k.dump());
        AnimationKey key;
        bool timed = false;
        for (const auto& [name, value] : k.items()) {
            const std::string what = where + ", " + name;
            if (name == "time") {
                key.time = number(value, what.c_str());
                timed = true;
            } else if (name == "position") {
                const auto n = numbers(value, what.c_str(), 2, 3);
                key.position = Vec3{n[0], n[1], n.size() == 3 ? n[2] : 0.0f};
            } else if (name == "rotation") {
                key.rotation = number(value, what.c_str());
            } else if (name == "scale") {
                const auto n = numbers(value, what.c_str(), 2, 2);
                key.scale = Vec2{n[0], n[1]};
            } else if (name == "opacity") {
                key.opacity = number(value, what.c_str());
            } else if (name == "ease") {
                bool found = false;
                for (const auto& [easeName, ease] : easeNames())
                    if (value.is_string() && value.get<std::string>() == easeName)
                        key.ease = ease, found = true;
                if (!found)
                    throw FieldError(what + ": expected one of linear, easeIn, easeOut, easeInOut, backOut");
            } else {
                throw FieldError(where + " has no \"" + name +
                                 "\" (keys have time, position, rotation, scale, opacity, ease)");
            }
        }
        if (!timed) throw FieldError(where + " needs a \"time\"");
        // Equal times pass and a step back does not: 0, 0.25, 0.25 is accepted, 0.25 then 0.2 is
        // refused. channel and duration() both rely on this order.
        if (key.time < 0 || key.time < last)
            throw FieldError(where + ": times must not go back, nor below 0");
        last = key.time;
        out.keys.push_back(key);
    }
}

// Writes only the channels a key names, since an added neutral value would become a real key and
// change the blend. A linear ease is left out because it is the default on reading.
void FieldCodec<AnimationClip>::write(const AnimationClip& clip, const WriteContext&, nlohmann::json& out) {
    nlohmann::json keys = nlohmann::json::array();
    for (const AnimationKey& k : clip.keys) {
        nlohmann::json key{{"time", k.time}};
        if (k.position) key["position"] = {k.position->x, k.position->y, k.position->z};
        if (k.rotation) key["rotation"] = *k.rotation;
        if (k.scale) key["scale"] = {k.scale->x, k.scale->y};
        if (k.opacity) key["opacity"] = *k.opacity;
        for (const auto& [name, ease] : easeNames())
            if (ease == k.ease && ease != Ease::linear) key["ease"] = name;
        keys.push_back(key);
    }
    out = {{"name", clip.name}, {"loop", clip.loop}, {"keys", keys}};
}

void Animator::describe(TypeBuilder<Animator>& type) {
    type.field("clips", &Animator::clips)
        .field("playOnEnable", &Animator::playOnEnable)
        .method("SetTrigger", &Animator::SetTrigger);
}

// The index is checked on each call because clips is public and may shrink while one plays. The
// pointer is good only until clips changes.
const AnimationClip* Animator::clip() const {
    return clip_ >= 0 && clip_ < static_cast<int>(clips.size()) ? &clips[static_cast<std::size_t>(clip_)]
                                                                : nullptr;
}

bool Animator::playing() const {
    const AnimationClip* c = clip();
    return c && (c->loop || time_ < c->duration());
}

// Returns a reference, so the empty answer needs a string that outlives the call.
const std::string& Animator::currentClip() const {
    static const std::string none;
    return clip() ? clip()->name : none;
}

std::pair<float, float> Animator::scaleRange() const {
    float least = 1, most = 1;
    bool scaled = false, overshoots = false;
    for (const AnimationClip& clip : clips)
        for (const AnimationKey& key : clip.keys) {
            if (!key.scale) continue;
            const float low = std::min(key.scale->x, key.scale->y),
                        high = std::max(key.scale->x, key.scale->y);
            // The first scale key replaces the starting 1, so clips that scale only between 0.5
            // and 0.8 give that range and not one stretched to 1.
            least = scaled ? std::min(least, low) : low;
            most = scaled ? std::max(most, high) : high;
            scaled = true;
            overshoots = overshoots || key.ease == Ease::backOut;
        }
    // The overshoot is about a tenth of the step between two keys, and a rise from 0 or more is no
    // larger than the key it reaches, so 1.1 times the key covers it.
    if (overshoots) most *= 1.1f;
    return {std::max(least, 0.0f), std::max(most, 0.0f)};
}

void prepareAnimatedPictures(World& world, const Object& tree) {
    auto* render = world.system<RenderSystem>();
    if (!render) return;
    // Multiplies the ranges down the tree. least and most are passed by value, so one branch does
    // not affect its siblings. An object of scale 2 whose animator gives 0.6 to 1.1, with a child
    // of scale 0.5, prepares the child's sprite for 0.6 to 1.1.
    auto walk = [render, &world](auto& self, const Object& object, float least, float most) -> void {
        const Vec2 scale = object.localPlacement().scale;
        least *= std::min(std::fabs(scale.x), std::fabs(scale.y));
        most *= std::max(std::fabs(scale.x), std::fabs(scale.y));
        if (const auto* animator = object.getComponent<Animator>()) {
            const auto [low, high] = animator->scaleRange();
            least *= low;
            most *= high;
        }
        for (const auto& component : object.components())
            if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get());
                sprite && sprite->sprite)
                render->prepare(world, sprite->sprite, sprite->drawnSize(), least, most);
        for (const auto& child : object.children()) self(self, *child, least, most);
    };
    walk(walk, tree, 1, 1);
}

bool Animator::setTrigger(std::string_view name) {
    // When two clips share a name, the first in the list plays.
    const auto it =
        std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
    if (it == clips.end()) return false;
    clip_ = static_cast<int>(it - clips.begin());
    time_ = 0;
    // Shows the clip's opening pose at once instead of leaving the old one until the next
    // onUpdate.
    if (attached()) apply();
    return true;
}

void Animator::onEnable() {
    if (!playOnEnable.empty()) setTrigger(playOnEnable);
}

void Animator::onUpdate() {
    const AnimationClip* c = clip();
    if (!c) return;
    const float duration = c->duration();
    time_ += world().deltaTime();
    // Carries the excess into the next round: with a duration of 0.5, a time of 0.53 becomes 0.03.
    // A zero duration is left out because fmod by 0 gives NaN.
    if (c->loop && duration > 0) time_ = std::fmod(time_, duration);
    // Must come before the clip is dropped below: with no clip, apply would put the neutral pose
    // in place of the last key.
    apply();
    if (!c->loop && time_ >= duration) clip_ = -1;  // the last key holds
}

void Animator::apply() {
    Object& o = object();
    if (holdsPlacement_) {
        // Recover the resting placement from what the object carries now, so that a move made
        // by other code while the clip held its pose is kept.
        const Placement now = o.localPlacement();
        // pose_ must still be the pose applied last time. With rest 10 and offset 5 the object
        // stands at 15; if other code moves it to 18, the rest becomes 13.
        rest_.position = now.position - pose_.position;
        rest_.rotation = now.rotation - pose_.rotation;
        // Scale is undone by division, so an axis the pose has shrunk to 0 cannot be recovered and
        // keeps its earlier resting value.
        rest_.scale = {pose_.scale.x != 0 ? now.scale.x / pose_.scale.x : rest_.scale.x,
                       pose_.scale.y != 0 ? now.scale.y / pose_.scale.y : rest_.scale.y};
    } else {
        rest_ = o.localPlacement();
        holdsPlacement_ = true;
    }
    // Replaced only after the rest has been recovered with the old pose; the other way round, the
    // object would drift on each update.
    pose_ = clip() ? samplePose(*clip(), time_) : AnimationPose{};
    Placement p = rest_;
    p.position = rest_.position + pose_.position;
    p.rotation = rest_.rotation + pose_.rotation;
    p.scale = {rest_.scale.x * pose_.scale.x, rest_.scale.y * pose_.scale.y};
    o.setLocalPlacement(p);
}

}  // namespace engine
