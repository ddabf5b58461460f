/*
 * Turns each moment a component receives into one log line that starts with the frame number and
 * game time. The moment handlers all go through note, and the per-frame ones first ask logFrame,
 * which counts from the frame stored by onStart. The delayed call and the object's removal are
 * both requested in onStart, so their delays run from there.
 */
#include "engine/debug/MomentLog.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void MomentLog::describe(TypeBuilder<MomentLog>& type) {
    // The name given to delayedCall matches the one onStart passes to invoke; rename both
    // together.
    type.field("label", &MomentLog::label)
        .field("callAfter", &MomentLog::callAfter)
        .field("removeAfter", &MomentLog::removeAfter)
        .field("framesToLog", &MomentLog::framesToLog)
        .delayedCall("Ping", &MomentLog::Ping);
}

void MomentLog::Ping() { note("delayed call Ping"); }

void registerDebugTypes(TypeRegistry& registry) { registry.add<MomentLog>("MomentLog"); }

void MomentLog::note(const std::string& moment) const {
    char when[64];
    std::snprintf(when, sizeof when,
                  "frame %llu, t=%.3f s: ", static_cast<unsigned long long>(world().frameCount()),
                  world().time());
    Log::info(std::string(when) + label + " " + moment);
}

// The starting frame counts: with startFrame_ 10 and framesToLog 2, frames 10 and 11 are logged
// and 12 is not.
bool MomentLog::logFrame() const {
    return world().frameCount() < startFrame_ + static_cast<std::uint64_t>(framesToLog);
}

void MomentLog::onStart() {
    startFrame_ = world().frameCount();
    note("start");
    // Zero counts as a delay here; only a negative value turns the call off.
    if (callAfter >= 0) invoke("Ping", callAfter);
    if (removeAfter >= 0) {
        char delay[32];
        std::snprintf(delay, sizeof delay, "%.2f", removeAfter);
        note(std::string("asks for its object's removal in ") + delay + " s");
        world().remove(object(), removeAfter);
    }
}

void MomentLog::onFixedUpdate() {
    if (logFrame()) note("physics step");
}

void MomentLog::onUpdate() {
    if (logFrame()) note("frame step");
}

void MomentLog::onLateUpdate() {
    if (logFrame()) note("after-frame step");
}

void MomentLog::onTriggerEnter(const TriggerEnter& contact) {
    note("trigger entry with " + (contact.otherObject ? contact.otherObject->name() : std::string("?")));
}

void MomentLog::onCollisionBegin(const Collision& collision) {
    note("collision with " + (collision.otherObject ? collision.otherObject->name() : std::string("?")));
}

}  // namespace engine
