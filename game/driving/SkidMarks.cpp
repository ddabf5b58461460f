#include "game/driving/SkidMarks.h"

#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/driving/PlayerController.h"

namespace moltrip {

namespace {

// Raises the count by one and writes the wheel's position as the new last point.
void addPoint(engine::LineRenderer& line, const engine::Object& wheel) {
    line.setPointCount(line.pointCount() + 1);
    line.setPoint(line.pointCount() - 1, wheel.position());
}

void restartAt(engine::LineRenderer& line, const engine::Object& wheel) {
    line.setPointCount(1);
    line.setPoint(0, wheel.position());
}

engine::Ref<engine::LineRenderer> copyOf(engine::World& world, const engine::LineRenderer& line) {
    engine::Object& copy = engine::instantiate(world, line.object());
    return engine::refTo(copy.getComponent<engine::LineRenderer>());
}

}  // namespace

void SkidMarks::describe(engine::TypeBuilder<SkidMarks>& type) {
    type.field("left", &SkidMarks::left, engine::required)
        .field("right", &SkidMarks::right, engine::required)
        .delayedCall("ContinueSkid", &SkidMarks::ContinueSkid);
}

void SkidMarks::onCreate() {
    player = engine::refTo(getComponent<PlayerController>());
    leftWheel = engine::refTo(left->object());
    rightWheel = engine::refTo(right->object());
}

void SkidMarks::onUpdate() {
    isSkidding = !player->isAccelerating && player->currentSpeed > kSkidSpeed;
    if (isSkidding) {
        if (!skidStarted) {
            BeginSkid();
            skidStarted = true;
        }
        // One more schedule in every skidding frame, as many as the frames so far, up to the cap.
        if (pendingInvokes("ContinueSkid") < kMaxSchedules)
            invokeRepeating("ContinueSkid", 0, kPointInterval);
    } else {
        cancelInvoke("ContinueSkid");
        skidStarted = false;
    }
}

void SkidMarks::BeginSkid() {
    // The copies keep the finished mark where it lies; the lines start again at the wheels.
    leftMark = copyOf(world(), *left);
    rightMark = copyOf(world(), *right);
    restartAt(*left, *leftWheel);
    restartAt(*right, *rightWheel);
}

void SkidMarks::ContinueSkid() {
    // Both lines grow together, so they always hold the same number of points.
    if (left->pointCount() >= kMaxPoints || right->pointCount() >= kMaxPoints) return;
    addPoint(*left, *leftWheel);
    addPoint(*right, *rightWheel);
}

}  // namespace moltrip
