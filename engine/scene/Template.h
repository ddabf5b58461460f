#pragma once
// Object templates: a tree of objects read from a template file ("Templates/Passenger"), kept
// detached from every world, and copied into a world on demand (engine/scene/Instantiate.h).
//
// Templates are assets: registerTemplateLoader (engine/scene/SceneLoader.h) lets Assets load them,
// so a field of type std::shared_ptr<const engine::Template> names one by its content path.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Template {
  public:
    // The template's objects by their ids in its file, in file order; objects of a template
    // instance inside it are listed as "<instanceId>/<innerId>".
    using Ids = std::vector<std::pair<std::string, const Object*>>;

    Template(std::string path, std::shared_ptr<Object> root)
        : path_(std::move(path)), root_(std::move(root)) {}
    Template(std::string path, std::shared_ptr<Object> root, Ids ids)
        : path_(std::move(path)), root_(std::move(root)), ids_(std::move(ids)) {}

    const std::string& path() const { return path_; }
    // The template's own object tree. Never live: do not change it.
    const Object& root() const { return *root_; }

    const Ids& ids() const { return ids_; }
    // An object by its id in the template file; "" is the root. nullptr when there is none.
    const Object* find(std::string_view id) const {
        if (id.empty()) return root_.get();
        for (const auto& [name, object] : ids_)
            if (name == id) return object;
        return nullptr;
    }

  private:
    std::string path_;
    std::shared_ptr<Object> root_;
    Ids ids_;
};

}  // namespace engine
