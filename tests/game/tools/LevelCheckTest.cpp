// The level checker: one fixture per rule under Checker/, the shipped levels clean, the
// command's exit statuses, and its idea of where the car stops checked against the running game.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/paths/PathFollower.h"
#include "game/driving/PlayerController.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/Station.h"
#include "support/GameHarness.h"
#include "tools/levelcheck/LevelCheck.h"

namespace moltrip {
namespace {

using levelcheck::Problem;
using testing::GameHarness;

std::vector<Problem> problemsOf(const std::string& fixture) {
    GameHarness game;
    engine::SceneLoader loader(game.runtime().registry(), game.runtime().assets());
    return levelcheck::checkFile(loader, fixture).problems;
}

std::string listed(const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems) out += "\n  " + levelcheck::toLine(p);
    return out;
}

TEST(LevelCheck, EachFixtureIsReportedWithItsObjectAndRule) {
    struct Expected {
        const char* object;
        const char* message;  // a part of the message
    };
    struct Case {
        const char* fixture;
        std::vector<Expected> problems;  // all of them, in order
    };
    const std::vector<Case> cases{
        {"Clean", {}},
        {"NoNextStation", {{"station2", "has a waiting passenger (p2) but no nextStation"}}},
        {"NoSpawnPoint",
         {{"station3",
           "is the nextStation of station2, which has a waiting passenger, but has no spawnPoint"}}},
        {"PassengerTooClose",
         {{"p2",
           "waits too close to where the car stops at station2: it touches the car after walking 0.29 to "
           "0.30 "
           "units, before the rider gets off at 0.50 s (at 1.00 units/s it must walk more than 0.54 "
           "units)"}}},
        {"PassengerTooFar",
         {{"p2",
           "waits too far from where the car stops at station2: it reaches the car after walking 1.59 to "
           "1.60 "
           "units, after the car leaves at 0.80 s (at 1.00 units/s it must walk less than 0.76 units)"}}},
        {"WaitsForEver",
         {{"station0",
           "the car can stop here with nobody waiting and nobody aboard, 2.43 units along "
           "its path, and would wait for ever"}}},
        {"SpeedsReversed", {{"kit/taxi", "PlayerController maxSpeed (1.00) is not above minSpeed (2.00)"}}},
        // What one field says for itself is the loader's to refuse.
        {"NoPhrases",
         {{"", "object \"kit\", component PhrasesManager, field \"phrases\": the field is required"}}},
        {"StationOffTheRoad",
         {{"station4",
           "the car's path never enters this station's volume: its passenger p4 is never picked up"}}},
        {"UntaggedStation", {{"station3", "is not tagged \"Station\": the car never stops here"}}},
        {"PassengerWithoutLookOrFare",
         {{"", "object \"p1\", component Pasanger, field \"sprites\": the field is required"}}},
        // The car picks up p2 on its way, so p1 never gets off, and the car then reaches station3
        // empty.
        {"PassengerOnTheRoad",
         {{"p2",
           "the car runs into this waiting passenger 13.64 units along its path, before it stops at its "
           "station"},
          {"p2", "while it carries p1, who then never gets off"},
          {"station3", "nobody waiting and nobody aboard"}}},
        // Without a Pasanger the station has nobody to call, and the car arrives there empty.
        {"NotAPassenger",
         {{"station1", "pasanger signpost carries no Pasanger component"},
          {"station1", "would wait for ever"}}},
        // Traffic.
        {"CleanUpOnTheRoute",
         {{"cleanUp",
           "the car's path runs through this clean-up volume 31.94 units along: it would remove kit"}}},
        // A spawner needs both: the loader refuses the file, and the checker passes its message on.
        {"SpawnerWithoutTemplates",
         {{"",
           "object \"noTemplates\", component CarSpawner, field \"carTemplates\": the field is required"}}},
        {"SpawnerWithoutPath",
         {{"", "object \"noPath\", component CarSpawner, field \"path\": the field is required"}}},
        {"CarWithoutFollowerOrBody",
         {{"spawner", "car template Checker/Templates/NoFollower has no PathFollower on its top object"},
          {"spawner", "car template Checker/Templates/NoBody has no RigidBody on its top object"}}},
        {"ColliderNotOnAChild",
         {{"spawner",
           "Checker/Templates/ColliderOnTop has a collider on its top object, not on a direct child"},
          {"spawner",
           "Checker/Templates/ColliderTooDeep has a collider on \"Body\", not on a direct child"}}},
        {"RoadLongerThanACarsLife",
         {{"spawner",
           "car template Templates/Traffic/Bus takes 33.33 s to drive road road but removes itself "
           "after 20.00 s"}}},
        {"SpawnerAwayFromItsRoad",
         {{"spawner", "CarSpawner stands 3.00 units away from the start of its road"}}},
        // A player sees a crossing car coming 2 s ahead at least: the car does not reach the
        // crossing sooner from the start, and the cars exist that long before they get there.
        {"CrossingSeenTooLate",
         {{"early", "road nearStart crosses the route 3.00 units from its start, nearer than the 12.00"},
          {"late", "car template Templates/Traffic/SmallCarBlue reaches the route 0.67 s after"},
          {"late", "car template Templates/Traffic/SportsCar reaches the route 0.47 s after"}}},
        {"NoTrafficWarnings",
         {{"",
           "the level has cross traffic (spawner) but no active TrafficWarnings: its cars are not marked"}}},
        {"SkidsForEver",
         {{"kit/taxi", "minSpeed (2.50) is above the skid speed (2.00): a released car skids for ever"}}},
        // Bodies: two crates and two balls (one on a child) start inside one another; a crate that
        // only touches another and a static wall across a crate are no fault.
        {"BodiesInsideOneAnother",
         {{"crate2",
           "this dynamic body starts inside crate1: the physics throws them apart at the first step"},
          {"ball2", "starts inside ball"}}},
        // The kit's garage has six buttons for Cars/0 to Cars/5; a seventh has no car.
        {"CarButtonWithoutACar",
         {{"seventhCar", "car button 6 has no car to show: there is no car template Cars/6"}}},
    };
    for (const Case& c : cases) {
        const std::string fixture = std::string("Checker/") + c.fixture + ".json";
        const auto problems = problemsOf(fixture);
        ASSERT_EQ(problems.size(), c.problems.size()) << fixture << listed(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].file, fixture);
            EXPECT_EQ(problems[i].object, c.problems[i].object) << fixture << listed(problems);
            EXPECT_NE(problems[i].message.find(c.problems[i].message), std::string::npos)
                << fixture << listed(problems);
        }
    }
}

TEST(LevelCheck, ARefusedFileIsOneProblemNamingIt) {
    // Not a scene at all: the build list.
    const auto problems = problemsOf("build.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "build.json");
    // The line names the file once, before the loader's reason.
    EXPECT_EQ(levelcheck::toLine(problems[0]).find("build.json"), 0u) << problems[0].message;
    EXPECT_EQ(problems[0].message.find("build.json"), std::string::npos) << problems[0].message;
}

struct Command {
    int status;
    std::string out, err;
};

Command levelcheckCommand(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = levelcheck::run(args, "levelcheck", out, err);
    return {status, out.str(), err.str()};
}

TEST(LevelCheck, AScenePermittingANeverEndingSkidIsOnlyAWarning) {
    const auto problems = problemsOf("Checker/SkidsForEver.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].warning);
    EXPECT_NE(levelcheck::toLine(problems[0]).find("kit/taxi: warning: "), std::string::npos);
    const Command command = levelcheckCommand({"--content", testing::contentDir().string(), "--content",
                                               testing::testContentDir().string(), "Checker/SkidsForEver"});
    EXPECT_EQ(command.status, 0) << command.out;
    EXPECT_NE(command.out.find("1 scene, no problems, 1 warning"), std::string::npos) << command.out;
}

TEST(LevelCheck, TheCommandPassesTheShippedScenesAndReportsFixtures) {
    const std::string content = testing::contentDir().string();
    const Command shipped = levelcheckCommand({"--content", content});
    EXPECT_EQ(shipped.status, 0) << shipped.out << shipped.err;
    EXPECT_NE(shipped.out.find("no problems"), std::string::npos) << shipped.out;

    const std::string fixtures = testing::testContentDir().string();
    const Command broken = levelcheckCommand(
        {"--content", content, "--content", fixtures, "Checker/NoPhrases.json", "Checker/WaitsForEver"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find(
                  "Checker/NoPhrases.json: object \"kit\", component PhrasesManager, field \"phrases\""),
              std::string::npos)
        << broken.out;
    EXPECT_NE(broken.out.find("Checker/WaitsForEver.json: station0: the car can stop here"),
              std::string::npos)
        << broken.out;
    EXPECT_NE(broken.out.find("2 scenes, 2 problems"), std::string::npos) << broken.out;

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--bogus"},
             {"--content"},
             {"--content", content, "--content", fixtures, "Checker/NoSuchScene.json"},
             {"--content", content + "/no-such-folder"}}) {
        const Command usage = levelcheckCommand(args);
        EXPECT_EQ(usage.status, 2) << args.front();
        EXPECT_FALSE(usage.err.empty()) << args.front();
    }
}

// The level kit without the car's brake lights: every level that uses it is refused, naming the
// car inside the kit, instead of the game crashing at the first frame.
TEST(LevelCheck, AFieldTheGameNeedsLeftOutOfTheKitRefusesEveryLevel) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("moltrip-kit-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Templates");
    std::ifstream in(testing::contentDir() / "Templates" / "LevelKit.json");
    std::string kit((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "\"breakLights\": \"brakes\",";
    ASSERT_NE(kit.find(line), std::string::npos);
    kit.erase(kit.find(line), line.size());
    std::ofstream(folder / "Templates" / "LevelKit.json") << kit;
    fs::copy_file(testing::contentDir() / "build.json", folder / "build.json");

    const Command check =
        levelcheckCommand({"--content", folder.string(), "--content", testing::contentDir().string()});
    fs::remove_all(folder);
    EXPECT_EQ(check.status, 1) << check.out << check.err;
    for (const char* level : {"Scenes/Level1.json", "Scenes/Level2.json"})
        EXPECT_NE(check.out.find(std::string(level) + ": object \"kit/taxi\", component PlayerController, "
                                                      "field \"breakLights\": the field is required"),
                  std::string::npos)
            << check.out;
}

// The checker's route of each shipped level against the game driven at full speed, the worst case
// for how far past the first touch the car stands: the same stops in the same order, the car
// standing within the predicted stretch, and each waiting passenger boarding after the predicted
// walk.
TEST(LevelCheck, ThePredictedStopsAreWhereTheGameStops) {
    for (int level : {1, 2}) {
        GameHarness game;
        const auto route = levelcheck::checkScene(game.runtime().scenes().check(level)).route;
        ASSERT_FALSE(route.empty());
        game.open(level);
        game.clearTraffic();  // driven at full speed through every crossing
        auto& car = *game.world().findFirst<PlayerController>();
        auto& follower = *car.getComponent<engine::PathFollower>();
        car.StartMove();
        car.HandleAccelerationInout(true);
        for (const levelcheck::Stop& stop : route) {
            const std::string where = "level " + std::to_string(level) + ", " + stop.station;
            ASSERT_TRUE(game.until([&] { return car.state == PlayerController::State::stop; }, 60)) << where;
            const double stoppedAt = game.world().time();
            const auto* station = game.find(stop.station)->getComponent<Station>();
            EXPECT_LT((car.object().position() - station->object().position()).length(), 3) << where;
            EXPECT_EQ(car.pasanger != nullptr, stop.withRider) << where;
            game.frames(2);  // the follower's last move before it reads the speed of 0
            EXPECT_GE(follower.distanceTravelled, stop.touchDistance - 0.02) << where;
            EXPECT_LE(follower.distanceTravelled, stop.standDistance + 0.02) << where;
            if (!stop.waiting.empty()) {
                const auto* waiting = game.find(stop.waiting)->getComponent<Pasanger>();
                ASSERT_TRUE(game.until([&] { return waiting->getIsInBus(); }, 5)) << where;
                const double walked = game.world().time() - stoppedAt;
                EXPECT_GE(walked, stop.walkMin - 0.04) << where;
                EXPECT_LE(walked, stop.walkMax + 0.04) << where;
            }
            ASSERT_TRUE(game.until([&] { return car.state != PlayerController::State::stop; }, 5)) << where;
        }
    }
}

}  // namespace
}  // namespace moltrip
