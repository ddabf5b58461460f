#pragma once
// A demonstration component: logs every moment it receives, with the frame and the game time, and
// can ask for a delayed call and for its object's removal. The demo scene Demo/Moments.json uses
// it to show the frame loop's order; `moltrip --headless --scene N --verbose` prints the lines.

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class MomentLog : public Component {
  public:
    std::string label = "log";
    float callAfter = -1;    // seconds of game time until a delayed call "Ping"; negative for none
    float removeAfter = -1;  // seconds of game time until its object is removed; negative for never
    int framesToLog = 2;     // frame, physics and late steps are logged for this many frames

    static void describe(TypeBuilder<MomentLog>& type);

  protected:
    void onCreate() override { note("created"); }
    void onEnable() override { note("enabled"); }
    void onDisable() override { note("disabled"); }
    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onTriggerEnter(const TriggerEnter& contact) override;
    void onCollisionBegin(const Collision& collision) override;

  private:
    void Ping();
    void note(const std::string& moment) const;
    bool logFrame() const;
    std::uint64_t startFrame_ = 0;
};

void registerDebugTypes(TypeRegistry& registry);

}  // namespace engine
