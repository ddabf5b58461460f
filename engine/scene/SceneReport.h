#pragma once
// What a scene or template file holds, read and not run, with every field's value in the file's
// notation: the level checker's view of a file (SceneLoader::check). Apart from SceneLoader.h, so
// that what opens scenes does not read the whole JSON library's header.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"

namespace engine {

// One value of a checked file, in the file's notation (references by id, assets by path).
struct FieldReport {
    std::string name;
    std::string type;      // "float", "Ref<Object>", ...
    nlohmann::json value;  // null for an empty reference; a field whose type cannot be shown is left out
};
struct ComponentReport {
    std::string type;
    bool enabled = true;
    const Component* component = nullptr;
    std::vector<FieldReport> fields;  // every field the type declares, set in the file or not
};
struct ObjectReport {
    std::string id;
    std::string parent;              // the parent's id; empty for a root
    const Object* object = nullptr;  // name, tag, activation and placement are read from here
    std::vector<ComponentReport> components;
};
// A file that was read and not run, for the level checker.
struct SceneReport {
    SceneContents contents;  // keeps the objects the reports point at
    std::vector<ObjectReport> objects;
};

// Lists what a file holds (SceneLoader::check does this for a path).
std::vector<ObjectReport> describeContents(const SceneContents& contents, const TypeRegistry& registry,
                                           const Assets& assets);

}  // namespace engine
