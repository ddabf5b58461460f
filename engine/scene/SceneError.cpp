/*
 * Composes a refused file's message from structured places and keeps the parts beside it, so that
 * a file using the faulty one can be added and the text composed again.
 */
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

std::string compose(const SceneError::Place& place, const std::string& problem,
                    const std::vector<SceneError::Place>& usedBy) {
    std::string text = place.describe() + ": " + problem;
    for (const auto& user : usedBy) text += "; used by " + user.describe();
    return text;
}

}  // namespace

std::string SceneError::Place::describe() const {
    std::string text = file.empty() ? std::string("(no file)") : file;
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
        text += ':';
        text += std::to_string(column);
    }
    std::string detail;
    auto add = [&detail](const std::string& part) {
        if (part.empty()) return;
        detail += detail.empty() ? " " : ", ";
        detail += part;
    };
    if (!object.empty()) add("object \"" + object + "\"");
    // An override's label already says what it is, so it goes in without "component" before it.
    if (!component.empty()) add(component.rfind("override", 0) == 0 ? component : "component " + component);
    if (!field.empty()) add("field \"" + field + "\"");
    if (!detail.empty()) text += ":" + detail;
    return text;
}

// The base is initialized first, so the message is composed before the members move the arguments
// away.
SceneError::SceneError(Place place, std::string problem, std::vector<Place> usedBy)
    : std::runtime_error(compose(place, problem, usedBy)),
      place_(std::move(place)),
      problem_(std::move(problem)),
      usedBy_(std::move(usedBy)) {}

// The original error stays as it was; the copy has user as the outermost place.
SceneError SceneError::usedFrom(Place user) const {
    std::vector<Place> chain = usedBy_;
    chain.push_back(std::move(user));
    return SceneError(place_, problem_, std::move(chain));
}

}  // namespace engine
