#pragma once
// The level checker: reads scenes without running them and reports, with the file and the object,
// every mistake of a level that the game itself would not catch until it is played: a station
// whose passenger has nowhere to ride to, a waiting passenger standing where its timing breaks the
// stop, a stop where the car would wait for ever, a car whose top speed is not above its crawl
// speed; for traffic, a clean-up volume on the car's route, a car template the spawner or the
// clean-up cannot work with, a spawner standing away from its road's start, a road longer than its
// cars live, a level with cross traffic but no warning markers, a crossing nearer the route's start
// than the car drives at top speed in the warning a player needs, a spawner too near the route for
// its cars to be seen that long ahead; a garage button with no car template to show and sell; and,
// as a warning, a crawl speed above the skid speed, which makes a skid that never ends. What one
// field can say for itself (a required reference left empty, a number out of its range) the scene
// loader refuses, and the checker reports the loader's message.
//
// The car's route is worked out from the scene: the car is moved along its path in small steps,
// with its collider, to find where it first touches each station's trigger volume; from there the
// stations are served in order, so the checker knows at which stops the car arrives with a rider.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneReport.h"
#include "game/driving/PlayerController.h"
#include "game/passengers/Pasanger.h"

namespace moltrip::levelcheck {

struct Problem {
    std::string file;    // the scene's content path
    std::string object;  // the object's id in the file ("station2", "kit/taxi"); empty: the whole scene
    std::string message;
    // Scene values the game bounds but a level should not use; they do not fail the check.
    bool warning = false;
};

// "file: object: message", the tool's output line.
std::string toLine(const Problem& problem);

// The numbers the timing rules follow (seconds, world units and world units per second).
struct Timings {
    double dropOff = PlayerController::kDropOffDelay;      // after the stop, the rider gets off
    double departure = PlayerController::kDepartureDelay;  // after the stop, the car leaves with a rider
    double walkSpeed = Pasanger::kWalkSpeed;               // a passenger's walk
    // Passengers move and contacts are found once a physics step, and a waiting passenger steps
    // back and forth across its spot: the walking window keeps this many steps of walk clear on
    // both sides.
    double physicsStep = engine::World::Settings{}.fixedStep;
    int marginSteps = 2;
    // The car stands a few frames past where it first touches a volume: the touch is found in the
    // next physics step, and the path follower moves once more before it reads the speed of 0.
    double frameSeconds = 1.0 / 60;
    int framesToStand = 3;
    double marchStep = 0.01;  // world units between the car's trial positions along its path
    // A player needs to see a crossing car coming this long before it reaches the route, on screen
    // or as a marker at the screen's edge (a marker needs the car to exist).
    double warning = 2.0;
};

// One stop the car makes, as the checker sees it.
struct Stop {
    std::string station;       // the station's id
    double touchDistance = 0;  // along the car's path where it first touches the volume
    double standDistance = 0;  // the furthest along it may stand, at its top speed
    bool withRider = false;
    std::string waiting;  // the waiting passenger's id; empty when nobody waits
    double walkMin = 0;   // how far the waiting passenger walks to first touch the standing car
    double walkMax = 0;
};

struct SceneCheck {
    std::vector<Problem> problems;
    std::vector<Stop> route;  // the car's stops in order; empty for a scene without a player car
};

SceneCheck checkScene(const engine::SceneReport& report, const Timings& timings = {});

// Reads a scene at a content path and checks it. A file the loader refuses is one problem with the
// loader's message.
SceneCheck checkFile(engine::SceneLoader& loader, const std::string& contentPath,
                     const Timings& timings = {});

// The command: levelcheck [--content DIR]... [scene paths...]. Without paths it checks every scene of
// the first folder's build list; paths are content paths ("Scenes/Level1.json"), looked up in each
// folder in turn (a test fixture: "Checker/NoNextStation").
// Returns the exit status: 0 clean, 1 problems found, 2 a usage error.
int run(const std::vector<std::string>& args, const std::filesystem::path& binary, std::ostream& out,
        std::ostream& err);

}  // namespace moltrip::levelcheck
