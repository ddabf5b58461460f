#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Ref;
using engine::World;

class Marker : public Component {
  public:
    explicit Marker(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
    void onDisable() override {
        if (journal_) journal_->push_back(object().name() + ":disable");
    }

  private:
    std::vector<std::string>* journal_;
};

std::shared_ptr<Object> marked(const std::string& name, std::vector<std::string>* journal) {
    auto o = std::make_shared<Object>(name);
    o->addComponent<Marker>(journal);
    return o;
}

// Removes an object from inside a frame step, then checks it is still there for the rest of the frame.
class Remover : public Component {
  public:
    Ref<Object> victim;
    float delay = 0;
    bool seenAfterRemoval = false;
    void onUpdate() override {
        if (Object* v = victim.get(); v && !asked_) {
            asked_ = true;
            world().remove(*v, delay);
        }
    }
    void onLateUpdate() override {
        seenAfterRemoval = seenAfterRemoval || (asked_ && victim.get() != nullptr);
    }

  private:
    bool asked_ = false;
};

// Uses its reference without looking, as game components do with what their scene sets.
class Follower : public Component {
  public:
    Ref<Object> leader;
    void onUpdate() override { object().setPosition(leader->position()); }
};

// A reference to a removed object reads as empty; reaching through it stops the game with the
// referent's type and the name of the object whose component used it, never a null access.
TEST(Removal, AnEmptyReferenceUsedAnywayStopsWithTheReferentAndTheHolder) {
    World world;
    Object& leader = world.createObject("leader");
    Object& car = world.createObject("taxi");
    car.addComponent<Follower>().leader = engine::refTo(leader);
    world.frame(0.02);
    world.remove(leader);
    world.frame(0.02);  // the follower still reads it this frame; it goes at the frame's end
    EXPECT_EQ(car.getComponent<Follower>()->leader.get(), nullptr);
    try {
        world.frame(0.02);
        FAIL() << "the empty reference was used without a word";
    } catch (const engine::EmptyReferenceError& e) {
        EXPECT_STREQ(
            e.what(),
            "an empty reference to engine::Object was used by (anonymous namespace)::Follower on \"taxi\"");
    }
}

TEST(Removal, TakesEffectAtTheEndOfTheFrameWithChildrenAndDisableFirst) {
    std::vector<std::string> journal;
    World world;
    auto parent = marked("parent", &journal);
    parent->addChild(marked("child", &journal));
    auto remover = std::make_shared<Object>("remover");
    auto& r = remover->addComponent<Remover>();
    r.victim = engine::refTo(*parent);
    Ref<Object> child = engine::refTo(*parent->children().front());
    // A reference to a component as its base type, made from one to its own type.
    const Ref<Component> marker = engine::refTo(parent->getComponent<Marker>());
    world.adopt({parent, remover});
    parent.reset();

    world.frame(0.02);
    EXPECT_TRUE(r.seenAfterRemoval) << "still there in the late step of the same frame";
    EXPECT_FALSE(r.victim) << "gone at the end of the frame";
    EXPECT_EQ(r.victim.get(), nullptr);
    EXPECT_FALSE(child) << "children go with it";
    EXPECT_EQ(child.get(), nullptr);
    EXPECT_EQ(marker.get(), nullptr) << "and their components";
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:disable", "child:disable"}));
    EXPECT_EQ(world.findFirst<Marker>(), nullptr);
}

TEST(Removal, WithADelayHappensAtTheEndOfTheFrameInWhichItHasPassed) {
    World world;
    auto victim = marked("victim", nullptr);
    auto remover = std::make_shared<Object>("remover");
    auto& r = remover->addComponent<Remover>();
    r.victim = engine::refTo(*victim);
    r.delay = 0.05f;
    world.adopt({victim, remover});
    victim.reset();
    world.frame(0.02);  // asked at t = 0.02: due at 0.07
    world.frame(0.02);
    world.frame(0.02);
    EXPECT_TRUE(r.victim) << "t = 0.06";
    world.frame(0.02);
    EXPECT_FALSE(r.victim) << "t = 0.08";
}

// Timed removals asked in any order, some while others wait: each goes in the frame its time has
// passed, however many are still waiting and whichever of them is due first.
TEST(Removal, ManyDelaysEachHappenInTheirOwnFrame) {
    World world;
    struct Case {
        const char* name;
        double askedAt;  // game time at which the removal is asked
        float delay;
        int removedInFrame;  // frames of 0.02 s, counting from 1
    };
    const std::vector<Case> cases{
        {"long, asked first", 0.0, 0.15f, 8},      // due 0.15: frame 8 ends at 0.16
        {"short, asked later", 0.04, 0.01f, 3},    // due 0.05: frame 3 ends at 0.06
        {"beside the short one", 0.04, 0.01f, 3},  // due 0.05 too
        {"middle", 0.02, 0.07f, 5},                // due 0.09: frame 5 ends at 0.10
        {"at once, asked late", 0.12, 0.0f, 7},    // asked after frame 6, due at 0.12
    };
    std::vector<Ref<Object>> refs;
    for (const Case& c : cases) {
        auto o = std::make_shared<Object>(c.name);
        refs.push_back(engine::refTo(*o));
        world.adopt({o});
    }
    for (int frame = 1; frame <= 9; ++frame) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (std::abs(cases[i].askedAt - world.time()) < 1e-9 && refs[i])
                world.remove(*refs[i].get(), cases[i].delay);
        world.frame(0.02);
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(static_cast<bool>(refs[i]), frame < cases[i].removedInFrame)
                << cases[i].name << ", after frame " << frame;
    }
}

TEST(Removal, OfAComponentLeavesItsObject) {
    World world;
    auto o = marked("o", nullptr);
    auto& m = o->addComponent<Marker>();
    world.adopt({o});
    world.frame(0.02);
    m.removeSelf();
    EXPECT_EQ(o->getComponents<Marker>().size(), 2u) << "until the end of the frame";
    world.frame(0.02);
    EXPECT_EQ(o->getComponents<Marker>().size(), 1u);
}

TEST(Removal, LifetimeOfZeroRemovesAtTheEndOfTheFrameItWasAskedIn) {
    World world;
    auto o = marked("o", nullptr);
    Ref<Object> ref = engine::refTo(*o);
    world.adopt({o});
    o.reset();
    world.remove(*ref, 0.0f);
    world.frame(0.02);
    EXPECT_FALSE(ref);
}

}  // namespace
