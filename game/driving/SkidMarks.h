#pragma once
// Brake marks: while the player has let go and the car is still fast, two lines (one behind each
// wheel) grow by a point every tenth of a second. Each new skid first leaves a copy of both lines
// on the road, attached to nothing, so every skid of the level stays visible.
//
// A skid ends only through the speed model; with scene speeds under which a released car stays
// above the skid speed it would never end. The schedules and the lines' points are therefore capped
// (kMaxSchedules, kMaxPoints): with the default speeds a skid stays far below both.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class PlayerController;

class SkidMarks : public engine::Component {
  public:
    engine::Ref<engine::LineRenderer> left;   // the left wheel's line; its object marks the wheel
    engine::Ref<engine::LineRenderer> right;  // the right wheel's line; its object marks the wheel

    static constexpr float kSkidSpeed = 2.0f;      // world units per second; a skid needs strictly more
    static constexpr float kPointInterval = 0.1f;  // seconds between the points of a schedule
    // A released car from top speed skids for at most 8 frames, so at most 8 schedules run at once.
    static constexpr int kMaxSchedules = 32;
    static constexpr int kMaxPoints = 512;  // per line

    void BeginSkid();
    void ContinueSkid();
    // Whether a skid is in progress (from the frame it began to the frame its condition failed).
    bool skidding() const { return skidStarted; }

    static void describe(engine::TypeBuilder<SkidMarks>& type);

  protected:
    void onCreate() override;
    void onUpdate() override;

  private:
    engine::Ref<engine::LineRenderer> leftMark;   // the copy of left made when the latest skid began
    engine::Ref<engine::LineRenderer> rightMark;  // the copy of right made when the latest skid began
    engine::Ref<engine::Object> leftWheel;        // the object whose placement marks the left wheel
    engine::Ref<engine::Object> rightWheel;       // and the right one
    bool isSkidding = false;
    bool skidStarted = false;
    engine::Ref<PlayerController> player;
};

}  // namespace moltrip
