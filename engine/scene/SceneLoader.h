#pragma once
// Reads scene and template files (docs/scene-format.md) into detached object trees.
//
// A file is read in two phases: every object and component is built and its plain fields are read;
// then parents are attached and references to objects and components are resolved. Assets (and
// templates, which are assets) are loaded through Assets while the fields are read. Any fault
// refuses the whole file with one SceneError; the trees of a refused file are dropped before
// anything of them has run, and a file that was read has not run either: nothing is in a world
// until the caller adopts the roots.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The objects a file holds, detached from every world.
struct SceneContents {
    std::string file;                            // the content path, as messages name it
    std::vector<std::shared_ptr<Object>> roots;  // the objects without a parent, in file order
    // Every object by its id, in file order; objects of a template instance follow the instance
    // as "<instanceId>/<innerId>".
    std::vector<std::pair<std::string, Object*>> objects;

    Object* find(std::string_view id) const;
};

struct SceneReport;  // what SceneLoader::check finds: engine/scene/SceneReport.h

enum class FileKind {
    scene,         // any number of root objects
    templateFile,  // exactly one root object
};

class SceneLoader;

// A file read a piece at a time, so that a long one need not be read in one go (a browser opens a
// level across several short tasks, each handing the page back). The contents and the refusals are
// read()'s, which reads the same way to the end at once; nothing of the file is in a world until the
// caller adopts its roots.
class SceneReading {
  public:
    using Clock = std::chrono::steady_clock;
    // Throws SceneError when the path names no file.
    SceneReading(const SceneLoader& loader, std::string_view path, FileKind kind = FileKind::scene);
    ~SceneReading();
    SceneReading(const SceneReading&) = delete;
    SceneReading& operator=(const SceneReading&) = delete;

    // Reads on until the deadline: the file's text in the first call, then its objects (one at
    // least a call), then, in the call that finds none left, what joins them. True while there is
    // more; once false, contents() holds the file's objects. Throws SceneError as read() does.
    bool step(Clock::time_point deadline);
    SceneContents& contents();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

class SceneLoader {
  public:
    // Registers the Template loader with assets (registerTemplateLoader). The registry and the
    // assets must outlive the loader and every template loaded through it.
    SceneLoader(const TypeRegistry& registry, Assets& assets);

    // Reads the file at a content path ("Scenes/Level1.json"; ".json" may be left out).
    SceneContents read(std::string_view path, FileKind kind = FileKind::scene);
    // Reads a file's text; fileName names it in messages.
    SceneContents readText(std::string_view text, std::string fileName, FileKind kind = FileKind::scene);

    // Reads a file and lists every object, component and field value, without running anything
    // (engine/scene/SceneReport.h).
    SceneReport check(std::string_view path, FileKind kind = FileKind::scene);

    const TypeRegistry& registry() const { return registry_; }
    Assets& assets() const { return assets_; }

  private:
    const TypeRegistry& registry_;
    Assets& assets_;
};

// Lets assets load engine::Template from ".json" files read with this registry. Templates may
// use other templates; a template that uses itself, directly or through others, is refused.
void registerTemplateLoader(Assets& assets, const TypeRegistry& registry);

// Reads a scene file and brings its objects into the world at once, beside what is there
// (tests and tools). Returns its root objects, which the world owns. Throws SceneError and leaves
// the world untouched when the file is refused.
std::vector<Object*> loadSceneFile(World& world, const TypeRegistry& registry, Assets& assets,
                                   std::string_view path);

}  // namespace engine
