// Pop-ups and bubbles of drop-offs close together, a fare of 0, and the parting phrases.
//
// Passengers/TwoDropOffs.json: riderA (fare 40) boards at station1 and gets off at station2,
// where riderB (fare 0, on a pop-up template whose label starts empty) boards; station3, 2.5 units
// on, is riderB's stop, so the two drop-offs come about 1.2 s apart.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PassengerScenes.h"
#include "engine/ui/Label.h"
#include "game/passengers/PasangerPhrase.h"
#include "game/passengers/PhrasesManager.h"
#include "game/passengers/UIPickUpMessage.h"

namespace moltrip::passengertest {
namespace {

// When each copy of a kind came and went.
template <class Kind>
struct Lifetimes {
    struct Life {
        engine::Ref<engine::Object> object;
        std::string text;
        double created = -1;
        double removed = -1;
    };
    std::vector<Life> lives;  // in order of creation

    void update(engine::World& world) {
        for (Kind* k : world.findAll<Kind>()) {
            const bool known = std::any_of(lives.begin(), lives.end(), [&](const Life& life) {
                return life.object.get() == &k->object();
            });
            if (!known) lives.push_back({engine::refTo(k->object()), k->text->text, world.time(), -1});
        }
        for (Life& life : lives)
            if (life.removed < 0 && !life.object) life.removed = world.time();
    }
};

template <class Kind>
void expectTwoOverlappingLives(const Lifetimes<Kind>& lifetimes, const char* what) {
    const auto lives = lifetimes.lives;
    ASSERT_EQ(lives.size(), 2u) << what;
    EXPECT_LT(lives[1].created - lives[0].created, 2.0) << what << ": the drop-offs are less than 2 s apart";
    EXPECT_LT(lives[1].created, lives[0].removed) << what << ": both are there at once";
    for (const auto& life : lives) {
        ASSERT_GT(life.removed, 0) << what;
        EXPECT_NEAR(life.removed - life.created, 2.0, kFrame + 1e-6)
            << what << ": each goes 2 s after its creation";
    }
}

TEST(PopUpsAndBubbles, TwoDropOffsCloseTogetherEachKeepTheirOwnTwoSeconds) {
    GameHarness game;
    game.openFile("Passengers/TwoDropOffs.json");
    PhrasesManager::instance->phrases = {"Only this one"};
    Lifetimes<UIPickUpMessage> popups;
    Lifetimes<PasangerPhrase> bubbles;
    startHolding(game);
    runToStop(game, "station1");
    runToStop(game, "station2");
    const bool done = game.until(
        [&] {
            popups.update(game.world());
            bubbles.update(game.world());
            return bubbles.lives.size() == 2 && bubbles.lives[1].removed > 0;
        },
        10);
    ASSERT_TRUE(done);

    expectTwoOverlappingLives(popups, "pop-ups");
    expectTwoOverlappingLives(bubbles, "bubbles");
    const auto shown = popups.lives;
    EXPECT_EQ(shown[0].text, "+40");
    EXPECT_EQ(shown[1].text, "+0") << "a fare of 0 is still shown";
    EXPECT_EQ(delivered(), 2) << "and still advances the delivery bar";
    EXPECT_EQ(GameManager::instance->money, 40);
    for (const auto& said : bubbles.lives)
        EXPECT_EQ(said.text, "Only this one")
            << "with one phrase every passenger says it, never a stored one";
}

TEST(PopUpsAndBubbles, GetPhraseGivesEveryPhraseItsShare) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    PhrasesManager& manager = *PhrasesManager::instance;
    manager.phrases = {"Bye"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager.GetPhrase(), "Bye");
    manager.phrases = {"a", "b", "c"};
    std::map<std::string, int> count;
    for (int i = 0; i < 900; ++i) ++count[manager.GetPhrase()];
    ASSERT_EQ(count.size(), 3u);
    for (const auto& [phrase, n] : count) EXPECT_NEAR(n, 300, 60) << phrase;
}

}  // namespace
}  // namespace moltrip::passengertest
