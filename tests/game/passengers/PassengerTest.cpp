// A passenger's own moments: its look and stance at the start, its opening line, the door sound of
// its boarding and the camera of its speech bubble.

#include <set>

#include "PassengerScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/passengers/AudioManager.h"
#include "game/passengers/PasangerPhrase.h"

namespace moltrip::passengertest {
namespace {

// At the start every passenger stands upright and wears one of its looks, each seed its own pick.
TEST(Passenger, StartsUprightInOneOfItsLooksPickedAtRandom) {
    std::set<const engine::Sprite*> worn;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        GameHarness game(seed);
        engine::SceneLoader loader(game.runtime().registry(), game.runtime().assets());
        auto scene = loader.read("Passengers/Boarding.json");
        engine::Object& stray = *scene.find("stray");
        stray.setRotation(40);  // as a level editor might leave it
        game.world().adopt(scene.roots);
        game.frames(1);
        const Pasanger& p = *stray.getComponent<Pasanger>();
        EXPECT_EQ(stray.rotation(), 0) << "seed " << seed;
        const engine::Sprite* look = stray.getComponent<engine::SpriteRenderer>()->sprite.get();
        bool listed = false;
        for (const auto& sprite : p.sprites) listed = listed || sprite.get() == look;
        EXPECT_TRUE(listed) << "seed " << seed;
        worn.insert(look);
    }
    EXPECT_GE(worn.size(), 3u) << "eight seeds pick several of the six looks";
}

// ActivatePasanger shows the opening line on the start-phrase canvas only when there is one.
TEST(Passenger, ActivatePasangerShowsOnlyALineItHas) {
    GameHarness game;
    game.openFile("Passengers/Boarding.json");
    Pasanger& stray = passenger(game, "stray");
    engine::Object& canvas = *game.find("Start phrase");
    stray.startReplica = "";
    stray.ActivatePasanger();
    game.frames(1);
    EXPECT_FALSE(canvas.activeSelf());
    stray.startReplica = "To the station, please";
    stray.ActivatePasanger();
    game.frames(1);
    EXPECT_TRUE(canvas.activeSelf());
    EXPECT_EQ(game.find("Start phrase text")->getComponent<engine::Label>()->text, "To the station, please");
}

// The door sound of a boarding is a one-shot on the audio manager's source: it does not replace or
// start that source's own clip.
TEST(Passenger, ABoardingPlaysTheDoorAsAOneShot) {
    GameHarness game;
    game.openFile("Passengers/Boarding.json");
    engine::AudioSource& source = *AudioManager::instance->audioSource;
    const auto ownClip = source.clip;
    startHolding(game);
    ASSERT_TRUE(game.until([&] { return passenger(game, "stray").getIsInBus(); }, 10));
    EXPECT_EQ(source.oneShotsPlaying(), 1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip, ownClip);
}

// A speech bubble is a world canvas drawn through the level's main camera.
TEST(Passenger, TheSpeechBubbleDrawsThroughTheMainCamera) {
    GameHarness game;
    game.openFile("Passengers/Boarding.json");
    engine::Object& bubble =
        engine::instantiate(game.world(), *UIManager::instance->messageTemplate, engine::Vec3{0, 3, 0}, 0);
    game.frames(1);
    ASSERT_NE(bubble.getComponent<PasangerPhrase>(), nullptr);
    engine::Camera* main = engine::Camera::main(game.world());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(bubble.getComponent<engine::Canvas>()->camera.get(), main);
}

}  // namespace
}  // namespace moltrip::passengertest
