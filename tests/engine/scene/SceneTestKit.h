/*
 * Supplies the component types, registry, temporary folder and fixture that scene tests load JSON
 * with. A test writes files through the fixture's content folder, the assets are rooted in that
 * folder, and the loader turns the files into objects. It finds each component class by the name
 * given in types(), and each field by the name its describe function registers. Journal is the one
 * type with state shared between tests, a static log pointer that a test sets before loading and
 * clears at its end.
 */
#pragma once
// Test-only component types for the scene tests, their registry, and a throw-away content folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/scene/Binding.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

namespace scenetest {

// Files write these by the names paired in EnumNames below, so a new value needs an entry there
// too.
enum class Mood { calm, angry };

}  // namespace scenetest

// Has to come before Probe, whose description uses Mood, and has to stand outside the namespace
// scenetest, which is why that namespace is closed and opened again.
template <>
struct engine::EnumNames<scenetest::Mood> {
    static const std::vector<std::pair<const char*, scenetest::Mood>>& names() {
        static const std::vector<std::pair<const char*, scenetest::Mood>> list{
            {"calm", scenetest::Mood::calm}, {"angry", scenetest::Mood::angry}};
        return list;
    }
};

namespace scenetest {

using engine::Binding;
using engine::Color;
using engine::Component;
using engine::Object;
using engine::Ref;
using engine::Template;
using engine::TypeBuilder;
using engine::Vec2;
using engine::Vec3;

// A base type that is not registered itself: fields of this type accept any registered shape.
class Shape : public Component {
  public:
    // Shape has no description of its own, so a file can set this only through a registered
    // derived type, as Circle does.
    float size = 1;  // world units
};

class Circle : public Shape {
  public:
    static void describe(TypeBuilder<Circle>& type) { type.field("size", &Circle::size); }
};

// One field of every kind a scene can set.
class Probe : public Component {
  public:
    // Tests rely on this default: a field the file leaves out must still read 7.
    int count = 7;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "unset";
    Vec2 direction{0, 1};
    Vec3 offset;
    Color tint;
    Mood mood = Mood::calm;
    Ref<Object> target;
    Ref<Probe> partner;
    Ref<Shape> shape;
    std::vector<Ref<Object>> stops;
    // Written in files as a template's path, such as "Templates/Spark"; empty if not set.
    std::shared_ptr<const Template> spawn;
    std::vector<Binding> onPress;

    // The strings are the keys used in scene files, and the check report must list exactly as many
    // fields as are registered here.
    static void describe(TypeBuilder<Probe>& type) {
        type.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("direction", &Probe::direction)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("mood", &Probe::mood)
            .field("target", &Probe::target)
            .field("partner", &Probe::partner)
            .field("shape", &Probe::shape)
            .field("stops", &Probe::stops)
            .field("spawn", &Probe::spawn)
            .field("onPress", &Probe::onPress);
    }
};

// Fields with rules: references the code uses without looking, and numbers with their ranges.
class Needy : public Component {
  public:
    Ref<Object> target;
    std::vector<Ref<Object>> stops;
    float fraction = 0.5f;
    float mass = 1;
    std::vector<float> rates;

    static void describe(TypeBuilder<Needy>& type) {
        // The rules belong to the registration and not to the members, so code that assigns a
        // member directly is not held to them. The defaults 0.5 and 1 lie within their ranges.
        type.field("target", &Needy::target, engine::required)
            .field("stops", &Needy::stops, engine::required)
            .field("fraction", &Needy::fraction, engine::between(0, 1))
            .field("mass", &Needy::mass, engine::atLeast(0))
            .field("rates", &Needy::rates, engine::atLeast(0));
    }
};

// The operations that bindings call, one per argument kind.
class Counter : public Component {
  public:
    int total = 0;
    bool on = false;
    float scale = 1;
    std::string said;
    int resets = 0;

    // Adds to the total instead of setting it, so repeated calls show: Add with 2 called twice
    // gives 4.
    void add(int n) { total += n; }
    void setOn(bool value) { on = value; }
    void setScale(float value) { scale = value; }
    void say(const std::string& text) { said = text; }
    // Counts its calls and leaves the other members alone, which makes a call without an argument
    // visible.
    void reset() { ++resets; }

    static void describe(TypeBuilder<Counter>& type) {
        // Bindings in files use the capitalised names, so "Add" reaches add.
        type.field("total", &Counter::total)
            .method("Add", &Counter::add)
            .method("SetOn", &Counter::setOn)
            .method("SetScale", &Counter::setScale)
            .method("Say", &Counter::say)
            .method("Reset", &Counter::reset);
    }
};

// A polyline: its points must survive copies exactly.
class Line : public Component {
  public:
    std::vector<Vec2> points;
    float width = 0.1f;  // world units
    Ref<Object> anchor;

    static void describe(TypeBuilder<Line>& type) {
        type.field("points", &Line::points).field("width", &Line::width).field("anchor", &Line::anchor);
    }
};

// Counts its moments, so a test can tell whether anything of a file ever ran.
class Journal : public Component {
  public:
    // Shared by all journals. It must be null, which turns logging off, or point to a vector that
    // is still alive.
    static inline std::vector<std::string>* log = nullptr;
    std::string label;

    static void describe(TypeBuilder<Journal>& type) { type.field("label", &Journal::label); }

  protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }

  private:
    void note(const char* moment) {
        // The label is read at the moment of the call, so an entry like "a:create" also shows that
        // fields were filled in before onCreate; otherwise it would be ":create".
        if (log) log->push_back(label + ":" + moment);
    }
};

// Built once, on the first call, and kept until the program ends, so the references and the
// pointer taken from it stay valid across tests.
inline const engine::TypeRegistry& types() {
    static const engine::TypeRegistry registry = [] {
        engine::TypeRegistry r;
        r.add<Probe>("Probe");
        r.add<Counter>("Counter");
        r.add<Line>("Line");
        r.add<Circle>("Circle");
        r.add<Journal>("Journal");
        r.add<Needy>("Needy");
        return r;
    }();
    return registry;
}

// A content folder of its own for each test, removed afterwards.
class TempContent {
  public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "moltrip-scene-XXXXXX").string();
        // mkdtemp creates the folder and replaces the six X characters in the string itself, so
        // pattern holds the real name only after this call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
    }
    ~TempContent() {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, since an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Creates any folders on the way and replaces a file that is already there, which lets a test
    // change a scene between two reads. Binary mode keeps line ends as given.
    void write(const std::string& path, const std::string& text) const {
        const auto file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// A content folder with its assets and a loader on them.
struct SceneFixture : ::testing::Test {
    // The order of these members matters: the assets need the folder's path and the loader needs
    // the assets. They are destroyed in reverse, so the folder goes last.
    TempContent content;
    engine::Assets assets{content.root()};
    engine::SceneLoader loader{types(), assets};

    SceneFixture() { engine::setCopyRegistry(&types()); }

    // Each call overwrites the same Scenes/Test.json, so a test that needs several scenes at once
    // has to write them under other names.
    engine::SceneContents readScene(const std::string& text) {
        content.write("Scenes/Test.json", text);
        return loader.read("Scenes/Test.json");
    }
    // Throws when the object or component is missing, so the test fails with the id in the message
    // instead of following a null pointer.
    template <class T>
    static T& the(const engine::SceneContents& scene, const std::string& id) {
        Object* object = scene.find(id);
        if (!object) throw std::runtime_error("no object " + id);
        T* component = object->getComponent<T>();
        if (!component) throw std::runtime_error("no such component on " + id);
        return *component;
    }
};

}  // namespace scenetest
