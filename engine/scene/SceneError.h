#pragma once
// The one error a scene, template or build-list file is refused with. Its message names the file
// and, where they apply, the object, the component and the field:
//
//   Scenes/Level1.json: object "car", component PlayerController, field "maxSpeed": expected a number,
//   found "fast"
//   Scenes/Level1.json:12:5: bad JSON: syntax error while parsing object key - unexpected '}'
//
// A fault inside a template names the template's file, followed by where it was used:
//
//   Templates/Car.json: object "body", ...: ...; used by Scenes/Level1.json: object "p1", field "template"

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class SceneError : public std::runtime_error {
  public:
    // Where a fault is. Empty parts are left out of the message.
    struct Place {
        std::string file;       // content path of the file
        std::string object;     // the object's id ("p1/body" inside an instance), or "objects[3]" without one
        std::string component;  // "PlayerController"; "#2" while its type is unknown; "override of Pasanger"
        std::string field;      // a field of the component, or a key of the object ("position")
        int line = 0;           // 1-based, for bad JSON only
        int column = 0;

        std::string describe() const;
    };

    SceneError(Place place, std::string problem, std::vector<Place> usedBy = {});

    const Place& place() const { return place_; }
    const std::string& problem() const { return problem_; }
    // The files that used the faulty one (a scene using a template), innermost first.
    const std::vector<Place>& usedBy() const { return usedBy_; }

    // The same fault, seen from a file that used the faulty one.
    SceneError usedFrom(Place user) const;

  private:
    Place place_;
    std::string problem_;
    std::vector<Place> usedBy_;
};

}  // namespace engine
