#pragma once
// The cars' pictures: car i is the template "Cars/<i>", whose root's sprite renderer holds
// the car as seen from above. The garage's buttons and the chosen-car displays take their pictures
// from there, so a car's look has one home.

#include <string>

namespace engine {
class Image;
class SpriteRenderer;
class World;
}  // namespace engine

namespace moltrip {

std::string carTemplatePath(int carIndex);

// Put the picture of car `carIndex` on the target. A missing or broken car template, or one without
// a sprite, is logged with its path and leaves the target as it was: a saved car that this build
// has no picture for must not stop the game at every start.
void putCarPicture(const engine::World& world, int carIndex, engine::Image& target);
void putCarPicture(const engine::World& world, int carIndex, engine::SpriteRenderer& target);

// Put the picture of the chosen car (the saved "Car ID"), or that of car 0, which every display
// shows when nothing is chosen, when this build has no picture for it (a value from another
// version, or from outside the game); that is logged once per car and run.
void putChosenCarPicture(const engine::World& world, int carId, engine::Image& target);
void putChosenCarPicture(const engine::World& world, int carId, engine::SpriteRenderer& target);

}  // namespace moltrip
