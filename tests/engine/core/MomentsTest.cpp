/*
 * Pins down the order in which a World delivers moments to its components. Recorder components
 * append "label:moment" to a journal shared by the whole test, which is then compared with the
 * exact sequence expected, so both the moments and their order across objects count. Spawner and
 * Switcher act from inside a frame step, to show what happens to components that appear or are
 * switched on midway. Objects are handed over with adopt and time moves only through frame, so
 * each test decides how much time passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::Object;
using engine::World;
using Journal = std::vector<std::string>;

// Writes every moment it receives into a shared journal.
class Recorder : public Component {
  public:
    Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onFixedUpdate() override { note("fixed"); }

  private:
    void note(const char* what) { journal_->push_back(label_ + ":" + what); }
    // Not owned: the journal must outlive the component. The tests declare it before the World, so
    // it is destroyed after it.
    Journal* journal_;
    std::string label_;
};

std::shared_ptr<Object> recorded(Journal* journal, const std::string& label) {
    auto object = std::make_shared<Object>(label);
    object->addComponent<Recorder>(journal, label);
    return object;
}

TEST(Moments, LoadedTreesAreAllCreatedThenAllEnabledThenStartedBeforeTheFirstStep) {
    Journal journal;
    World world;
    world.adopt({recorded(&journal, "a"), recorded(&journal, "b")});
    // 0.02 s holds exactly one physics step, so "fixed" shows up once per object. The moments run
    // phase by phase over all objects, not object by object.
    world.frame(0.02);
    const Journal expected{"a:create", "b:create", "a:enable", "b:enable", "a:start", "b:start",
                           "a:fixed",  "b:fixed",  "a:update", "b:update", "a:late",  "b:late"};
    EXPECT_EQ(journal, expected);
}

// Makes a copy of a recorded object during its own frame step.
class Spawner : public Component {
  public:
    explicit Spawner(Journal* journal) : journal_(journal) {}
    void onUpdate() override {
        // Without this guard another copy would be made in each frame.
        if (spawned_) return;
        spawned_ = true;
        journal_->push_back("spawn");
        // The journal entries on either side show that create and enable are delivered inside
        // adopt, before it returns.
        world().adopt({recorded(journal_, "copy")});
        journal_->push_back("spawned");
    }

  private:
    Journal* journal_;
    bool spawned_ = false;
};

TEST(Moments, ARunTimeCopyIsCreatedAndEnabledAtOnceAndStartsBeforeItsFirstStep) {
    Journal journal;
    World world;
    auto root = std::make_shared<Object>("spawner");
    root->addComponent<Spawner>(&journal);
    world.adopt({root});
    // The copy is made in this frame's update. It gets neither a start nor a late step until the
    // second frame.
    world.frame(0.02);
    world.frame(0.02);
    const Journal expected{"spawn", "copy:create", "copy:enable", "spawned",
                           // the next frame: its start comes before its first physics and frame steps
                           "copy:start", "copy:fixed", "copy:update", "copy:late"};
    EXPECT_EQ(journal, expected) << "a copy gets no late step before it starts";
}

TEST(Moments, InactiveObjectsAndDisabledComponentsGetNoFrameMoments) {
    Journal journal;
    World world;
    auto hidden = recorded(&journal, "hidden");
    hidden->setActive(false);
    auto off = recorded(&journal, "off");
    // front() is the Recorder, the one component that recorded() adds.
    off->components().front()->setEnabled(false);
    world.adopt({hidden, off});
    world.frame(0.02);
    // The disabled component is created with its active object but never enabled or started;
    // the inactive object's component is not even created.
    EXPECT_EQ(journal, (Journal{"off:create"}));
}

TEST(Moments, ActivationCreatesOnceAndTogglesEnableAndDisableWithTheHierarchy) {
    Journal journal;
    World world;
    auto parent = std::make_shared<Object>("parent");
    parent->setActive(false);
    parent->addChild(recorded(&journal, "child"));
    world.adopt({parent});
    world.frame(0.02);
    EXPECT_TRUE(journal.empty());

    // No frame runs between this and the check: setActive itself delivers create and enable to the
    // child.
    parent->setActive(true);
    EXPECT_EQ(journal, (Journal{"child:create", "child:enable"}));
    journal.clear();
    // The child has not started yet, but it still gets disable and enable; its start waits for the
    // next frame.
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(journal, (Journal{"child:disable", "child:enable"})) << "created only once";
    journal.clear();
    world.frame(0.02);
    EXPECT_EQ(journal.front(), "child:start") << "starts at the next frame, once";
}

// Once armed, switches its targets on in its frame step.
class Switcher : public Component {
  public:
    // Both pointers refer to locals of the test, which flips armed between frames.
    Switcher(Journal* journal, bool* armed) : journal_(journal), armed_(armed) {}
    std::vector<Component*> targets;
    void onUpdate() override {
        journal_->push_back("switcher:update");
        if (*armed_)
            for (Component* target : targets) target->setEnabled(true);
    }

  private:
    Journal* journal_;
    bool* armed_;
};

TEST(Moments, AComponentSwitchedOnDuringAFrameStepGetsItThatFrameOnlyWhenItComesLaterInCreationOrder) {
    Journal journal;
    World world;
    bool armed = false;
    auto early = recorded(&journal, "early");
    auto middle = std::make_shared<Object>("switcher");
    auto& switcher = middle->addComponent<Switcher>(&journal, &armed);
    auto late = recorded(&journal, "late");
    world.adopt({early, middle, late});
    // Raw pointers, valid here because the test still holds both objects.
    switcher.targets = {early->components().front().get(), late->components().front().get()};
    // A frame of zero length still runs start, update and late, but no physics step, which keeps
    // "fixed" out of the journals below.
    world.frame(0);  // everything starts
    for (Component* target : switcher.targets) target->setEnabled(false);
    world.frame(0);  // a frame without them
    journal.clear();

    armed = true;
    world.frame(0);
    // Creation order is early, switcher, late. When the switcher runs, early's turn to update has
    // passed, so it gets just the late step, while late gets both. Neither starts again, as both
    // did so in the first frame.
    EXPECT_EQ(journal, (Journal{"switcher:update", "early:enable", "late:enable", "late:update", "early:late",
                                "late:late"}));
    journal.clear();
    world.frame(0);
    // The switcher is still armed, but enabling a component that is already enabled delivers
    // nothing; early now has its update back.
    EXPECT_EQ(journal,
              (Journal{"early:update", "switcher:update", "late:update", "early:late", "late:late"}));
}

TEST(Moments, PhysicsStepsFollowScaledTimeWithAFixedStepAndACap) {
    Journal journal;
    World world;
    world.adopt({recorded(&journal, "a")});
    // Counts and then clears, so each call reports the steps since the previous one. The bare call
    // after the first frame is there to empty the journal.
    const auto fixedSteps = [&] {
        const auto n = std::count(journal.begin(), journal.end(), "a:fixed");
        journal.clear();
        return n;
    };
    world.frame(0.0);  // start
    fixedSteps();
    world.frame(0.05);
    EXPECT_EQ(fixedSteps(), 2) << "0.05 s holds two steps of 0.02 s";
    world.frame(0.01);
    EXPECT_EQ(fixedSteps(), 1) << "the 0.01 s left over plus 0.01 s make a third";
    world.setTimeScale(0.5f);
    // 0.04 s at scale 0.5 is 0.02 s of game time.
    world.frame(0.04);
    EXPECT_EQ(fixedSteps(), 1) << "at half speed 0.04 s of real time is one step";
    world.setTimeScale(0.0f);
    world.frame(1.0);
    EXPECT_EQ(fixedSteps(), 0) << "paused";
    world.setTimeScale(1.0f);
    // Uncapped, 10 s would hold 500 steps of 0.02 s.
    world.frame(10.0);
    EXPECT_EQ(fixedSteps(), 8) << "a long stall is capped";
    // Had the time beyond the cap been kept, this short frame would again run several steps.
    world.frame(0.02);
    EXPECT_EQ(fixedSteps(), 1) << "and the dropped time does not come back";
}

}  // namespace
