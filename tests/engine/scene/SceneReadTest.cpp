// Reading scene files: values, objects, references, template instances with overrides, reports.

#include <functional>

#include "SceneTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/scene/SceneReport.h"

namespace scenetest {
namespace {

using engine::SceneContents;

// Object a sets ten of Probe's fields and leaves out target, partner, shape and onPress. Object b
// sets only mood and tint, so the checks on b show what a field holds when the file does not
// mention it.
TEST_F(SceneFixture, ReadsEveryKindOfValueAndKeepsDefaultsForTheRest) {
    // The template has to be on disk before the scene is read, since a.spawn already holds the
    // loaded template when readScene returns.
    content.write("Templates/Spark.json", R"({"objects": [{"id": "spark"}]})");
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "a", "components": [{"type": "Probe", "fields": {
            "count": -3, "speed": 2, "flag": true, "label": "hi", "direction": [1, 0], "offset": [1, 2],
            "tint": "#ff000080", "mood": "angry", "spawn": "Templates/Spark", "stops": ["b", null, "a"]}}]},
        {"id": "b", "components": [{"type": "Probe", "enabled": false, "fields": {"mood": 0, "tint": [0, 0.5, 1]}}]}
    ]})");
    const Probe& a = the<Probe>(scene, "a");
    EXPECT_EQ(a.count, -3);
    // The file writes the integer 2, and a float field takes it as 2.0.
    EXPECT_EQ(a.speed, 2.0f);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.label, "hi");
    EXPECT_EQ(a.direction, (Vec2{1, 0}));
    // Two numbers are enough for a Vec3: [1, 2] sets x and y and z stays at 0.
    EXPECT_EQ(a.offset, (Vec3{1, 2, 0}));
    // The text holds two hex digits each for red, green, blue and alpha. ff is 255/255 = 1, 00 is
    // 0 and 80 is 128, so alpha is 128/255, slightly more than a half.
    EXPECT_EQ(a.tint, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(a.mood, Mood::angry);
    ASSERT_TRUE(a.spawn);
    EXPECT_EQ(a.spawn->root().name(), "spark");
    // A null in the list keeps its place as an empty reference. If it were dropped, the list would
    // have two entries and "a" would move from index 2 to 1. The list also names b, which comes
    // later in the file, and a itself.
    ASSERT_EQ(a.stops.size(), 3u);
    EXPECT_EQ(a.stops[0].get(), scene.find("b"));
    EXPECT_FALSE(a.stops[1]);
    EXPECT_EQ(a.stops[2].get(), scene.find("a"));
    EXPECT_TRUE(a.enabled());

    const Probe& b = the<Probe>(scene, "b");
    // "enabled" stands beside "fields" in the file, not inside it; a component that leaves it out,
    // like the one on a, is enabled.
    EXPECT_FALSE(b.enabled());
    EXPECT_EQ(b.count, 7);  // the type's default
    EXPECT_EQ(b.label, "unset");
    // Three numbers are red, green and blue; alpha is then 1, so the colour is opaque.
    EXPECT_EQ(b.tint, (Color{0, 0.5f, 1, 1}));
}

// The deepest object comes first here: wheel names car and car names world before either has been
// listed. A reader that linked parents in a single pass down the file would not find them.
TEST_F(SceneFixture, BuildsTheHierarchyWithPlacementsWhateverTheOrderOfTheFile) {
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "wheel", "parent": "car", "position": [0, 1, -2], "rotation": 90, "scale": [2, 3]},
        {"id": "car", "name": "Player Car", "tag": "Player", "parent": "world", "position": [5, 0]},
        {"id": "world", "active": false, "surviveSceneLoad": true},
        {"id": "light", "parent": "car"}
    ]})");
    // Only "world" has no parent, so it is the one root. The assert stops the test before roots[0]
    // is read from an empty list.
    ASSERT_EQ(scene.roots.size(), 1u);
    Object& world = *scene.roots[0];
    EXPECT_EQ(world.name(), "world");  // the id names an object that has no name of its own
    EXPECT_TRUE(world.survivesSceneLoad());
    Object* car = scene.find("car");
    EXPECT_EQ(car->name(), "Player Car");
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_EQ(car->parent(), &world);
    ASSERT_EQ(car->children().size(), 2u);
    EXPECT_EQ(car->children()[0]->name(), "wheel");  // children in file order
    EXPECT_EQ(car->children()[1]->name(), "light");
    const Object& wheel = *car->children()[0];
    // The placement is relative to the parent: car stands at x = 5, yet wheel keeps the x = 0
    // written in the file.
    EXPECT_EQ(wheel.localPlacement(), (engine::Placement{{0, 1, -2}, 90, {2, 3}}));
    EXPECT_FALSE(wheel.activeInHierarchy());  // under an inactive root
    EXPECT_TRUE(wheel.activeSelf());
    // The id list follows the file and not the hierarchy, so wheel comes first although it is the
    // deepest object.
    std::vector<std::string> ids;
    for (const auto& [id, object] : scene.objects) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"wheel", "car", "world", "light"}));
}

// A reference "b" means the first component of the field's type on object b, and "b#2" the second,
// counted from 1. The two probes on a refer to each other's objects and to one another, so no
// order of creation could satisfy them all without a later linking step.
TEST_F(SceneFixture, ComponentReferencesNameTheCarrierAndPickTheNthOfTheFieldsType) {
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "a", "components": [
            {"type": "Probe", "fields": {"label": "first", "partner": "b", "shape": "b#2"}},
            {"type": "Probe", "fields": {"label": "second", "partner": "a#1"}}]},
        {"id": "b", "components": [
            {"type": "Circle", "fields": {"size": 1}}, {"type": "Probe", "fields": {"partner": "a#2", "target": "a"}},
            {"type": "Circle", "fields": {"size": 2}}]}
    ]})");
    const auto probesOfA = scene.find("a")->getComponents<Probe>();
    const Probe& b = the<Probe>(scene, "b");
    EXPECT_EQ(probesOfA[0]->partner.get(), &b);
    // "a#1" names the first Probe on a, so the second probe points at its own neighbour on the
    // same object.
    EXPECT_EQ(probesOfA[1]->partner.get(), probesOfA[0]);
    EXPECT_EQ(b.partner.get(), probesOfA[1]);
    EXPECT_EQ(b.target.get(), scene.find("a"));
    // A field of a base type takes components of a derived type, counted among those alone.
    ASSERT_TRUE(probesOfA[0]->shape);
    // Object b carries Circle, Probe, Circle. Counting only shapes, "b#2" is the circle of size 2;
    // counting every component it would be the Probe, which does not fit the field.
    EXPECT_EQ(probesOfA[0]->shape->size, 2.0f);
}

struct Instances : SceneFixture {
    // The base fixture is constructed first, so the content folder already exists here, and each
    // test body starts with both templates on disk. Tests then only write the scene that uses
    // them.
    Instances() {
        // A passenger: a root with a probe that points at its own body, a body with a line.
        content.write("Templates/Passenger.json", R"({"objects": [
            {"id": "body", "parent": "passenger", "components": [{"type": "Line", "fields": {"points": [[0, 0], [1, 2]], "anchor": "passenger"}}]},
            {"id": "passenger", "tag": "Pax", "position": [9, 9, -1], "rotation": 45, "components": [
                {"type": "Probe", "fields": {"count": 20, "target": "body", "partner": "passenger", "label": "template"}}]}
        ]})");
        // A bus that carries a passenger of its own.
        content.write("Templates/Bus.json", R"({"objects": [
            {"id": "bus", "components": [{"type": "Probe", "fields": {"target": "rider/body"}}]},
            {"id": "rider", "template": "Templates/Passenger", "parent": "bus", "position": [0, 1]}
        ]})");
    }
};

// The instance takes the place of the template's root: "p1" is the passenger object itself, and
// the objects below it get ids with the instance's id in front, as in "p1/body".
TEST_F(Instances, AnInstanceIsACopyWhoseInnerReferencesPointIntoItself) {
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "stop"},
        {"id": "p1", "template": "Templates/Passenger", "parent": "stop", "position": [3, 4]},
        {"id": "p2", "template": "Templates/Passenger"}
    ]})");
    Object* p1 = scene.find("p1");
    Object* p2 = scene.find("p2");
    ASSERT_TRUE(p1 && p2 && scene.find("p1/body") && scene.find("p2/body"));
    EXPECT_EQ(p1->parent(), scene.find("stop"));
    // The root takes the instance's id as its name, not "passenger", while the tag, which the
    // scene does not mention, still comes from the template.
    EXPECT_EQ(p1->name(), "p1");
    EXPECT_EQ(p1->tag(), "Pax");
    // Each part of the placement is taken separately: x and y are 3 and 4 from the scene, z is -1
    // and rotation 45 from the template, and scale stays 1 by 1 because neither file sets it.
    EXPECT_EQ(p1->localPlacement(),
              (engine::Placement{{3, 4, -1}, 45, {1, 1}}));  // [x, y] keeps the template's z
    EXPECT_EQ(p2->localPlacement(), (engine::Placement{{9, 9, -1}, 45, {1, 1}}));
    const Probe& probe = the<Probe>(scene, "p1");
    EXPECT_EQ(probe.target.get(), scene.find("p1/body"));
    // In the template "passenger" names the root's own probe, so in the copy the reference has to
    // lead to the copy's probe. Comparing addresses shows that it does not still point into the
    // template.
    EXPECT_EQ(probe.partner.get(), &probe);
    EXPECT_EQ(the<Line>(scene, "p1/body").anchor.get(), p1);
    EXPECT_EQ(the<Line>(scene, "p1/body").points, (std::vector<Vec2>{{0, 0}, {1, 2}}));
    // The second instance has its own body; a link shared between instances would give p1/body
    // here.
    EXPECT_EQ(the<Probe>(scene, "p2").target.get(), scene.find("p2/body"));
    // The template itself is untouched by its instances.
    const auto passenger = assets.load<Template>("Templates/Passenger");
    // Linking the copies must not redirect the references of the loaded template, or later
    // instances would start from a changed source.
    EXPECT_EQ(passenger->root().getComponent<Probe>()->target.get(), passenger->find("body"));
}

// An override picks its object by path inside the template: "" is the root, and so is the root's
// own id, "passenger", as p2 uses it. The values are read as ids of the scene, which is why p1 can
// name home, p2 and its own "p1/body".
TEST_F(Instances, OverridesChangeFieldsOfTheInstanceAndMayReferToTheScene) {
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "home"},
        {"id": "p1", "template": "Templates/Passenger", "name": "Rich", "tag": "", "active": false,
         "components": [{"type": "Counter"}],
         "overrides": [
            {"object": "", "type": "Probe", "fields": {"count": 50, "target": "home", "stops": ["p1/body", "p2"]}},
            {"object": "body", "type": "Line", "enabled": false, "fields": {"width": 3}}]},
        {"id": "p2", "template": "Templates/Passenger", "overrides": [{"object": "passenger", "type": "Probe", "fields": {"partner": "p1"}}]}
    ]})");
    Object* p1 = scene.find("p1");
    EXPECT_EQ(p1->name(), "Rich");
    // An empty tag in the scene counts as a value and replaces "Pax"; leaving the key out would
    // keep the template's tag.
    EXPECT_EQ(p1->tag(), "");
    EXPECT_FALSE(p1->activeSelf());
    EXPECT_TRUE(p1->getComponent<Counter>());  // added to the instance's root
    const Probe& probe = the<Probe>(scene, "p1");
    EXPECT_EQ(probe.count, 50);
    EXPECT_EQ(probe.label, "template");  // not overridden: the template's value
    EXPECT_EQ(probe.target.get(), scene.find("home"));
    // The template sets no stops, so both entries come from the override. The second, p2, is
    // listed after p1 in the file.
    ASSERT_EQ(probe.stops.size(), 2u);
    EXPECT_EQ(probe.stops[0].get(), scene.find("p1/body"));
    EXPECT_EQ(probe.stops[1].get(), scene.find("p2"));
    const Line& line = the<Line>(scene, "p1/body");
    EXPECT_EQ(line.width, 3.0f);
    // An override can switch a component off as well as set its fields, here both in the same
    // entry.
    EXPECT_FALSE(line.enabled());
    EXPECT_EQ(the<Probe>(scene, "p2").partner.get(), &probe);
    // Count stays 20: p2 overrides only partner, and the 50 written for p1 does not reach its
    // sibling.
    EXPECT_EQ(the<Probe>(scene, "p2").count, 20);
}

// Ids grow with each level of nesting: the scene's b holds the bus template, whose rider holds the
// passenger template, giving "b/rider/body". Overrides use the same path without the leading "b/",
// because they start inside the instance.
TEST_F(Instances, TemplatesUseTemplatesAndOverridesReachTheirInnerObjects) {
    const SceneContents scene = readScene(R"({"objects": [
        {"id": "b", "template": "Templates/Bus", "overrides": [{"object": "rider/body", "type": "Line", "fields": {"width": 7}}]},
        {"id": "watcher", "components": [{"type": "Probe", "fields": {"target": "b/rider/body", "partner": "b/rider"}}]}
    ]})");
    Object* body = scene.find("b/rider/body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->parent(), scene.find("b/rider"));
    EXPECT_EQ(scene.find("b/rider")->parent(), scene.find("b"));
    // Two levels contribute: the bus file places rider at [0, 1], and z = -1 is still the
    // passenger template's, giving (0, 1, -1).
    EXPECT_EQ(scene.find("b/rider")->localPlacement().position, (Vec3{0, 1, -1}));
    // Two probes reach the same body from different files: the bus names it "rider/body" and the
    // passenger names it "body". Both must end at the one copy in this scene.
    EXPECT_EQ(the<Probe>(scene, "b").target.get(), body);
    EXPECT_EQ(the<Probe>(scene, "b/rider").target.get(), body);
    EXPECT_EQ(the<Line>(scene, "b/rider/body").width, 7.0f);
    EXPECT_EQ(the<Probe>(scene, "watcher").target.get(), body);
    EXPECT_EQ(the<Probe>(scene, "watcher").partner.get(), &the<Probe>(scene, "b/rider"));
    const auto bus = assets.load<Template>("Templates/Bus");
    EXPECT_EQ(bus->path(), "Templates/Bus");
    EXPECT_TRUE(bus->find("rider/body"));
    // The empty path stands for the root, as it does in an override's "object".
    EXPECT_EQ(bus->find(""), &bus->root());
}

// The report writes values the way a scene file would, so references come back as ids, enums as
// names and templates as paths, including those that came from a template.
TEST_F(Instances, CheckListsEveryObjectComponentAndFieldInTheFilesNotation) {
    content.write("Scenes/Test.json", R"({"objects": [
        {"id": "p1", "template": "Templates/Passenger"},
        {"id": "panel", "parent": "p1", "components": [
            {"type": "Counter"},
            {"type": "Probe", "fields": {"spawn": "Templates/Passenger", "shape": "panel#2", "mood": "angry",
                "onPress": [{"target": "panel", "type": "Counter", "method": "Add", "arg": 2}]}},
            {"type": "Circle"}, {"type": "Circle", "enabled": false}]}
    ]})");
    const engine::SceneReport report = loader.check("Scenes/Test.json");
    std::vector<std::string> ids;
    for (const auto& o : report.objects) ids.push_back(o.id);
    // An instance is followed directly by the objects inside it, root first, although the
    // passenger file lists body before its root. The checks below index into this order: 0 is p1,
    // 1 its body and 2 the panel.
    EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p1/body", "panel"}));
    const engine::ObjectReport& panel = report.objects[2];
    EXPECT_EQ(panel.parent, "p1");
    EXPECT_EQ(report.objects[1].parent, "p1");
    ASSERT_EQ(panel.components.size(), 4u);
    EXPECT_EQ(panel.components[3].type, "Circle");
    // A disabled component is still listed, in its place among the others.
    EXPECT_FALSE(panel.components[3].enabled);
    const engine::ComponentReport& probe = panel.components[1];
    EXPECT_EQ(probe.fields.size(), types().find("Probe")->fields.size());  // every field, set or not
    // Looks a field up by name. An absent field gives the string "missing" rather than null,
    // because null is what an empty reference reports and the two must not be confused.
    auto value = [&probe](const std::string& name) {
        for (const auto& f : probe.fields)
            if (f.name == name) return f.value;
        return nlohmann::json("missing");
    };
    // Count is not in the file, so the report shows the default from the type.
    EXPECT_EQ(value("count"), 7);
    EXPECT_EQ(value("mood"), "angry");
    EXPECT_EQ(value("offset"), nlohmann::json::parse("[0, 0, 0]"));
    EXPECT_EQ(value("target"), nullptr);
    EXPECT_EQ(value("spawn"), "Templates/Passenger");
    // The second Circle is the disabled one, so being switched off does not take a component out
    // of the count behind "#2".
    EXPECT_EQ(value("shape"), "panel#2");
    EXPECT_EQ(
        value("onPress"),
        nlohmann::json::parse(R"([{"target": "panel", "type": "Counter", "method": "Add", "arg": 2}])"));
    const engine::ComponentReport& inner = report.objects[0].components[0];
    EXPECT_EQ(inner.type, "Probe");
    for (const auto& f : inner.fields) {
        if (f.name == "target") {
            // The template says "body" and "passenger"; the report gives the ids these have in the
            // scene, "p1/body" and "p1". The first component of its type is written without a
            // number.
            EXPECT_EQ(f.value, "p1/body");
        } else if (f.name == "partner") {
            EXPECT_EQ(f.value, "p1");
        } else if (f.name == "count") {
            EXPECT_EQ(f.value, 20);
        }
    }
}

// Entries in the build list may be written with or without the .json ending, and scenes() returns
// them as written. The position in the list is the build index that buildScene and the world use.
TEST_F(SceneFixture, TheLibraryReadsTheBuildListAndEachSceneAfresh) {
    content.write("build.json", R"({"scenes": ["Scenes/Boot.json", "Scenes/One"]})");
    content.write("Scenes/Boot.json", R"({"objects": [{"id": "loader"}]})");
    content.write("Scenes/One.json", R"({"objects": [{"id": "a"}, {"id": "b"}]})");
    auto library = engine::SceneLibrary::fromBuildList(types(), assets);
    EXPECT_EQ(library->sceneCount(), 2);
    EXPECT_EQ(library->scenes()[1], "Scenes/One");
    EXPECT_EQ(library->buildScene(1).size(), 2u);
    content.write("Scenes/One.json", R"({"objects": [{"id": "a"}]})");
    // The file changed between the two calls from two objects to one, so a result kept from the
    // first call would still have size 2.
    EXPECT_EQ(library->buildScene(1).size(), 1u);
    // Two scenes have the indexes 0 and 1; 2 is the first one past the end.
    EXPECT_THROW(library->buildScene(2), std::out_of_range);

    engine::World world;
    world.setSceneSource(library);
    world.loadSceneNow(0);
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name(), "loader");
}

// Big scenes load, run and close in time that grows with their size, not with its square, and
// without recursion deeper than the stack: a chain of objects each the parent of the next (in file
// order and backwards), and objects side by side.
TEST_F(SceneFixture, AHundredThousandObjectsInOneChainOrSideBySideLoadRunAndClose) {
    constexpr int kObjects = 100000;
    const auto id = [](int i) { return "o" + std::to_string(i); };
    // Describes one shape of scene. The generator below asks parentOf for each object and writes a
    // "parent" key only when the answer is not empty.
    struct Case {
        const char* label;
        std::function<std::string(int)> parentOf;  // of object i; empty for a root
        bool backwards;                            // the file lists the deepest object first
    };
    const Case cases[] = {
        {"a chain", [&](int i) { return i > 0 ? id(i - 1) : std::string(); }, false},
        {"a chain listed from its end", [&](int i) { return i > 0 ? id(i - 1) : std::string(); }, true},
        {"side by side", [](int) { return std::string(); }, false},
    };
    for (const auto& c : cases) {
        std::string text = "{\"objects\": [\n";
        for (int n = 0; n < kObjects; ++n) {
            const int i = c.backwards ? kObjects - 1 - n : n;
            text += "{\"id\": \"" + id(i) + "\"";
            if (const std::string parent = c.parentOf(i); !parent.empty())
                text += ", \"parent\": \"" + parent + "\"";
            // Only the last object carries the tag, so finding "Finish" finds the deepest one in a
            // chain.
            if (i == kObjects - 1) text += ", \"tag\": \"Finish\"";
            // JSON allows no comma after the last entry, so that line ends without one.
            text += n + 1 < kObjects ? "},\n" : "}\n";
        }
        content.write("Scenes/Big.json", text + "]}");
        // True for the forward chain alone: the second case is backwards, and side by side object
        // 1 has no parent. The file is used again after the loop as a template.
        if (!c.backwards && c.parentOf(1) == id(0)) content.write("Templates/Chain.json", text + "]}");
        {
            // The world lives in a block of its own so that closing it, with all its objects, is
            // part of each case.
            engine::World world;
            engine::loadSceneFile(world, types(), assets, "Scenes/Big.json");
            world.frame(0.02);
            EXPECT_EQ(world.objectCount(), static_cast<std::size_t>(kObjects)) << c.label;
            engine::Object* last = world.findWithTag("Finish");
            ASSERT_NE(last, nullptr) << c.label;
            EXPECT_EQ(last->name(), id(kObjects - 1)) << c.label;
            EXPECT_EQ(world.findByName(id(kObjects / 2))->name(), id(kObjects / 2)) << c.label;
            // Side by side the last object has no parent, so these checks run for the two chains
            // only.
            if (engine::Object* parent = last->parent()) {
                world.findByName(id(0))->setActive(false);  // the whole chain goes inactive with its root
                EXPECT_FALSE(parent->activeInHierarchy()) << c.label;
                // The lookup by tag passes over objects that are not active in the hierarchy, so
                // switching off object 0 hides the one at the far end.
                EXPECT_EQ(world.findWithTag("Finish"), nullptr) << c.label;
            }
        }
    }
    // The chain as a template, copied into a scene.
    content.write("Scenes/Instance.json", R"({"objects": [{"id": "p", "template": "Templates/Chain"}]})");
    engine::World world;
    engine::loadSceneFile(world, types(), assets, "Scenes/Instance.json");
    // The count is exactly the chain's: the instance is the template's root under a new id, not an
    // extra object above it.
    EXPECT_EQ(world.objectCount(), static_cast<std::size_t>(kObjects));
    ASSERT_NE(world.findWithTag("Finish"), nullptr);
    // Objects inside the instance keep the names they have in the template, so the parent of the
    // last is o99998 and only the root is renamed.
    EXPECT_EQ(world.findWithTag("Finish")->parent()->name(), id(kObjects - 2));
}

TEST_F(SceneFixture, ABrokenBuildListIsRefusedWithItsName) {
    // Each pair is a file's text and the start of the message expected for it. In the last, the
    // bracket is character 12 and the brace that cannot follow it is character 13, hence 1:13.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"scenes": ["Scenes/Missing.json"]})",
         "build.json: field \"scenes[0]\": asset 'Scenes/Missing.json' was not found"},
        {R"({"scenes": "Scenes/A.json"})", "build.json: \"scenes\" is missing or is not a list"},
        {R"({"scenes": [], "extra": 1})", "build.json: unknown key \"extra\""},
        {R"({"scenes": [})", "build.json:1:13: bad JSON"},
    };
    for (const auto& [text, expected] : cases) {
        content.write("build.json", text);
        try {
            engine::SceneLibrary::fromBuildList(types(), assets);
            // Reached only if nothing was thrown. It records the failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << text;
        } catch (const engine::SceneError& e) {
            // Searching backwards from position 0 matches only at the very start, so the message
            // may continue after the expected text, for example with the JSON library's own words.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

// Loaded scenes keep the engine's order: every component created, then every one enabled, then
// every one started, across the whole file, templates included.
TEST_F(Instances, ALoadedSceneIsCreatedThenEnabledThenStartedAsAWhole) {
    std::vector<std::string> log;
    // The journals write through this static pointer, so it has to be set before the scene loads
    // or the first moments would be lost.
    Journal::log = &log;
    content.write(
        "Templates/Noisy.json",
        R"({"objects": [{"id": "n", "components": [{"type": "Journal", "fields": {"label": "t"}}]}]})");
    content.write("Scenes/Test.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Journal", "fields": {"label": "a"}}]},
        {"id": "i", "template": "Templates/Noisy", "parent": "a"}
    ]})");
    engine::World world;
    engine::loadSceneFile(world, types(), assets, "Scenes/Test.json");
    world.frame(0.02);
    // Read in pairs, each moment happens to both objects before the next begins. Finishing a first
    // would give a:create, a:enable, a:start and break the order.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "t:create", "a:enable", "t:enable", "a:start",
                                             "t:start", "a:update", "t:update"}));
    // The vector is local to the test and the pointer is shared, so it must not stay set after the
    // vector is gone.
    Journal::log = nullptr;
}

// A scene opened a piece at a time (a browser's start) opens as one opened by the next frame: its
// objects are read a few a step, nothing of it runs and the open scene stays until the last step,
// and then the same moments come in the same order; a frame that comes meanwhile finishes the
// opening, a scene asked for meanwhile is read afresh, and a file refused at any step leaves the
// open scene as it was.
TEST_F(Instances, ASceneOpenedInStepsRunsAsOneOpenedAtOnce) {
    content.write(
        "Templates/Noisy.json",
        R"({"objects": [{"id": "n", "components": [{"type": "Journal", "fields": {"label": "t"}}]}]})");
    content.write(
        "Scenes/Boot.json",
        R"({"objects": [{"id": "o", "components": [{"type": "Journal", "fields": {"label": "boot"}}]}]})");
    content.write("Scenes/Test.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Journal", "fields": {"label": "a"}}]},
        {"id": "i", "template": "Templates/Noisy", "parent": "a"},
        {"id": "b", "parent": "i", "components": [{"type": "Journal", "fields": {"label": "b"}}]}
    ]})");
    // Object a is valid and would log, but c refers to an id that does not exist. If any part of a
    // refused file were run, "a:create" would appear in the log.
    content.write("Scenes/Bad.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Journal", "fields": {"label": "a"}}]},
        {"id": "c", "components": [{"type": "Probe", "fields": {"target": "nobody"}}]}]})");
    const std::vector<std::string> opened{"a:create", "t:create", "b:create", "a:enable",
                                          "t:enable", "b:enable", "a:start",  "t:start",
                                          "b:start",  "a:update", "t:update", "b:update"};
    // When the new scene is refused, the old one simply goes on: the frame gives it its usual
    // update and nothing else is logged.
    const std::vector<std::string> refused{"boot:update"};
    struct Case {
        const char* label;
        int scene;                // build index: 1 the scene, 2 the refused one
        int steps;                // taken before the frame (-1: until done)
        bool askedAgain = false;  // loadScene once more after the first step
        std::vector<std::string> expected;
    } cases[] = {
        {"opened by the frame", 1, 0, false, opened},  {"in steps to the end", 1, -1, false, opened},
        {"a frame comes midway", 1, 2, false, opened}, {"asked again midway", 1, -1, true, opened},
        {"refused in steps", 2, -1, false, refused},   {"refused by the frame", 2, 1, false, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> log;
        Journal::log = &log;
        engine::World world;
        world.setSceneSource(std::make_shared<engine::SceneLibrary>(
            types(), assets,
            std::vector<std::string>{"Scenes/Boot.json", "Scenes/Test.json", "Scenes/Bad.json"}));
        world.loadSceneNow(0);
        world.frame(0.02);
        // The first scene has logged its own create, enable, start and update by now; only what
        // follows belongs to the case.
        log.clear();
        // A deadline already passed: one object a step.
        ASSERT_TRUE(world.loadScene(c.scene));
        int taken = 0;
        engine::LogCapture errors;
        // With steps at -1 the loop ends only when the world says nothing is left; with 0 it is
        // skipped and the frame does the whole opening.
        while (c.steps < 0 || taken < c.steps) {
            const bool more = world.applyPendingSceneInSteps(0);
            ++taken;
            if (c.askedAgain && taken == 1) world.loadScene(c.scene);
            // Leaves before the checks below, since they hold only while steps remain: after the
            // last one the new scene may be open and its index changed.
            if (!more) break;
            EXPECT_EQ(world.sceneIndex(), 0) << "step " << taken;
            EXPECT_TRUE(log.empty()) << "step " << taken;
        }
        if (c.steps < 0 && c.scene == 1) {
            // Scene 1 has three entries, so one step for the text and three for objects make 4.
            // Asking again after the first step discards that step's work: 1 + 4 = 5.
            EXPECT_EQ(taken, c.askedAgain ? 5 : 4) << "the text, then an object a step";
        }
        world.frame(0.02);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(world.sceneIndex(), c.scene == 1 ? 1 : 0);
        EXPECT_EQ(errors.contains("scene 2 was not opened"), c.scene == 2);
        // Holds for the refused scene too: a failed request is dropped and not tried again in the
        // next frame.
        EXPECT_FALSE(world.sceneLoadPending());
    }
    Journal::log = nullptr;
}

}  // namespace
}  // namespace scenetest
