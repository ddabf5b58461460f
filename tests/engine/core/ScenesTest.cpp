/*
 * Tests how a World swaps scenes, how placements combine through parents, and how Assets turns
 * names into files. For scenes, Fixture joins a World to a source made of plain functions, and the
 * Tracked components in the built objects write their enabling and disabling to a shared journal,
 * which shows the order of a swap. loadScene() only asks for a scene and the next frame() performs
 * the change, while loadSceneNow() acts at once. The asset tests work on real files, folders and
 * links below the system's temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::Object;
using engine::World;

class Tracked : public Component {
  public:
    // The journal is borrowed and must outlive the component; with a null one, nothing is noted.
    explicit Tracked(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }

  private:
    void note(const char* what) {
        if (journal_) journal_->push_back(object().name() + ":" + what);
    }
    std::vector<std::string>* journal_;
};

// Scenes built by plain functions, so that the world's side of loading is tested alone.
class FunctionScenes : public engine::SceneSource {
  public:
    std::vector<std::function<std::vector<std::shared_ptr<Object>>()>> scenes;
    int sceneCount() const override { return static_cast<int>(scenes.size()); }
    std::vector<std::shared_ptr<Object>> buildScene(int index) override {
        return scenes.at(static_cast<std::size_t>(index))();
    }
};

std::shared_ptr<Object> tracked(const std::string& name, std::vector<std::string>* journal) {
    auto o = std::make_shared<Object>(name);
    o->addComponent<Tracked>(journal);
    return o;
}

// The journal is declared before the world and so is destroyed after it: a component that notes
// something while the world is torn down still has a vector to write to.
struct Fixture {
    std::vector<std::string> journal;
    World world;
    std::shared_ptr<FunctionScenes> scenes = std::make_shared<FunctionScenes>();
    Fixture() {
        // The scene functions capture this, so a Fixture must stay where it was constructed; a
        // copy's functions would still write to the first one's journal.
        scenes->scenes.push_back([this] {
            return std::vector{tracked("boot", &journal), tracked("keeper", &journal)};
        });
        scenes->scenes.push_back([this] { return std::vector{tracked("level", &journal)}; });
        // The return type has to be spelled out: a body that only throws would be deduced as void
        // and would not fit the std::function.
        scenes->scenes.push_back(
            []() -> std::vector<std::shared_ptr<Object>> { throw std::runtime_error("broken.json: bad"); });
        world.setSceneSource(scenes);
    }
};

TEST(Scenes, LoadingReplacesTheOpenSceneAtTheNextFrameAndKeepsMarkedObjects) {
    Fixture f;
    f.world.loadSceneNow(0);
    f.world.findByName("keeper")->setSurvivesSceneLoad(true);
    // Drops the entries from opening scene 0, so that the comparison below sees the swap alone.
    f.journal.clear();

    ASSERT_TRUE(f.world.loadScene(1));
    EXPECT_NE(f.world.findByName("boot"), nullptr) << "nothing changes before the next frame";
    f.world.frame(0.02);
    // The old scene is disabled before the new one is enabled. The keeper has no entry, as it is
    // neither disabled nor enabled again.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"boot:disable", "level:enable"}));
    EXPECT_EQ(f.world.findByName("boot"), nullptr);
    EXPECT_NE(f.world.findByName("keeper"), nullptr);
    EXPECT_EQ(f.world.sceneIndex(), 1);
}

TEST(Scenes, AnIndexWithNoSceneOrASceneThatFailsToBuildIsAnErrorAndChangesNothing) {
    Fixture f;
    f.world.loadSceneNow(1);
    engine::LogCapture log;
    EXPECT_FALSE(f.world.loadScene(7));
    EXPECT_FALSE(f.world.loadScene(-1));
    EXPECT_TRUE(log.contains("no scene with build index 7"));

    // Index 2 does exist, so the request is accepted; the failure appears only when the frame
    // builds the scene, and must then leave the open one in place.
    ASSERT_TRUE(f.world.loadScene(2));
    f.world.frame(0.02);
    EXPECT_TRUE(log.contains("broken.json: bad"));
    EXPECT_NE(f.world.findByName("level"), nullptr) << "the open scene stays";
    EXPECT_EQ(f.world.sceneIndex(), 1);
}

TEST(Placement, WorldAndLocalPlacementComposeThroughParents) {
    World world;
    Object& parent = world.createObject("parent");
    parent.setLocalPlacement({{10, 0, 0}, 90, {2, 2}});
    Object& child = world.createObject("child", &parent);
    child.setLocalPosition({1, 0, 0});
    const auto p = child.worldPlacement();
    // The parent's scale, rotation and position apply in that order: (1, 0) becomes (2, 0), a
    // quarter turn makes it (0, 2), and adding (10, 0) gives (10, 2).
    EXPECT_NEAR(p.position.x, 10, 1e-4);
    EXPECT_NEAR(p.position.y, 2, 1e-4) << "rotated a quarter turn and scaled by 2";
    EXPECT_FLOAT_EQ(p.rotation, 90);

    Object& other = world.createObject("other");
    other.setPosition({3, 4, 0});
    other.setParent(&parent);  // keeps its world placement
    EXPECT_NEAR(other.position().x, 3, 1e-4);
    EXPECT_NEAR(other.position().y, 4, 1e-4);
    other.setParent(nullptr);
    EXPECT_NEAR(other.position().y, 4, 1e-4);
    // The roots are parent and other, which came back when its parent was cleared; child still
    // hangs below parent.
    EXPECT_EQ(world.roots().size(), 2u);
}

TEST(Assets, PathsThatLeaveTheContentFolderAreRefused) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "moltrip-assets-test" / "content";
    fs::create_directories(root / "Cars");
    std::ofstream(root / "Cars" / "0.json") << "{}";
    // This file really exists beside the content folder, so a refusal below cannot be put down to
    // a missing file.
    std::ofstream(root.parent_path() / "secret.json") << "{}";
    engine::Assets assets(root);

    // Links are followed only as far as the content folder: one inside it may lead anywhere inside.
    std::error_code ignored;
    // The folder has a fixed name and outlives the test, and creating a link fails where one
    // already exists, so links from an earlier run go first. Removing a link leaves its target
    // alone.
    fs::remove(root / "Cars" / "outside.json", ignored);
    fs::remove(root / "Cars" / "inside.json", ignored);
    fs::remove(root / "Linked", ignored);
    fs::create_symlink(root.parent_path() / "secret.json", root / "Cars" / "outside.json");
    // A relative target is read from the link's own folder, so this leads to Cars/0.json.
    fs::create_symlink("0.json", root / "Cars" / "inside.json");
    // Leads to the folder above the content: Linked/content/Cars/0 goes out and comes back in, and
    // is accepted, while Linked/secret ends outside.
    fs::create_directory_symlink(root.parent_path(), root / "Linked");

    // The temporary folder may itself be reached through a link, so the expected path is put in
    // canonical form before comparing.
    const fs::path car = fs::weakly_canonical(root / "Cars" / "0.json");
    for (const char* good :
         {"Cars/0", "Cars/0.json", "Cars/./0", "Cars/../Cars/0", "Cars/inside", "Linked/content/Cars/0"})
        EXPECT_EQ(assets.resolve(good, ".json"), car) << good;
    for (const char* bad :
         {"../secret.json", "Cars/../../secret.json", "/etc/passwd", "", "Cars/outside", "Linked/secret"})
        EXPECT_THROW(assets.resolve(bad, ".json"), engine::AssetError) << bad;
    for (const char* missing : {"Cars", "Cars/0.json/x", "Cars/", "Nothing/0"})
        EXPECT_THROW(assets.resolve(missing, ".json"), engine::AssetError) << missing;
    try {
        assets.resolve("Cars/9", ".json");
        FAIL();
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Cars/9"), std::string::npos) << "a missing asset is named";
    }

    // A second folder (the tests' fixtures) is searched after the first, under the same rule.
    const fs::path fixtures = root.parent_path() / "fixtures";
    fs::create_directories(fixtures / "Cars");
    std::ofstream(fixtures / "Cars" / "0.json") << "{}";
    std::ofstream(fixtures / "Cars" / "7.json") << "{}";
    assets.addRoot(fixtures);
    // Both folders have a Cars/0 and the first one wins; Cars/7 exists only in the second.
    EXPECT_EQ(assets.resolve("Cars/0", ".json"), fs::weakly_canonical(root / "Cars" / "0.json"));
    EXPECT_EQ(assets.resolve("Cars/7", ".json"), fs::weakly_canonical(fixtures / "Cars" / "7.json"));
    // The file lies in a folder that was added, but the name climbs out of the content folder to
    // reach it, and that alone is refused.
    EXPECT_THROW(assets.resolve("../fixtures/Cars/7.json"), engine::AssetError);
}

}  // namespace

// Folders are listed once, when first used; what changes in them afterwards is still seen: a file
// made later is found, and one removed later is named when its asset is loaded.
TEST(Assets, FilesMadeOrRemovedAfterAFolderWasReadAreSeen) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path root =
        fs::temp_directory_path() / ("moltrip-assets-listing-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Notes");
    std::ofstream(root / "Notes" / "a.txt") << "a";
    std::ofstream(root / "Notes" / "gone.txt") << "gone";

    struct Note {
        std::string text;
    };
    engine::Assets assets(root);
    // The extension after the loader completes names given without one: "Notes/a" finds a.txt,
    // while "Notes/Later/c.txt" is taken as written.
    assets.setLoader<Note>(
        [](engine::Assets&, const fs::path& file, const std::string& path) {
            auto note = std::make_shared<Note>();
            if (!engine::readFileBytes(file, note->text))
                throw engine::AssetError("note '" + path + "' cannot be read");
            return std::shared_ptr<const Note>(note);
        },
        ".txt");
    EXPECT_EQ(assets.load<Note>("Notes/a")->text, "a");  // the folder is listed here

    // Three changes after the listing: a new file in a known folder, a file in a new folder, and a
    // listed file that disappears.
    std::ofstream(root / "Notes" / "b.txt") << "b";
    fs::create_directories(root / "Notes" / "Later");
    std::ofstream(root / "Notes" / "Later" / "c.txt") << "c";
    fs::remove(root / "Notes" / "gone.txt");
    EXPECT_EQ(assets.load<Note>("Notes/b")->text, "b");
    EXPECT_EQ(assets.load<Note>("Notes/Later/c.txt")->text, "c");
    try {
        assets.load<Note>("Notes/gone");
        FAIL() << "a removed file loaded";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Notes/gone"), std::string::npos) << e.what();
    }
    EXPECT_THROW(assets.load<Note>("Notes/never"), engine::AssetError);
    fs::remove_all(root);
}
