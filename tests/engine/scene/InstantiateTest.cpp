// Copies of templates and of live objects: deep copies whose inner references point into the copy.

#include <cmath>

#include "SceneTestKit.h"
#include "engine/core/World.h"

namespace scenetest {
namespace {

using engine::instantiate;
using engine::Placement;

// Compares each axis with a tolerance, for positions that went through a rotation: in floats the
// cosine of 90 degrees is not exactly 0.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Gives each test a new world and a loaded template whose references cover an object, a component,
// a list of objects and a binding, all aimed inside the template's own tree.
struct Copies : SceneFixture {
    engine::World world;
    std::shared_ptr<const Template> popup;

    // The file has to be written before it is loaded. "trail" is a child of "popup", and both are
    // referred to by their ids.
    Copies() {
        content.write("Templates/Popup.json", R"({"objects": [
            {"id": "popup", "position": [1, 1, 2], "rotation": 30, "scale": [2, 2], "components": [
                {"type": "Probe", "fields": {"target": "trail", "partner": "popup", "stops": ["trail", "popup"],
                 "onPress": [{"target": "trail", "type": "Counter", "method": "Add", "arg": 5}]}}]},
            {"id": "trail", "parent": "popup", "position": [0, 1], "components": [
                {"type": "Counter"},
                {"type": "Line", "fields": {"points": [[0.1, 0.2], [3.5, -7.25], [1e-3, 12345.5]], "width": 0.3}}]}
        ]})");
        popup = assets.load<Template>("Templates/Popup");
    }
};

TEST_F(Copies, ATemplateCopyPointsIntoItselfAndKeepsEveryFieldValue) {
    // The placement differs from the template's own position (1, 1, 2) and rotation 30, so a copy
    // that ignored the arguments would fail below.
    Object& copy = instantiate(world, *popup, {5, 6, 0}, 90);
    EXPECT_EQ(copy.world(), &world);
    ASSERT_EQ(copy.children().size(), 1u);
    Object& trail = *copy.children()[0];
    const Probe& probe = *copy.getComponent<Probe>();
    // These checks compare addresses. The template has its own "trail" and Probe, so a reference
    // that was copied without being redirected would point there and fail.
    EXPECT_EQ(probe.target.get(), &trail);
    EXPECT_EQ(probe.partner.get(), &probe);
    ASSERT_EQ(probe.stops.size(), 2u);
    EXPECT_EQ(probe.stops[0].get(), &trail);
    EXPECT_EQ(probe.stops[1].get(), &copy);
    ASSERT_EQ(probe.onPress.size(), 1u);
    EXPECT_EQ(probe.onPress[0].target.get(), trail.getComponent<Counter>());
    probe.onPress[0].invoke();
    EXPECT_EQ(trail.getComponent<Counter>()->total, 5);
    EXPECT_EQ(popup->find("trail")->getComponent<Counter>()->total, 0);  // the template is untouched

    const Line& line = *trail.getComponent<Line>();
    // The points are compared exactly, so a copy that rounded values such as 0.1 or 12345.5 on the
    // way would be caught.
    EXPECT_EQ(line.points, popup->find("trail")->getComponent<Line>()->points);
    EXPECT_EQ(line.width, 0.3f);

    // The given position and rotation are the world placement; the scale is the template's.
    EXPECT_EQ(copy.worldPlacement(), (Placement{{5, 6, 0}, 90, {2, 2}}));
    // The scaled offset (0, 2) turns counter-clockwise into (-2, 0), which lands at (3, 6, 0).
    expectNear(trail.position(), {5 - 2, 6, 0});  // (0, 1) scaled by 2 and turned by 90 degrees
}

TEST_F(Copies, ReferencesOutOfTheCopiedTreeStayAsTheyAre) {
    // This object is no part of the tree under "source", so a copy of that tree has no counterpart
    // for it.
    Object& outside = world.createObject("outside");
    Object& source = instantiate(world, *popup, {0, 0, 0}, 0);
    Probe& sourceProbe = *source.getComponent<Probe>();
    // Only this one reference is turned outward; the partner, the stops and the binding still
    // point into the source and must follow the copy.
    sourceProbe.target = engine::refTo(outside);
    Object& copy = instantiate(world, source);
    const Probe& probe = *copy.getComponent<Probe>();
    EXPECT_EQ(probe.target.get(), &outside);
    EXPECT_EQ(probe.partner.get(), &probe);
    EXPECT_EQ(probe.stops[0].get(), copy.children()[0].get());
    EXPECT_EQ(probe.onPress[0].target.get(), copy.children()[0]->getComponent<Counter>());
    // The source's binding must still aim at the source's own Counter, which shows that copying
    // did not redirect the original.
    EXPECT_NE(probe.onPress[0].target.get(), sourceProbe.onPress[0].target.get());
}

TEST_F(Copies, ALiveCopyKeepsTheWorldPlacementAndCurrentValuesOfItsSource) {
    Object& parent = world.createObject("parent");
    parent.setLocalPlacement({{10, 0, 0}, 90, {1, 1}});
    // The placement is given in world terms even though a parent is passed, so the source stands
    // at (1, 2, 0) with a world rotation of 45.
    Object& source = instantiate(world, *popup, {1, 2, 0}, 45, &parent);
    source.getComponent<Probe>()->count = 99;
    // The template lists three points, so the copy must show four: it is taken from the live
    // object, not from the template again.
    source.children()[0]->getComponent<Line>()->points.push_back({4, 4});
    source.children()[0]->setActive(false);
    Object& copy = instantiate(world, source);
    // The copy is not put under the source's parent, so its world placement has to be worked out
    // and not taken from the source's local one.
    EXPECT_EQ(copy.parent(), nullptr);
    expectNear(copy.position(), source.position());
    // Under a parent turned by 90 the source's local rotation is -45; a copy of the local value
    // would show that in place of 45.
    EXPECT_NEAR(copy.rotation(), 45, 1e-4f);
    EXPECT_EQ(copy.getComponent<Probe>()->count, 99);
    EXPECT_EQ(copy.children()[0]->getComponent<Line>()->points.size(), 4u);
    EXPECT_FALSE(copy.children()[0]->activeSelf());
}

TEST_F(Copies, UnderAParentACopyKeepsItsWorldPlacement) {
    Object& parent = world.createObject("counter");
    // The parent shifts, turns and scales, so a local placement mistaken for a world one fails in
    // the checks below.
    parent.setLocalPlacement({{3, 0, 0}, 90, {2, 2}});
    // At a given placement under a parent.
    Object& placed = instantiate(world, *popup, {0, 5, 0}, 10, &parent);
    EXPECT_EQ(placed.parent(), &parent);
    // The world position (0, 5, 0) is (-3, 5) away from the parent; turned back by 90 degrees that
    // is (5, 3), and halved for the parent's scale it gives the local position (2.5, 1.5).
    expectNear(placed.position(), {0, 5, 0});
    EXPECT_NEAR(placed.rotation(), 10, 1e-4f);
    // At the template's own placement, taken as a world placement.
    Object& own = instantiate(world, *popup, &parent);
    EXPECT_EQ(own.parent(), &parent);
    expectNear(own.position(), {1, 1, 2});
    EXPECT_NEAR(own.rotation(), 30, 1e-4f);
    // The parent's scale of 2 must be cancelled: the copy needs a local scale of 1 to keep the
    // template's 2 in the world.
    EXPECT_NEAR(own.worldPlacement().scale.x, 2, 1e-4f);
    // Attached to nothing.
    Object& loose = instantiate(world, *popup, nullptr);
    EXPECT_EQ(loose.parent(), nullptr);
    // Without a parent the local and world placements are the same, so this comparison can be
    // exact.
    EXPECT_EQ(loose.worldPlacement(), popup->root().localPlacement());
}

TEST_F(Copies, ACopyIsCreatedAndEnabledAtOnceAndStartsBeforeItsFirstFrameStep) {
    std::vector<std::string> log;
    // The pointer is shared by all Journals and aims at a local vector, while the fixture's world
    // outlives that vector. It is therefore cleared at the end of the test.
    Journal::log = &log;
    content.write(
        "Templates/Noisy.json",
        R"({"objects": [{"id": "n", "components": [{"type": "Journal", "fields": {"label": "copy"}}]}]})");
    const auto noisy = assets.load<Template>("Templates/Noisy");
    instantiate(world, *noisy, {0, 0, 0}, 0);
    // Both events are logged before any frame has run, so game code can use the copy as soon as
    // instantiate returns.
    EXPECT_EQ(log, (std::vector<std::string>{"copy:create", "copy:enable"}));
    world.frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"copy:create", "copy:enable", "copy:start", "copy:update"}));
    Journal::log = nullptr;
}

// A component added in code whose type is not registered cannot be copied; losing it silently
// would hand the game a copy that lacks it.
class Unregistered : public Component {};

TEST_F(Copies, ACopyOfAnUnregisteredComponentIsRefused) {
    Object& source = world.createObject("odd");
    // Adding an unregistered component is allowed; it is the copying that fails.
    source.addComponent<Unregistered>();
    // Counted after the source exists, so an equal count later shows that the refused copy left no
    // half-built object behind.
    const std::size_t before = world.objectCount();
    EXPECT_THROW(instantiate(world, source), std::logic_error);
    EXPECT_EQ(world.objectCount(), before);
}

}  // namespace
}  // namespace scenetest
