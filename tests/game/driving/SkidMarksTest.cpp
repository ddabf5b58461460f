// Skid marks on the test track: when a release of a fast car skids, how its schedules come and go,
// what the two lines hold, and the bound on a skid that would never end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/LineRenderer.h"
#include "game/driving/PlayerController.h"
#include "game/driving/SkidMarks.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

using State = PlayerController::State;

struct SkidTrack {
    testing::GameHarness game;
    engine::Object* taxi = nullptr;
    PlayerController* player = nullptr;
    SkidMarks* skid = nullptr;
    SkidTrack() {
        game.openFile("TestTrack.json");
        taxi = game.find("Taxi");
        player = taxi->getComponent<PlayerController>();
        skid = taxi->getComponent<SkidMarks>();
    }
    int schedules() const { return skid->pendingInvokes("ContinueSkid"); }
    // Copies the skids left on the road: roots named like the lines.
    int copies() {
        int n = 0;
        for (const auto& root : game.world().roots())
            n += root->name() == "Left skid line" || root->name() == "Right skid line";
        return n;
    }
    // A speed the speed model leaves alone: a state outside the three changes nothing.
    void holdSpeed(float speed, bool accelerating) {
        player->state = static_cast<State>(7);
        player->currentSpeed = speed;
        player->isAccelerating = accelerating;
    }
    void driveAtTopSpeed() {
        player->StartMove();
        player->HandleAccelerationInout(true);
        game.seconds(2);
    }
};

TEST(SkidMarks, OnlyAReleaseAboveTheSkidSpeedSkids) {
    struct Case {
        float speed;
        bool accelerating;
        bool skids;
    };
    for (const Case c : {Case{2.0f, false, false}, Case{1.5f, false, false}, Case{2.01f, false, true},
                         Case{5.0f, true, false}}) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.accelerating ? " held" : " released"));
        SkidTrack t;
        t.holdSpeed(c.speed, c.accelerating);
        t.game.frames(3);
        EXPECT_EQ(t.copies() > 0, c.skids);
        EXPECT_EQ(t.schedules() > 0, c.skids);
    }
}

TEST(SkidMarks, NoSkidAfterStartMoveUntilTheFirstRelease) {
    SkidTrack t;
    t.player->currentSpeed = 5;  // fast, braking, but the start counts as a press
    t.player->StartMove();
    t.game.frames(3);
    EXPECT_EQ(t.copies(), 0);
    t.player->HandleAccelerationInout(false);
    t.game.frames(1);
    EXPECT_EQ(t.copies(), 2);
}

TEST(SkidMarks, AReleaseAtTopSpeedSkidsAFewFramesAndAPressCancelsEverySchedule) {
    SkidTrack t;
    t.driveAtTopSpeed();
    t.player->HandleAccelerationInout(false);
    int most = 0;
    for (int i = 0; i < 20; ++i) {
        t.game.frames(1);
        most = std::max(most, t.schedules());
        EXPECT_EQ(t.skid->left->pointCount(), t.skid->right->pointCount());
    }
    EXPECT_GE(most, 7);
    EXPECT_LE(most, 8) << "the speed model ends a skid from top speed within 8 frames";
    EXPECT_EQ(t.schedules(), 0) << "the skid ended by itself";
    EXPECT_GT(t.skid->left->pointCount(), 1);

    // A press during a skid ends it at the next frame step, cancelling every schedule.
    t.player->HandleAccelerationInout(true);
    t.game.seconds(2);
    t.player->HandleAccelerationInout(false);
    t.game.frames(3);
    ASSERT_EQ(t.schedules(), 3);
    t.player->HandleAccelerationInout(true);
    t.game.frames(1);
    EXPECT_EQ(t.schedules(), 0);
    const int points = t.skid->left->pointCount();
    t.game.seconds(0.5);
    EXPECT_EQ(t.skid->left->pointCount(), points) << "nothing runs on";
    EXPECT_EQ(t.copies(), 4) << "two skids, each left both lines on the road";
}

TEST(SkidMarks, TheTyresSquealOnceAtTheStartOfEachSkid) {
    SkidTrack t;
    engine::Object* source = t.game.find("Skid sound");
    ASSERT_NE(source, nullptr);
    auto& squeal = *source->getComponent<engine::AudioSource>();
    t.driveAtTopSpeed();
    EXPECT_FALSE(squeal.isPlaying()) << "no squeal while the car speeds up";
    t.player->HandleAccelerationInout(false);
    t.game.frames(2);
    EXPECT_TRUE(squeal.isPlaying());
    t.game.seconds(2);
    EXPECT_FALSE(squeal.isPlaying()) << "it plays out by itself";

    // A slow release draws nothing and makes no sound.
    t.holdSpeed(1.5f, false);
    t.game.frames(3);
    EXPECT_FALSE(squeal.isPlaying());
}

TEST(SkidMarks, TheFirstSkidCopiesTheLinesAsTheSceneLeftThemAndRestartsThemAtTheWheels) {
    SkidTrack t;
    t.skid->left->setPointCount(2);
    t.skid->left->setPoint(0, {-5, -5, 0});
    t.skid->left->setPoint(1, {-5, 5, 0});  // the right line keeps the scene's empty list
    t.holdSpeed(4, false);
    t.game.frames(1);
    std::vector<const engine::LineRenderer*> marks;
    for (const auto& root : t.game.world().roots())
        if (root->name() == "Left skid line" || root->name() == "Right skid line")
            marks.push_back(root->getComponent<engine::LineRenderer>());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->points, (std::vector<engine::Vec3>{{-5, -5, 0}, {-5, 5, 0}}));
    EXPECT_TRUE(marks[1]->points.empty());
    EXPECT_EQ(marks[0]->object().parent(), nullptr) << "left on the road, attached to nothing";
    // The lines start again from the wheels: one point each, then one more per scheduled run.
    const engine::Vec3 wheel = t.game.find("Left skid line")->position();
    EXPECT_EQ(t.skid->left->point(0), wheel);
    EXPECT_EQ(t.skid->left->pointCount(), t.skid->right->pointCount());
}

TEST(SkidMarks, ASkidThatNeverEndsStopsAddingSchedulesAndPoints) {
    SkidTrack t;
    t.taxi->getComponent<engine::PathFollower>()->speed = 0;
    t.holdSpeed(4, false);  // released and fast for ever
    t.game.seconds(30);
    EXPECT_EQ(t.schedules(), SkidMarks::kMaxSchedules);
    EXPECT_EQ(t.skid->left->pointCount(), SkidMarks::kMaxPoints);
    EXPECT_EQ(t.skid->right->pointCount(), SkidMarks::kMaxPoints);
    EXPECT_EQ(t.copies(), 2) << "still one skid";
}

}  // namespace
}  // namespace moltrip
