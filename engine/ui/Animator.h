#pragma once
// Short keyframed clips that move, turn, scale and fade an object: a roadside object's "Activate",
// a panel that pops in when it is shown.
//
// A clip's keys hold offsets from the object's resting placement: a position offset (world units;
// reference pixels inside a canvas), a rotation offset in degrees, a scale factor and an opacity
// (0..1, fading the object and everything under it). A channel that no key of the clip names
// stays at rest. Between keys a channel moves with the ease of the later key. A clip that does not
// loop holds its last key when it ends.
//
// In a scene file:
//   { "type": "Animator", "fields": {
//       "playOnEnable": "PopIn",
//       "clips": [ { "name": "PopIn", "keys": [
//           { "time": 0, "scale": [0.6, 0.6], "opacity": 0 },
//           { "time": 0.25, "scale": [1, 1], "opacity": 1, "ease": "backOut" } ] } ] } }
//
// A trigger ("Activate") starts the clip of the same name from its beginning.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Drawable.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

enum class Ease { linear, easeIn, easeOut, easeInOut, backOut };

struct AnimationKey {
    float time = 0;  // seconds from the clip's start
    std::optional<Vec3> position;
    std::optional<float> rotation;
    std::optional<Vec2> scale;
    std::optional<float> opacity;
    Ease ease = Ease::linear;  // how the channels arrive at this key from the one before
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimationKey> keys;  // in time order

    float duration() const { return keys.empty() ? 0 : keys.back().time; }
};

// A clip's offsets at one moment.
struct AnimationPose {
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    float opacity = 1;
};
AnimationPose samplePose(const AnimationClip& clip, float time);
float applyEase(Ease ease, float t);

template <>
struct FieldCodec<AnimationClip> {
    static std::string typeName() { return "animation clip"; }
    static void read(const nlohmann::json& value, AnimationClip& out, ReadContext& context);
    static void remap(AnimationClip&, const RefRemap&) {}
    static void write(const AnimationClip& clip, const WriteContext& context, nlohmann::json& out);
};

class Animator : public Component, public OpacitySource {
  public:
    std::vector<AnimationClip> clips;
    std::string playOnEnable;  // the clip to play each time the object is shown; empty for none

    static void describe(TypeBuilder<Animator>& type);

    // Starts the clip named so from its beginning. Returns false (and changes nothing) when there
    // is no such clip.
    bool setTrigger(std::string_view name);
    void SetTrigger(std::string name) { setTrigger(name); }  // for bindings
    bool playing() const;
    const std::string& currentClip() const;
    // The least and the most scale factor its clips give (1 and 1 when none scales), an ease that
    // overshoots taken a tenth beyond its key.
    std::pair<float, float> scaleRange() const;

    float opacity() const override { return pose_.opacity; }

  protected:
    void onEnable() override;
    void onUpdate() override;

  private:
    void apply();

    const AnimationClip* clip() const;

    // An index rather than a pointer, so that a copy plays its own clips.
    int clip_ = -1;
    float time_ = 0;
    AnimationPose pose_;           // the offsets now applied
    Placement rest_;               // the placement without them
    bool holdsPlacement_ = false;  // rest_ is valid and the object carries pose_
};

// Makes a tree's pictures (a template's) ahead as its animators will scale them while a copy shows
// (RenderSystem::prepare): each sprite between the least and the most scale that its object's and
// its parents' animators give it.
// Nothing where the world has no render system.
void prepareAnimatedPictures(World& world, const Object& tree);

}  // namespace engine
