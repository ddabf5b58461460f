// The physics demo scene, read from its file and driven for a few seconds: the game's setups of
// bodies and colliders meet as they should.

#include <algorithm>
#include <cstdlib>
#include <map>

#include "PhysicsTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/paths/PathFollower.h"
#include "engine/paths/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace physics_test {
namespace {

TEST(DemoScene, PlayerCarMeetsStationPassengerTrafficAndFinish) {
    TypeRegistry registry;
    registerPhysicsTypes(registry);
    registerPathTypes(registry);
    const char* root = std::getenv("MOLTRIP_CONTENT");
    Assets assets(root ? root : "content");
    World world;
    engine::FallbackPath mainRoad{"Main Road"};  // the traffic car takes the road tagged so
    world.setService(&mainRoad);
    PhysicsWorld::addTo(world);
    loadSceneFile(world, registry, assets, "Demo/Physics.json");

    std::vector<Heard> heard;
    for (const char* name :
         {"Player Car", "Station", "Passenger", "Traffic Car", "Traffic Shape", "Finish"}) {
        Object* o = world.findByName(name);
        ASSERT_NE(o, nullptr) << name;
        o->addComponent<Listener>().log = &heard;
    }
    for (int i = 0; i < 650; ++i) world.frame(0.02);  // 13 s: the car drives the 60 units of its road

    std::map<std::string, int> count;
    for (const Heard& h : heard) ++count[h.receiver + "<-" + h.other + " " + h.kind];
    // The player car (kinematic, on its follower) enters static trigger volumes once each.
    EXPECT_EQ(count["Player Car<-Station trigger"], 1);
    EXPECT_EQ(count["Station<-Player Car trigger"], 1);
    EXPECT_EQ(count["Player Car<-Finish trigger"], 1);
    // The waiting passenger (kinematic, trigger) touches the passing car: both sides hear it.
    EXPECT_EQ(count["Player Car<-Passenger trigger"], 1);
    EXPECT_EQ(count["Passenger<-Player Car trigger"], 1);
    // The crossing traffic car's collider sits on a child: the child and the car both hear the crash.
    EXPECT_GE(count["Player Car<-Traffic Shape collision"], 1);
    EXPECT_GE(count["Traffic Car<-Player Car collision"], 1);
    EXPECT_EQ(count["Traffic Car<-Player Car collision"], count["Traffic Shape<-Player Car collision"]);

    Object* car = world.findWithTag("Player");
    EXPECT_NEAR(car->position().x, 0, 1e-4f);
    EXPECT_NEAR(car->position().y, 40, 1e-3f);
}

}  // namespace
}  // namespace physics_test
