// Every kind of broken scene or template file is refused with one SceneError that names the file,
// the object and the field.

#include <map>

#include "SceneTestKit.h"
#include "engine/core/World.h"
#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneLibrary.h"

namespace scenetest {
namespace {

// One broken scene with the place and text of the error it must cause. The rows fill it by
// position, so the order of the fields is the order of the values in each row.
struct BadFile {
    // Becomes the name of the row's test once other characters are replaced by underscores. It
    // must stay unique after that replacement, because GoogleTest refuses two parameters with the
    // same name.
    const char* label;
    std::string scene;                         // Scenes/Test.json
    // Maps a path inside the content folder to the text written there; empty when the scene needs
    // no template.
    std::map<std::string, std::string> files;  // other files of the content folder
    // Differs from the scene when the fault lies in a template: a T.json with two roots is blamed
    // on T.json, although the scene was the file being read.
    std::string file = "Scenes/Test.json";     // where the fault is
    // The id of the object, "objects[0]" where it has no usable id, or a path such as "p/body" for
    // an object inside a template instance. Empty when the file as a whole is at fault.
    std::string object;
    // A key of the object such as "parent", or a field of a component such as "speed". Empty when
    // no single field is to blame, as for a duplicate id.
    std::string field;
    // Searched for anywhere in the message, so a row can quote just the words that tell its fault
    // from the others.
    std::string problem;  // a part of the message
};

// As a scene this would be fine, since a scene may have several roots; it is a fault only when the
// text is used as a template.
const std::string kTwoRoots = R"({"objects": [{"id": "a"}, {"id": "b"}]})";

// One line per kind of fault: {label, scene, other files, file, object, field, part of the message}.
// clang-format off
std::vector<BadFile> badFiles() {
    // List items in messages count from 0, so the 3 in ["a", 3] is "item 1", while "a#2" counts
    // from 1 and asks for the second component. The cycle row follows parents upward: a's parent
    // is c, c's is b and b's is a, hence "a" -> "c" -> "b" -> "a". A template can also use itself
    // through a field: A.json holds an instance of B.json, whose Probe names A in "spawn". A
    // required field left empty by a template is blamed on the scene that uses it, at "p/body".
    return {
        // ---- the file itself
        {"bad JSON", "{\"objects\": [\n  {\"id\": \"a\",}\n]}", {}, "Scenes/Test.json", "", "",
         "bad JSON: syntax error"},
        {"a key twice", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"count": 1, "count": 2}}]}]})",
         {}, "Scenes/Test.json", "", "", "the key \"count\" appears twice in one object (in objects[0].components[0].fields)"},
        {"not a JSON object", "[1, 2]", {}, "Scenes/Test.json", "", "", "a scene file is a JSON object"},
        {"unknown top-level key", R"({"objects": [], "version": 2})", {}, "Scenes/Test.json", "", "",
         "unknown key \"version\" in the top level of the file"},
        {"no objects", R"({})", {}, "Scenes/Test.json", "", "", "the file has no \"objects\" list"},
        // ---- objects
        {"an object without id", R"({"objects": [{"name": "x"}]})", {}, "Scenes/Test.json", "objects[0]", "",
         "the object has no \"id\""},
        {"an id with a slash", R"({"objects": [{"id": "a/b"}]})", {}, "Scenes/Test.json", "objects[0]", "id",
         "contains '/' or '#'"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {}, "Scenes/Test.json", "a", "",
         "the id \"a\" is used by two objects"},
        {"unknown object key", R"({"objects": [{"id": "a", "postion": [1, 2]}]})", {}, "Scenes/Test.json", "a", "",
         "unknown key \"postion\" in an object"},
        {"wrong placement type", R"({"objects": [{"id": "a", "position": "left"}]})", {}, "Scenes/Test.json", "a",
         "position", "expected [x, y] or [x, y, z], found \"left\""},
        {"wrong activation type", R"({"objects": [{"id": "a", "active": 1}]})", {}, "Scenes/Test.json", "a", "active",
         "expected true or false"},
        {"overrides without a template", R"({"objects": [{"id": "a", "overrides": []}]})", {}, "Scenes/Test.json", "a",
         "", "\"overrides\" belong to a template instance"},
        // ---- components and fields
        {"unknown component type", R"({"objects": [{"id": "a", "components": [{"type": "probe"}]}]})", {},
         "Scenes/Test.json", "a", "type", "unknown component type \"probe\" (did you mean \"Probe\"?)"},
        {"unknown component key", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "field": {}}]}]})", {},
         "Scenes/Test.json", "a", "", "unknown key \"field\" in a component"},
        {"unknown field", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"sped": 2}}]}]})", {},
         "Scenes/Test.json", "a", "sped", "unknown field \"sped\"; Probe has count, speed, flag"},
        {"wrong value type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})",
         {}, "Scenes/Test.json", "a", "speed", "expected a number, found \"fast\""},
        {"fraction for a whole number", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"count": 2.5}}]}]})",
         {}, "Scenes/Test.json", "a", "count", "expected a whole number"},
        {"number beyond 32 bits", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"count": 18446744073709551615}}]}]})",
         {}, "Scenes/Test.json", "a", "count", "does not fit in a 32-bit integer"},
        {"unknown enum name", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"mood": "sad"}}]}]})",
         {}, "Scenes/Test.json", "a", "mood", "one of \"calm\" \"angry\""},
        {"enum number with no name", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"mood": 5}}]}]})",
         {}, "Scenes/Test.json", "a", "mood", "one of \"calm\" \"angry\", found 5"},
        {"bad list item", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"stops": ["a", 3]}}]}]})",
         {}, "Scenes/Test.json", "a", "stops", "item 1: expected the id of an object"},
        // ---- references
        {"dangling object reference", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"target": "b"}}]}]})",
         {}, "Scenes/Test.json", "a", "target", "no object in this file has the id \"b\""},
        {"object without the component",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"partner": "b"}}]}, {"id": "b"}]})", {},
         "Scenes/Test.json", "a", "partner", "the object \"b\" has no Probe"},
        {"base type without a match",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"shape": "a"}}]}]})", {},
         "Scenes/Test.json", "a", "shape", "the object \"a\" has no scenetest::Shape"},
        {"second component missing",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"partner": "a#2"}}]}]})", {},
         "Scenes/Test.json", "a", "partner", "the object \"a\" has 1 Probe, so there is no 2nd one"},
        {"component index on an object reference",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"target": "a#1"}}]}]})", {},
         "Scenes/Test.json", "a", "target", "picks a component, but this field refers to an object"},
        {"missing object inside an instance",
         R"({"objects": [{"id": "p", "template": "T"}, {"id": "a", "components": [{"type": "Probe", "fields": {"target": "p/nose"}}]}]})",
         {{"T.json", R"({"objects": [{"id": "root"}]})"}}, "Scenes/Test.json", "a", "target",
         "the template instance \"p\" has no object \"nose\""},
        // ---- rules declared with the fields
        {"a required reference left out", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"stops": ["a"]}}]}]})",
         {}, "Scenes/Test.json", "a", "target", "the field is required, and the file leaves it empty"},
        {"a required reference set to null", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"target": null, "stops": ["a"]}}]}]})",
         {}, "Scenes/Test.json", "a", "target", "the field is required"},
        {"a required list left empty", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"target": "a", "stops": []}}]}]})",
         {}, "Scenes/Test.json", "a", "stops", "the field is required"},
        {"a required field empty inside an instance", R"({"objects": [{"id": "p", "template": "T"}]})",
         {{"T.json", R"({"objects": [{"id": "root"}, {"id": "body", "parent": "root", "components": [{"type": "Needy", "fields": {"stops": ["root"]}}]}]})"}},
         "Scenes/Test.json", "p/body", "target", "the field is required"},
        {"a fraction above 1", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"target": "a", "stops": ["a"], "fraction": 1.5}}]}]})",
         {}, "Scenes/Test.json", "a", "fraction", "1.5 is out of range: the value must be within 0..1"},
        {"a negative mass", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"target": "a", "stops": ["a"], "mass": -2}}]}]})",
         {}, "Scenes/Test.json", "a", "mass", "-2 is out of range: the value must be at least 0"},
        {"a list item out of range", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {"target": "a", "stops": ["a"], "rates": [1, -0.5]}}]}]})",
         {}, "Scenes/Test.json", "a", "rates", "-0.5 is out of range"},
        // ---- parents
        {"unknown parent", R"({"objects": [{"id": "a", "parent": "b"}]})", {}, "Scenes/Test.json", "a", "parent",
         "no object in this file has the id \"b\""},
        {"own parent", R"({"objects": [{"id": "a", "parent": "a"}]})", {}, "Scenes/Test.json", "a", "parent",
         "an object cannot be its own parent"},
        {"parent cycle", R"({"objects": [{"id": "a", "parent": "c"}, {"id": "b", "parent": "a"}, {"id": "c", "parent": "b"}]})",
         {}, "Scenes/Test.json", "a", "parent", "the parents form a cycle: \"a\" -> \"c\" -> \"b\" -> \"a\""},
        {"cycle through an instance", R"({"objects": [{"id": "p", "template": "T", "parent": "p/child"}]})",
         {{"T.json", R"({"objects": [{"id": "root"}, {"id": "child", "parent": "root"}]})"}}, "Scenes/Test.json", "p",
         "parent", "the parents form a cycle"},
        {"a child that survives scene loads", R"({"objects": [{"id": "a"}, {"id": "b", "parent": "a", "surviveSceneLoad": true}]})",
         {}, "Scenes/Test.json", "b", "surviveSceneLoad", "only a root object can survive a scene load"},
        // ---- assets and templates
        {"missing asset", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"spawn": "Templates/Nope"}}]}]})",
         {}, "Scenes/Test.json", "a", "spawn", "asset 'Templates/Nope' was not found"},
        {"asset outside the content folder",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"spawn": "../secret"}}]}]})", {},
         "Scenes/Test.json", "a", "spawn", "leaves the content folder"},
        {"missing template", R"({"objects": [{"id": "p", "template": "Templates/Nope"}]})", {}, "Scenes/Test.json", "p",
         "template", "asset 'Templates/Nope' was not found"},
        {"template with two roots", R"({"objects": [{"id": "p", "template": "T"}]})", {{"T.json", kTwoRoots}}, "T.json", "",
         "", "a template file needs exactly one object without a parent (its root); this one has 2: \"a\", \"b\""},
        {"template with no root", R"({"objects": [{"id": "p", "template": "T"}]})", {{"T.json", R"({"objects": []})"}},
         "T.json", "", "", "this one has none"},
        {"template that uses itself", R"({"objects": [{"id": "p", "template": "A"}]})",
         {{"A.json", R"({"objects": [{"id": "r", "template": "B"}]})"},
          {"B.json", R"({"objects": [{"id": "r", "components": [{"type": "Probe", "fields": {"spawn": "A"}}]}]})"}},
         "A.json", "", "", "the template uses itself: A.json -> B.json -> A.json"},
        {"fault inside a template", R"({"objects": [{"id": "p", "template": "T"}]})",
         {{"T.json", R"({"objects": [{"id": "root", "components": [{"type": "Line", "fields": {"width": true}}]}]})"}},
         "T.json", "root", "width", "expected a number, found true; used by Scenes/Test.json: object \"p\", field \"template\""},
        {"override of an unknown object", R"({"objects": [{"id": "p", "template": "T", "overrides": [{"object": "tail", "type": "Probe"}]}]})",
         {{"T.json", R"({"objects": [{"id": "root"}]})"}}, "Scenes/Test.json", "p", "object",
         "the template T has no object \"tail\"; its objects are \"root\""},
        {"override of a missing component", R"({"objects": [{"id": "p", "template": "T", "overrides": [{"object": "", "type": "Probe"}]}]})",
         {{"T.json", R"({"objects": [{"id": "root"}]})"}}, "Scenes/Test.json", "p", "", "the object \"p\" has no Probe"},
        {"override of an unknown field",
         R"({"objects": [{"id": "p", "template": "T", "overrides": [{"type": "Probe", "fields": {"size": 2}}]}]})",
         {{"T.json", R"({"objects": [{"id": "root", "components": [{"type": "Probe"}]}]})"}}, "Scenes/Test.json", "p",
         "size", "unknown field \"size\""},
        {"a field overridden twice",
         R"({"objects": [{"id": "p", "template": "T", "overrides": [{"type": "Probe", "fields": {"stops": ["p"]}}, {"type": "Probe", "fields": {"stops": []}}]}]})",
         {{"T.json", R"({"objects": [{"id": "root", "components": [{"type": "Probe"}]}]})"}}, "Scenes/Test.json", "p",
         "stops", "the field is overridden twice for this component"},
        // ---- bindings
        {"binding to an unknown type",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Countr", "method": "Add", "arg": 1}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "item 0: binding Countr.Add: unknown component type \"Countr\""},
        {"binding to an unknown operation",
         R"({"objects": [{"id": "a", "components": [{"type": "Counter"}, {"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "Ad", "arg": 1}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "Counter has no operation \"Ad\"; its operations are Add, SetOn"},
        {"binding argument of the wrong kind",
         R"({"objects": [{"id": "a", "components": [{"type": "Counter"}, {"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "SetOn", "arg": 1}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "binding Counter.SetOn: the operation takes true or false as \"arg\", found 1"},
        {"binding without its argument",
         R"({"objects": [{"id": "a", "components": [{"type": "Counter"}, {"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "Add"}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "binding Counter.Add: the operation takes a whole number as \"arg\", and the binding gives none"},
        {"binding argument for no argument",
         R"({"objects": [{"id": "a", "components": [{"type": "Counter"}, {"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "Reset", "arg": "x"}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "binding Counter.Reset: the operation takes no argument"},
        {"binding to an object without the type",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "Reset"}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "the object \"a\" has no Counter"},
        {"unknown binding key",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"onPress": [{"target": "a", "type": "Counter", "method": "Reset", "args": 1}]}}]}]})",
         {}, "Scenes/Test.json", "a", "onPress", "unknown key \"args\" in a binding"},
    };
}
// clang-format on

class SceneErrors : public SceneFixture, public ::testing::WithParamInterface<BadFile> {};

// Runs once per row. The error is checked twice, first through the parts of its place and then
// through the text, so that both tell the same story.
TEST_P(SceneErrors, AreRefusedWithOneMessageNamingFileObjectAndField) {
    const BadFile& bad = GetParam();
    // The templates must exist before the scene is read, because reading the scene is what loads
    // them. Without them each template row would report a missing asset and not its own fault.
    for (const auto& [path, text] : bad.files) content.write(path, text);
    try {
        readScene(bad.scene);
        // Reached only when nothing was thrown. Any exception other than SceneError is not caught
        // below and fails the test as well.
        FAIL() << "the file was accepted";
    } catch (const engine::SceneError& e) {
        const std::string message = e.what();
        EXPECT_EQ(e.place().file, bad.file) << message;
        // Equality also covers the empty case: a row without an object demands that the error
        // names none.
        EXPECT_EQ(e.place().object, bad.object) << message;
        EXPECT_EQ(e.place().field, bad.field) << message;
        EXPECT_NE(message.find(bad.problem), std::string::npos) << message;
        // The message itself carries the same names.
        EXPECT_EQ(message.rfind(bad.file, 0), 0u) << message;
        // Skipped for faults of the whole file, whose message has no object part to look for.
        if (!bad.object.empty()) {
            EXPECT_NE(message.find("object \"" + bad.object + "\""), std::string::npos) << message;
        }
        // For a fault inside a template the message goes on with the place that uses it, so it can
        // hold two fields: "width" from T.json and "template" from the scene. The check of place()
        // above settles which of them is at fault.
        if (!bad.field.empty()) {
            EXPECT_NE(message.find("field \"" + bad.field + "\""), std::string::npos) << message;
        }
    }
}

// Turns each row into a test of its own, so one failing row does not hide the others and a single
// row can be run by its name.
INSTANTIATE_TEST_SUITE_P(EveryKind, SceneErrors, ::testing::ValuesIn(badFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so "a
                             // key twice" becomes "a_key_twice".
                             std::string name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values, which a plain char may hold.
                             for (char c : std::string(info.param.label))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Covers the two forms of message: broken JSON is placed by line and column, while a wrong value
// in well-formed JSON is placed by object, component and field.
TEST_F(SceneFixture, MessagesReadAsOneLineWithLineAndColumnForBadJson) {
    // The parser stops at the brace after the trailing comma. On the second line two spaces, the
    // opening brace, "id", the colon, a space, "a" and the comma fill columns 1 to 13, so that
    // brace is at column 14.
    content.write("Scenes/Test.json", "{\"objects\": [\n  {\"id\": \"a\",}\n]}");
    try {
        // The name is given without its extension, yet the message below must show the full
        // Scenes/Test.json.
        loader.read("Scenes/Test");
        FAIL();
    } catch (const engine::SceneError& e) {
        EXPECT_EQ(e.place().line, 2);
        EXPECT_EQ(e.place().column, 14);
        // Only the start is compared; the rest of the sentence is the JSON library's own wording.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Scenes/Test.json:2:14: bad JSON: syntax error while parsing object key", 0),
                  0u)
            << e.what();
    }
    // The same path gets new text, so the second read has to look at the file again.
    content.write(
        "Scenes/Test.json",
        R"({"objects": [{"id": "car", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})");
    try {
        loader.read("Scenes/Test.json");
        FAIL();
    } catch (const engine::SceneError& e) {
        // Here the whole text is fixed, including the component's name, which the table of bad
        // files does not check as a part of its own. A change to the wording or the order of the
        // parts has to be made here too.
        EXPECT_STREQ(e.what(),
                     "Scenes/Test.json: object \"car\", component Probe, field \"speed\": expected a number, "
                     "found \"fast\"");
    }
}

// A value nested tens of thousands deep would overflow the stack in the library's printing (the
// error messages quote values) and copying; it is refused while it is read, whichever file holds it.
TEST_F(SceneFixture, NestingBeyondAnyContentFileIsRefusedNamingTheFile) {
    // Gives exactly "depth" levels with nothing inside: nested(2) is "[[]]".
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string deep = nested(50000);
    // The name of the file serves twice, as the path to write and as the file that the error must
    // blame.
    struct Case {
        const char* label;
        std::string file;  // the file that holds the deep value
        std::string text;
    };
    // The deep value sits in a component's field, then makes up the whole file, then hides in a
    // template that the scene only refers to. The order matters, since the cases share one content
    // folder.
    const Case cases[] = {
        {"a field value", "Scenes/Test.json",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"speed": )" + deep +
             "}}]}]}"},
        {"a whole scene file", "Scenes/Test.json", deep},
        {"a template", "T.json", R"({"objects": [{"id": "r", "name": )" + deep + "}]}"},
    };
    for (const auto& c : cases) {
        content.write(c.file, c.text);
        // Without this the scene would still hold the deep text of the case before, and the error
        // would name Scenes/Test.json in place of T.json.
        if (c.file != "Scenes/Test.json")
            content.write("Scenes/Test.json", R"({"objects": [{"id": "p", "template": "T"}]})");
        try {
            loader.read("Scenes/Test.json");
            // Does not leave the loop, so the remaining cases are still tried.
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const engine::SceneError& e) {
            // In the template case reading starts at the scene, but the error must name T.json,
            // where the deep value is.
            EXPECT_EQ(e.place().file, c.file) << c.label;
            EXPECT_NE(std::string(e.what()).find("bad JSON: values are nested more than 64 levels deep"),
                      std::string::npos)
                << c.label << ": " << e.what();
        }
    }
    // The build list is read at start-up.
    content.write("build.json", R"({"scenes": )" + deep + "}");
    try {
        // Takes no path: the list is read from build.json in the content folder, so the text
        // written above is what it meets.
        engine::SceneLibrary::fromBuildList(types(), assets);
        ADD_FAILURE() << "the build list was accepted";
    } catch (const engine::SceneError& e) {
        // Unlike a syntax error, this message has no line or column between the file name and the
        // problem.
        EXPECT_EQ(std::string(e.what()).rfind("build.json: bad JSON: values are nested more than 64", 0), 0u)
            << e.what();
    }
    // The limit itself is a depth that a file may reach.
    EXPECT_NO_THROW(engine::parseJsonDocument(nested(engine::kMaxJsonNesting), "limit.json"));
    // One level beyond the limit is enough to be refused. These two calls follow the constant,
    // while the expected messages above spell out 64.
    EXPECT_THROW(engine::parseJsonDocument(nested(engine::kMaxJsonNesting + 1), "limit.json"),
                 engine::SceneError);
}

// A template may leave a required field to the scene that uses it: it is the scene that runs. A
// template copied at run time keeps its own, and the empty reference stops the game when used.
TEST_F(SceneFixture, ATemplateMayLeaveARequiredFieldToTheSceneThatUsesIt) {
    // The root's Needy has its "stops" but no "target", which is required as well, so this
    // component is incomplete until a scene fills it in.
    content.write(
        "T.json",
        R"({"objects": [{"id": "root", "components": [{"type": "Needy", "fields": {"stops": ["root"]}}]}]})");
    // The override names no "object", so it applies to the root of the instance, and "goal" is
    // looked up among the scene's own ids. Only "target" is given: the "stops" must survive from
    // the template, or the scene would be refused for an empty required list.
    const auto scene = readScene(R"({"objects": [{"id": "goal"},
        {"id": "p", "template": "T", "overrides": [{"type": "Needy", "fields": {"target": "goal"}}]}]})");
    // The id "p" of the instance leads to the root of the copied template, and its reference must
    // be the scene's own "goal" object.
    EXPECT_EQ(the<Needy>(scene, "p").target.get(), scene.find("goal"));
}

// A file that is not there raises the same SceneError as a broken one, so a caller needs to catch
// only one type.
TEST_F(SceneFixture, AMissingSceneFileIsNamed) {
    try {
        loader.read("Scenes/Nowhere.json");
        FAIL();
    } catch (const engine::SceneError& e) {
        // The place carries the path as it was asked for, although there was no file to read.
        EXPECT_EQ(e.place().file, "Scenes/Nowhere.json");
        EXPECT_NE(std::string(e.what()).find("was not found"), std::string::npos) << e.what();
    }
}

// A refused scene never reaches the world: the open scene stays, and nothing of the new one ran.
TEST_F(SceneFixture, NothingOfARefusedSceneRuns) {
    // Collects the events of all Journals in the order they happen, which makes it visible if any
    // component of the refused scene ran.
    std::vector<std::string> log;
    // The pointer is shared and aims at a local vector, so it has to be cleared before the test
    // ends.
    Journal::log = &log;
    content.write(
        "Scenes/Good.json",
        R"({"objects": [{"id": "g", "components": [{"type": "Journal", "fields": {"label": "good"}}]}]})");
    // The faulty object "c" comes after the sound object "b". Were objects put into the world
    // while the file is being read, "b" would already have logged "bad:create" by the time the
    // fault in "c" was found.
    content.write("Scenes/Bad.json", R"({"objects": [
        {"id": "b", "components": [{"type": "Journal", "fields": {"label": "bad"}}]},
        {"id": "c", "components": [{"type": "Probe", "fields": {"target": "nobody"}}]}]})");
    engine::World world;
    // Scenes are loaded by their position in this list, so 0 is the good one and 1 the bad one.
    // Listing a broken scene is no error yet; it is refused when it is loaded.
    world.setSceneSource(std::make_shared<engine::SceneLibrary>(
        types(), assets, std::vector<std::string>{"Scenes/Good.json", "Scenes/Bad.json"}));
    // A sound scene must be open first, or there would be nothing to show that the refused load
    // leaves it alone.
    world.loadSceneNow(0);
    EXPECT_THROW(world.loadSceneNow(1), engine::SceneError);
    // Runs after the refusal on purpose: anything of the bad scene still waiting to start would
    // show up now, and the good scene proves that it is still running.
    world.frame(0.02);
    // The index must not have moved on to the scene that failed to load.
    EXPECT_EQ(world.sceneIndex(), 0);
    // The one object is "g"; neither "b" nor "c" was added, and "g" was not taken away.
    EXPECT_EQ(world.objectCount(), 1u);
    // Each event of the good scene appears once and nothing else does, so it was neither disabled
    // nor loaded again, and nothing labelled "bad" ran.
    EXPECT_EQ(log, (std::vector<std::string>{"good:create", "good:enable", "good:start", "good:update"}));
    // Cleared while the world still exists, so nothing its teardown or a later test logs can reach
    // the vector after it is gone.
    Journal::log = nullptr;
}

}  // namespace
}  // namespace scenetest
