// Bindings: a control's event calls a component's operation with the argument the file gives.
// (Refused bindings are in the table of SceneErrorsTest.cpp.)

#include "SceneTestKit.h"
#include "engine/core/World.h"

namespace scenetest {
namespace {

// Seven bindings on one control run in list order against the two Counters of one object. Between
// them they give a whole number, true, a number for a float, a text, null and no argument at all.
TEST_F(SceneFixture, BindingsCallTheirOperationWithTheirArgumentOfEachKind) {
    const engine::SceneContents scene = readScene(R"({"objects": [
        {"id": "button", "components": [{"type": "Probe", "fields": {"onPress": [
            {"target": "counter", "type": "Counter", "method": "Add", "arg": 3},
            {"target": "counter", "type": "Counter", "method": "Add", "arg": -1},
            {"target": "counter", "type": "Counter", "method": "SetOn", "arg": true},
            {"target": "counter", "type": "Counter", "method": "SetScale", "arg": 2},
            {"target": "counter#2", "type": "Counter", "method": "Say", "arg": "hello"},
            {"target": "counter", "type": "Counter", "method": "Reset", "arg": null},
            {"target": "counter", "type": "Counter", "method": "Reset"}]}}]},
        {"id": "counter", "components": [{"type": "Counter"}, {"type": "Counter"}]}
    ]})");
    const Probe& button = the<Probe>(scene, "button");
    ASSERT_EQ(button.onPress.size(), 7u);
    EXPECT_EQ(button.onPress[0].method, "Add");
    // The argument is already held as a whole number after reading, before anything has been
    // invoked.
    EXPECT_EQ(button.onPress[0].argument, engine::MethodArgument(3));
    engine::invokeAll(button.onPress);
    const auto counters = scene.find("counter")->getComponents<Counter>();
    // 3 + (-1) = 2. The Reset calls come last, so the total, flag and scale checked here also show
    // that Reset leaves them alone.
    EXPECT_EQ(counters[0]->total, 2);
    EXPECT_TRUE(counters[0]->on);
    // The file writes 2 without a fraction, yet SetScale receives it as a float.
    EXPECT_EQ(counters[0]->scale, 2.0f);
    // A null "arg" and a missing "arg" both mean no argument, so both Reset bindings ran.
    EXPECT_EQ(counters[0]->resets, 2);
    // "counter#2" counts from one and picks the second Counter; plain "counter" picks the first,
    // which must not hear "hello".
    EXPECT_EQ(counters[0]->said, "");
    EXPECT_EQ(counters[1]->said, "hello");
}

TEST_F(SceneFixture, ABindingToARemovedComponentDoesNothing) {
    content.write("Scenes/Test.json", R"({"objects": [
        {"id": "button", "components": [{"type": "Probe", "fields": {"onPress": [
            {"target": "counter", "type": "Counter", "method": "Add", "arg": 1}]}}]},
        {"id": "counter", "components": [{"type": "Counter"}]}
    ]})");
    engine::World world;
    const auto roots = engine::loadSceneFile(world, types(), assets, "Scenes/Test.json");
    // This reference stays valid through the test, because only the other root is removed.
    const Probe& button = *roots[0]->getComponent<Probe>();
    world.remove(*roots[1]);
    // A frame runs between the removal and the check, so nothing is asserted about what the target
    // reads before that frame.
    world.frame(0.02);
    EXPECT_FALSE(button.onPress[0].target);
    button.onPress[0].invoke();  // must not crash
}

}  // namespace
}  // namespace scenetest
