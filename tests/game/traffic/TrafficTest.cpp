// Cross traffic: the spawner's timing and choice, the clean-up volume, roadside pins, and two
// traffic cars that crash into each other. Scenes are built in code from the shipped traffic
// templates on a straight road.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Animator.h"
#include "engine/ui/InputSystem.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/ClearWreck.h"
#include "game/traffic/DestroyOnEnter.h"
#include "game/traffic/DestroyOverTime.h"
#include "game/traffic/DisableFollowerOnCrash.h"
#include "game/traffic/Pin.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

using engine::Object;

// Builds small traffic scenes in an otherwise empty world: a test lays a straight road, then puts
// either a spawner or a single car on it and runs frames. The road has to come first, because
// spawners and cars take a reference to its path. Cars made by a spawner are found again by object
// name among the world's top objects, since the spawner hands nothing back.
struct Traffic {
    testing::GameHarness game;

    std::shared_ptr<const engine::Template> look(const std::string& name) {
        return game.runtime().assets().load<engine::Template>("Templates/Traffic/" + name);
    }
    // A straight road from `from` to `to`.
    engine::BezierPath& road(const std::string& name, engine::Vec2 from, engine::Vec2 to) {
        auto& path = game.world().createObject(name).addComponent<engine::BezierPath>();
        // The points are replaced after the component was added, so the path must be rebuilt
        // before a follower drives it.
        path.points = {from, to};
        path.rebuild();
        return path;
    }
    // The place of the spawner and the start of its road are given separately, so a test can set
    // them apart. With the default rate of 0 the first car comes on the first frame.
    CarSpawner& spawner(engine::BezierPath& path, engine::Vec3 at, std::vector<std::string> looks,
                        float rate = 0) {
        Object& o = game.world().createObject("Spawner");
        o.setPosition(at);
        auto& s = o.addComponent<CarSpawner>();
        s.path = engine::refTo(path);
        for (const auto& name : looks) s.carTemplates.push_back(look(name));
        s.spawnRate = rate;
        return s;
    }
    // Matches the name of the object inside the template, not the template's file: SmallCarBlue
    // makes an object called "Small car". The result is a separate list of plain pointers, so a
    // caller may remove cars while walking it, but must not use a pointer after its car is gone.
    std::vector<Object*> roots(const std::string& name) {
        std::vector<Object*> out;
        for (const auto& r : game.world().roots())
            if (r->name() == name) out.push_back(r.get());
        return out;
    }
    Object& car(const std::string& look, engine::BezierPath& path) {
        // The parameter hides the method of the same name, hence this->. The car is made at the
        // origin and moves to the start of its road only when its follower first advances, so run
        // a frame before relying on its position.
        Object& o = engine::instantiate(game.world(), *this->look(look), {0, 0, 0}, 0);
        o.getComponent<engine::PathFollower>()->path = engine::refTo(path);
        return o;
    }
};

TEST(CarSpawner, FirstCarOnTheFirstFrameAtTheSpawnerThenOnItsRoad) {
    Traffic t;
    auto& path = t.road("Road", {-10, 0}, {10, 0});
    // Standing away from the road's start: the car is made here and jumps to the road.
    t.spawner(path, {-12, 3, 0}, {"SmallCarBlue"});
    t.game.frames(1);
    auto cars = t.roots("Small car");
    ASSERT_EQ(cars.size(), 1u) << "rate 0: the first frame makes a car";
    EXPECT_EQ(cars[0]->position(), (engine::Vec3{-12, 3, 0}));
    EXPECT_EQ(cars[0]->worldPlacement().rotation, 0) << "no rotation";
    EXPECT_EQ(cars[0]->parent(), nullptr);

    t.game.frames(1);  // its first advance drives the road from distance 0, facing along it
    // One frame at 6 units/s is 6 / 60 = 0.1, so the car should stand at x = -9.9. Had the
    // follower measured from the spawner at (-12, 3), both coordinates would be off. The heading
    // is -90 because rotation 0 points up the y axis and this road runs along +x.
    const float step = 6 * static_cast<float>(testing::kFrame);
    EXPECT_NEAR(cars[0]->position().x, -10 + step, 1e-3f);
    EXPECT_NEAR(cars[0]->position().y, 0, 1e-3f);
    EXPECT_NEAR(cars[0]->worldPlacement().rotation, -90, 1e-2f);
}

TEST(CarSpawner, ASceneRateOnlyDelaysTheFirstCarAndLaterGapsStayWithinTheirRange) {
    Traffic t;
    auto& path = t.road("Road", {-10, 0}, {10, 0});
    t.spawner(path, {-10, 0, 0}, {"SmallCarBlue"}, 3);
    std::vector<double> made;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        t.game.frames(1);
        // A car made in this frame has not advanced yet; older ones are cleared away.
        for (Object* car : t.roots("Small car")) {
            // Distance 0 marks a car made in this very frame. By the next frame it has advanced
            // and is removed, so each car is timed exactly once and none is left to pile up on the
            // road.
            if (car->getComponent<engine::PathFollower>()->distanceTravelled == 0)
                made.push_back(t.game.world().time());
            else
                t.game.world().remove(*car);
        }
    }
    // 40 s less the 3 s delay leaves 37 s. Even if every gap were the longest, about 1.62 s, 22
    // would fit, so more than 20 cars are certain whatever is drawn.
    ASSERT_GT(made.size(), 20u);
    EXPECT_GE(made[0], 3.0 - 1e-6);
    EXPECT_LT(made[0], 3.0 + 2 * testing::kFrame);
    double shortest = 99, longest = 0;
    // Starts at 1 so that only gaps between cars are measured; the 3 s wait before the first car
    // would break the upper bound.
    for (std::size_t i = 1; i < made.size(); ++i) {
        shortest = std::min(shortest, made[i] - made[i - 1]);
        longest = std::max(longest, made[i] - made[i - 1]);
    }
    // Counted in whole frames: a gap ends at the first frame whose gathered time reaches the draw.
    EXPECT_GE(shortest, 0.6 - 1e-6);
    EXPECT_LE(longest, 1.6 + testing::kFrame + 1e-6);
    EXPECT_GT(longest - shortest, 0.5) << "the draws spread over the range";
}

TEST(CarSpawner, EachTemplateHasTheSameChance) {
    Traffic t;
    auto& path = t.road("Road", {-10, 0}, {10, 0});
    auto& spawner = t.spawner(path, {-10, 0, 0}, {"SmallCarBlue", "VanRed", "Bus", "Truck"});
    std::map<std::string, int> counts;
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        // Set again before every frame, because a rate given from outside serves only for the next
        // car; after that the spawner waits for a gap it draws itself.
        spawner.spawnRate = 0;  // a car every frame
        t.game.frames(1);
        for (const auto& r : t.game.world().roots())
            if (r->getComponent<engine::PathFollower>()) {
                ++counts[r->name()];
                t.game.world().remove(*r);
            }
    }
    ASSERT_EQ(counts.size(), 4u);
    // Each template expects 2000 / 4 = 500 cars. The standard deviation is the square root of 2000
    // x 0.25 x 0.75, about 19.4, so a fair draw strays by 90 very rarely.
    for (const auto& [name, n] : counts) EXPECT_NEAR(n, kDraws / 4, 90) << name;  // about 4.6 sigma
}

TEST(CarSpawner, NothingToCopyMakesNothing) {
    Traffic t;
    auto& path = t.road("Road", {-10, 0}, {10, 0});
    t.spawner(path, {-10, 0, 0}, {});
    // Counted after the road and the spawner are made, so a car would be the only thing to raise
    // it. The rate is 0, so a spawner with templates would have made one on the first of the three
    // frames.
    const std::size_t before = t.game.world().roots().size();
    t.game.frames(3);
    EXPECT_EQ(t.game.world().roots().size(), before);
}

TEST(DestroyOnEnter, RemovesTheEnteringCollidersParentAndWhatLiesUnderIt) {
    Traffic t;
    Object& volume = t.game.world().createObject("Volume");
    volume.setPosition({20, 0, 0});
    auto& box = volume.addComponent<engine::BoxCollider>();
    box.size = {2, 2};
    box.isTrigger = true;
    volume.addComponent<DestroyOnEnter>();
    // top -> middle -> collider two levels below the top, and a lone collider with no parent.
    Object& top = t.game.world().createObject("Top");
    top.addComponent<engine::RigidBody>().type = engine::BodyType::kinematic;
    Object& middle = t.game.world().createObject("Middle", &top);
    Object& bottom = t.game.world().createObject("Bottom", &middle);
    bottom.addComponent<engine::BoxCollider>().size = {1, 1};
    Object& lone = t.game.world().createObject("Lone");
    lone.addComponent<engine::RigidBody>().type = engine::BodyType::kinematic;
    lone.addComponent<engine::BoxCollider>().size = {1, 1};
    lone.setPosition({0, 10, 0});
    // One frame with everything outside the volume, so that the move to x = 20 below is an entry
    // and not a start inside it.
    t.game.frames(1);
    auto topRef = engine::refTo(top), middleRef = engine::refTo(middle), bottomRef = engine::refTo(bottom);
    auto loneRef = engine::refTo(lone);
    // Moving the top carries the collider with it, as neither object below has an offset of its
    // own. The collider's parent is Middle, so the removal should begin there and take Bottom
    // along.
    top.setPosition({20, 0, 0});
    lone.setPosition({20, 0, 0});
    t.game.frames(2);
    EXPECT_TRUE(topRef) << "the levels above the parent stay";
    EXPECT_FALSE(middleRef);
    EXPECT_FALSE(bottomRef);
    EXPECT_TRUE(loneRef) << "no parent, nothing removed";
}

TEST(DestroyOnEnter, ACarThatReachesTheVolumeGoesWhole) {
    Traffic t;
    auto& path = t.road("Road", {-10, 0}, {10, 0});
    engine::instantiate(t.game.world(),
                        *t.game.runtime().assets().load<engine::Template>("Templates/Traffic/CleanUp"),
                        {8, 0, 0}, 0);
    // Held as a reference that empties when the car is removed; a plain pointer could not be
    // tested afterwards. The check at 2.5 s shows that the truck was not removed early, the one at
    // 4 s that it is gone.
    auto car = engine::refTo(t.car("Truck", path));
    t.game.seconds(2.5);
    EXPECT_TRUE(car);
    t.game.seconds(1.5);
    EXPECT_FALSE(car) << "removed with its collider's parent, the car's top object";
}

TEST(Pin, ReactsToThePlayerCarOnceAndIgnoresTraffic) {
    Traffic t;
    t.game.openFile("TestTrack.json");
    Object& pin = engine::instantiate(
        t.game.world(), *t.game.runtime().assets().load<engine::Template>("Templates/Traffic/Cone"),
        {0, 6, 0}, 0);
    auto pinRef = engine::refTo(pin);
    auto& sound = *pin.getComponent<engine::AudioSource>();

    auto& crossing = t.road("Crossing", {-10, 6}, {10, 6});
    t.car("SmallCarBlue", crossing);
    // The small car drives 6 units/s, so it passes the cone at x = 0 after 10 / 6 = 1.67 s and is
    // at x = 8 after 3 s. The checks below therefore follow a real pass through the cone.
    t.game.seconds(3);
    ASSERT_NE(pin.getComponent<Pin>(), nullptr) << "traffic drove through it unnoticed";
    EXPECT_FALSE(sound.isPlaying());

    Object* taxi = t.game.find("Taxi");
    // With its follower off the taxi stays where the test puts it, instead of being set back on
    // its road in the next frame.
    taxi->getComponent<engine::PathFollower>()->setEnabled(false);
    taxi->setPosition({0, 6, 0});
    t.game.frames(1);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(pin.getComponent<engine::Animator>()->currentClip(), "Activate");
    t.game.frames(1);
    EXPECT_EQ(pin.getComponent<Pin>(), nullptr) << "it reacts once";

    taxi->setPosition({0, -5, 0});  // out and in again: nothing more
    t.game.frames(2);
    taxi->setPosition({0, 6, 0});
    // Three frames have run since the one with the knock, so this ends about 0.75 s after it and
    // the next wait about 1.15 s after it, one on each side of the one second the object has left.
    t.game.seconds(0.7);
    EXPECT_TRUE(pinRef) << "the object stays for its animation";
    t.game.seconds(0.4);
    EXPECT_FALSE(pinRef) << "and goes a second after the knock";
}

TEST(DisableFollowerOnCrash, TwoTrafficCarsThatHitEachOtherBothReactOnce) {
    Traffic t;
    // The roads cross at the origin, 10 units from the start of each, so the two cars arrive there
    // at about the same time.
    auto& east = t.road("East", {-10, 0}, {10, 0});
    auto& north = t.road("North", {0, -10}, {0, 10});
    Object& a = t.car("SmallCarBlue", east);
    Object& b = t.car("VanRed", north);
    b.setPosition({0, -10, 5});  // deeper than the road: the effect is still made in its plane
    auto effects = [&] { return t.roots("Crash effect"); };
    ASSERT_TRUE(t.game.until([&] { return !a.getComponent<engine::PathFollower>()->enabled(); }, 5));
    // The wait above watches only the first car. One more frame gives the second car's reaction
    // and the removal of both components time to show.
    t.game.frames(1);
    for (Object* car : {&a, &b}) {
        SCOPED_TRACE(car->name());
        EXPECT_FALSE(car->getComponent<engine::PathFollower>()->enabled()) << "left its road";
        EXPECT_EQ(car->getComponent<DisableFollowerOnCrash>(), nullptr) << "the reaction is gone";
        EXPECT_NE(car->getComponent<engine::RigidBody>()->angularVelocity(), 0) << "spinning";
    }
    ASSERT_EQ(effects().size(), 2u) << "one effect from each car";
    for (Object* effect : effects()) EXPECT_EQ(effect->position().z, 0);

    // A second collision changes nothing in its components and makes no new effect.
    t.game.frames(30);
    // A box placed right on the wreck forces a fresh contact. This must happen while the first two
    // effects still stand, about half a second after the crash: the effects are short-lived, and a
    // longer wait would lower the count for a reason that has nothing to do with this collision.
    Object& crate = t.game.world().createObject("Crate");
    crate.setPosition(a.position());
    crate.addComponent<engine::BoxCollider>().size = {1, 1};
    t.game.frames(3);
    EXPECT_EQ(effects().size(), 2u);
    EXPECT_FALSE(a.getComponent<engine::PathFollower>()->enabled());
}

// Both cars of a crash lie as they came to rest, fade over the last second and are gone 4 s after
// it; a car that never crashes keeps its 20 s life.
TEST(ClearWreck, AWreckFadesOutAndGoesFourSecondsAfterItsCrash) {
    Traffic t;
    auto& east = t.road("East", {-10, 0}, {10, 0});
    auto& north = t.road("North", {0, -10}, {0, 10});
    // At 400 units this road outlasts the bus's 20 s life at any speed below 20 units/s, so the
    // end of the road cannot be what removes it. It also lies 50 units from the crash, out of
    // reach of the wrecks.
    auto& far = t.road("Far away", {-200, 50}, {200, 50});
    auto a = engine::refTo(t.car("SmallCarBlue", east));
    auto b = engine::refTo(t.car("VanRed", north));
    auto untouched = engine::refTo(t.car("Bus", far));
    ASSERT_TRUE(t.game.until([&] { return !a->getComponent<engine::PathFollower>()->enabled(); }, 5));
    // Later waits are worked out from this moment rather than added up, so the rounding of one
    // wait to whole frames does not shift the next check.
    const double crash = t.game.world().time();
    const auto opacity = [](const engine::Object& car) {
        return car.getComponent<engine::SpriteRenderer>()->color.a;
    };
    // Traffic templates carry the collider on a direct child and the sprite on the top object, so
    // the two helpers look in different places.
    const auto solid = [](const engine::Object& car) {
        return car.children().front()->getComponent<engine::BoxCollider>()->enabled();
    };

    // The fade covers the last of the 4 s, from 3 s to 4 s after the crash, so at 2.9 s the wreck
    // must still be opaque and solid.
    t.game.seconds(2.9);
    ASSERT_TRUE(a && b);
    for (const auto& car : {a, b}) {
        EXPECT_EQ(opacity(*car), 1.0f) << car->name() << " lies in full view";
        EXPECT_TRUE(solid(*car)) << car->name();
    }
    t.game.seconds(crash + 3.5 - t.game.world().time());
    for (const auto& car : {a, b}) {
        // Half of the one-second fade has passed at 3.5 s. The tolerance of 0.05 is three frames
        // of fading, at 1/60 each.
        EXPECT_NEAR(opacity(*car), 0.5f, 0.05f) << car->name() << " half faded";
        EXPECT_FALSE(solid(*car)) << car->name() << ": nothing runs into a fading wreck";
    }
    t.game.seconds(crash + 4.0 - t.game.world().time());
    // One frame past the 4 s mark, so that a removal falling due right on it has been carried out.
    t.game.frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    ASSERT_TRUE(untouched);
    EXPECT_EQ(opacity(*untouched), 1.0f);
    // The bus was made at time 0, so its age is the world's time. The two checks fall at 19.8 s
    // and 20.2 s, on either side of its 20 s life.
    t.game.seconds(20.0 - 0.2 - t.game.world().time());
    EXPECT_TRUE(untouched) << "no crash, no early end";
    t.game.seconds(0.4);
    EXPECT_FALSE(untouched) << "its life is still the bound";
}

// (A lifetime of 0 is tested with the crash reaction.)
TEST(DestroyOverTime, TheDefaultLifetimeIsOneSecond) {
    testing::GameHarness game;
    Object& object = game.world().createObject("short-lived");
    auto ref = engine::refTo(object);
    EXPECT_EQ(object.addComponent<DestroyOverTime>().lifeTime, 1.0f);
    // The checks at 0.95 s and 1.05 s enclose the one second, three frames to either side.
    game.seconds(0.95);
    EXPECT_TRUE(ref);
    game.seconds(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace moltrip

namespace moltrip {
namespace {

// The pins of each shipped level stand where the taxi passes: its recorded run knocks every one over.
TEST(Pin, TheRecordedRunOfEachLevelKnocksOverEveryPin) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testing::GameHarness game;
        game.world().addSystem(std::make_unique<engine::InputSystem>());
        game.open(level);
        // Counted before the run, because a pin loses its Pin component when it is knocked.
        // Requiring at least three keeps the test from passing on a level without pins, where the
        // loop at the end would find nothing to report.
        const std::size_t pins = game.world().findAll<Pin>().size();
        EXPECT_GE(pins, 3u);
        game.play("Input/Level" + std::to_string(level) + ".json");
        // The pins are looked at only once the level is won, when the taxi has driven its whole
        // route. A recording that no longer wins within 120 s stops the test here instead of
        // blaming the pins.
        ASSERT_TRUE(game.until([&] { return game.find("Won panel")->activeSelf(); }, 120));
        for (const Pin* pin : game.world().findAll<Pin>())
            ADD_FAILURE() << pin->object().name() << " at " << pin->object().position().x << ", "
                          << pin->object().position().y << " still stands, of " << pins << " pins";
    }
}

}  // namespace
}  // namespace moltrip
