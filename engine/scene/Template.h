#pragma once
// Object templates: a tree of objects read from a template file ("Templates/Passenger"), kept
// detached from every world, and copied into a world on demand.

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Template {
public:
    Template(std::string path, std::shared_ptr<Object> root) : path_(std::move(path)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }
    // The template's own object tree. Never live: do not change it.
    const Object& root() const { return *root_; }

private:
    std::string path_;
    std::shared_ptr<Object> root_;
};

}  // namespace engine
