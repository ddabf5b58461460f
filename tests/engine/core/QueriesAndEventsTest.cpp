/*
 * Tests how a World finds components and objects, how an Event runs its handlers, and what numbers
 * Random draws. The query tests build loose objects with thing(), hand them to a World through
 * adopt(), and compare ids, so one list of numbers checks both which components were found and in
 * what order. Events identify a handler by the address of its owner, so the tests use local ints
 * as owners. The Random tests run a seeded engine beside the standard library's own, then check
 * bounds and spread.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::Object;
using engine::World;

class Thing : public Component {
  public:
    int id = 0;
};
// Adds nothing of its own, so a search for Thing has a derived type to match and a search for
// SpecialThing has something narrower to find.
class SpecialThing : public Thing {};

// The object belongs to no world until a test adopts it. Its name is "thing" plus the id, which
// the tests rely on when they look it up by name.
std::shared_ptr<Object> thing(int id, const std::string& tag = "", bool active = true) {
    auto o = std::make_shared<Object>("thing" + std::to_string(id));
    o->setTag(tag);
    o->addComponent<Thing>().id = id;
    o->setActive(active);
    return o;
}

std::vector<int> ids(const std::vector<Thing*>& things) {
    std::vector<int> out;
    for (auto* t : things) out.push_back(t->id);
    return out;
}

TEST(Queries, FindActiveComponentsInCreationOrder) {
    World world;
    auto nested = thing(2);
    nested->addChild(thing(3));
    // Things 2 and 3 are constructed before thing 1, yet 1 is expected first: the order is that of
    // adoption, with a child following its parent.
    world.adopt({thing(1), nested, thing(4, "", false)});
    auto special = std::make_shared<Object>("special");
    special->addComponent<SpecialThing>().id = 5;
    world.adopt({special});

    EXPECT_EQ(ids(world.findAll<Thing>()), (std::vector<int>{1, 2, 3, 5}))
        << "derived types match, inactive do not";
    EXPECT_EQ(world.findFirst<Thing>()->id, 1);
    EXPECT_EQ(world.findFirst<SpecialThing>()->id, 5);
    EXPECT_EQ(world.findFirst<Thing>([](const Thing& t) { return t.id > 2; })->id, 3);
    EXPECT_EQ(world.findFirst<Thing>([](const Thing& t) { return t.id == 4; }), nullptr) << "inactive";
    // No frame runs in between, so deactivation must show in the very next search.
    world.findByName("thing1")->setActive(false);
    EXPECT_EQ(world.findFirst<Thing>()->id, 2);
}

// A kind the world keeps a list of is found from that list: the same components in the same order
// as a walk over every component, through additions, removals and activation.
TEST(Queries, AKeptListOfAKindFindsWhatAWalkOverEveryComponentFinds) {
    World kept, walked;
    kept.adopt({thing(1), thing(2)});
    kept.keepListOf<Thing>();  // after some were made
    for (World* world : {&kept, &walked}) {
        // The kept world got things 1 and 2 before its list was asked for, so the list has to take
        // in components that already exist. From here both worlds go through the same steps.
        if (world == &walked) world->adopt({thing(1), thing(2)});
        auto special = std::make_shared<Object>("special");
        special->addComponent<SpecialThing>().id = 3;
        world->adopt({special, thing(4), thing(5, "", false)});
        world->frame(0.01);
        world->remove(*world->findByName("thing2"));
        world->frame(0.01);  // removed at the end of the frame, the lists compacted in the next
        world->frame(0.01);
        world->adopt({thing(6)});
        world->findByName("thing5")->setActive(true);
        world->findByName("thing4")->setActive(false);
    }
    // Thing 2 was removed and 4 switched off. Thing 5, adopted inactive, takes its place by
    // adoption, before 6, and not by when it was activated.
    EXPECT_EQ(ids(kept.findAll<Thing>()), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(ids(kept.findAll<Thing>()), ids(walked.findAll<Thing>()));
    std::vector<SpecialThing*> special = kept.findAll<SpecialThing>();  // a kind without a list
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0]->id, 3);
}

TEST(Queries, FindWithTagReturnsTheFirstActiveTaggedObject) {
    World world;
    world.adopt({thing(1, "Main Road", false), thing(2, "Main Road"), thing(3, "Main Road")});
    ASSERT_NE(world.findWithTag("Main Road"), nullptr);
    EXPECT_EQ(world.findWithTag("Main Road")->name(), "thing2");
    EXPECT_EQ(world.findWithTag("Finish"), nullptr);
}

TEST(Events, RaiseCallsEachHandlerOnceInOrderAndRemoveTakesExactlyTheOwnersHandler) {
    engine::Event event;
    std::vector<std::string> calls;
    // Only the addresses matter, as owner keys; the values are not read.
    int a = 0, b = 0;
    event.add(&a, [&] { calls.push_back("a"); });
    event.add(&b, [&] { calls.push_back("b"); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    event.remove(&a);
    event.remove(&a);  // removing what is not there is harmless
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_EQ(event.handlerCount(&a), 0);
}

TEST(Events, HandlersRemovedOrAddedDuringARaiseTakeEffectFromTheNextRaise) {
    engine::Event event;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    // During the first raise this handler removes b and adds c, yet b still runs and c does not:
    // the raise keeps to the handlers it started with.
    event.add(&a, [&] {
        calls.push_back("a");
        event.remove(&b);
        event.add(&c, [&] { calls.push_back("c"); });
    });
    event.add(&b, [&] { calls.push_back("b"); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    // Without this, the second raise would run a again, recording "a" and adding another c.
    event.remove(&a);
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

#ifdef __GLIBCXX__
// The game's draws are spelled out so the browser build (another standard library) draws the same;
// they must stay the ones GCC's distributions give, which the recorded winning runs were made with.
TEST(Random, DrawsWhatGccsDistributionsDraw) {
    for (const std::uint64_t seed : {1ull, 7ull, 12345678901ull}) {
        engine::Random random(seed);
        // Both engines start from one seed and must consume the same number of raw values per
        // draw; one extra step on either side would shift the draws after it.
        std::mt19937_64 standard(seed);
        // The top of each span is excluded, so {0, 2} gives 0 or 1. The last span is 4000000000
        // wide, more than an int can hold.
        const std::pair<int, int> spans[] = {
            {0, 2}, {40, 50}, {-5, 5}, {0, 1000003}, {-2000000000, 2000000000}};
        for (int i = 0; i < 2000; ++i) {
            const auto [a, b] = spans[i % 5];
            ASSERT_EQ(random.range(a, b), std::uniform_int_distribution<int>(a, b - 1)(standard))
                << seed << " " << i;
            const float lo = 0.6f, hi = 1.6f;
            // The standard distribution excludes its upper end, so the bound is moved up by one
            // float to make hi reachable, and min() cuts off a result rounded above it.
            const float expected = std::min(
                hi, std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(standard));
            ASSERT_EQ(random.range(lo, hi), expected) << seed << " " << i;
        }
    }
}
#endif

TEST(Random, RangesKeepTheirBoundsAndPickReachesEveryElement) {
    engine::Random random(7);
    std::vector<int> seen(3, 0);
    bool sawTop = false;
    for (int i = 0; i < 3000; ++i) {
        const int r = random.range(40, 50);
        ASSERT_GE(r, 40);
        ASSERT_LT(r, 50);
        const float f = random.range(0.6f, 1.6f);
        ASSERT_GE(f, 0.6f);
        ASSERT_LE(f, 1.6f);
        // The elements equal their own positions, so the picked value serves as the index to
        // count. An even pick gives about 1000 each in 3000 rounds, well over the 800 asked below.
        ++seen[static_cast<std::size_t>(random.pick(std::vector<int>{0, 1, 2}))];
        sawTop = sawTop || r == 49;
    }
    EXPECT_TRUE(sawTop);
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(random.range(5, 5), 5);
    engine::Random again(7);
    EXPECT_EQ(again.range(40, 50), engine::Random(7).range(40, 50)) << "the same seed repeats";
}

}  // namespace
