// The player's sound and vibration settings: the menu's toggles, their saved keys, sound muted from
// the start of a run, and the crash vibration.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/driving/PlayerController.h"
#include "game/screens/Settings.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

// Calls the button's own click with no input event and no frame run, so the checks that follow see
// only what the handler does before it returns.
void click(testing::GameHarness& game, const char* name) {
    game.find(name)->getComponent<engine::Button>()->click();
}

// The pointer is borrowed from the image and only compared by identity: the same address means the
// same picture.
const engine::Sprite* icon(testing::GameHarness& game, const char* name) {
    return game.find(name)->getComponent<engine::Image>()->sprite.get();
}

TEST(Settings, TheMenuTogglesSwitchAndKeepEachSettingUnderItsOwnKey) {
    engine::MemoryStore store;
    // The store is declared before the harness that holds its address, so it is destroyed after
    // it.
    testing::GameHarness game(1, &store);
    game.open(1);
    auto& audio = *game.world().system<engine::AudioSystem>();
    // Taken before any click, these are the reference pictures for "on".
    const engine::Sprite* soundOn = icon(game, "Sound icon");
    const engine::Sprite* vibrationOn = icon(game, "Vibration icon");
    EXPECT_FALSE(audio.muted()) << "both settings are on for a new player";
    EXPECT_FALSE(store.contains(settings::kSound));

    click(game, "Sound toggle");
    // The fallback of -1 tells a missing key from a saved 0.
    EXPECT_EQ(store.readInt(settings::kSound, -1), 0);
    EXPECT_TRUE(audio.muted()) << "sound goes off at once";
    EXPECT_NE(icon(game, "Sound icon"), soundOn);
    EXPECT_EQ(icon(game, "Vibration icon"), vibrationOn) << "one toggle, one setting";

    // Sound has now been clicked twice and vibration once, so the keys must read 1 and 0.
    click(game, "Vibration toggle");
    click(game, "Sound toggle");
    EXPECT_EQ(store.readInt(settings::kSound, -1), 1);
    EXPECT_EQ(store.readInt(settings::kVibration, -1), 0);
    EXPECT_FALSE(audio.muted());
    EXPECT_EQ(icon(game, "Sound icon"), soundOn);
    EXPECT_NE(icon(game, "Vibration icon"), vibrationOn);
    EXPECT_FALSE(store.contains("Money")) << "the game's own keys are left alone";
}

TEST(Settings, ARunStartsSilentAndShowsTheSettingAsSaved) {
    engine::MemoryStore store;
    // Written before the harness exists, because the mute is checked below before a level is open.
    settings::set(store, settings::kSound, false);
    testing::GameHarness game(1, &store);
    EXPECT_TRUE(game.world().system<engine::AudioSystem>()->muted());
    game.open(1);
    // This must be the "off" picture: had the menu ignored the saved value and shown "on", the
    // click that turns sound on would leave the picture unchanged.
    const engine::Sprite* shown = icon(game, "Sound icon");
    click(game, "Sound toggle");
    EXPECT_NE(icon(game, "Sound icon"), shown);
    EXPECT_FALSE(game.world().system<engine::AudioSystem>()->muted());
}

// A crate on the test track's road: each crash of the player car is one short vibration, unless
// the player switched vibration off.
TEST(Settings, ACrashVibratesOnlyWithVibrationOn) {
    for (bool on : {true, false}) {
        engine::MemoryStore store;
        settings::set(store, settings::kVibration, on);
        testing::GameHarness game(1, &store);
        engine::RecordingHaptics haptics;
        game.world().setService<engine::Haptics>(&haptics);
        game.openFile("TestTrack.json");
        game.find("Crate 1")->setPosition({0, 8, 0});
        auto* controller = game.find("Taxi")->getComponent<PlayerController>();
        controller->StartMove();
        controller->HandleAccelerationInout(true);
        // The crate stands at y = 8, so a taxi beyond y = 10 has already met it when the pulses
        // are counted.
        ASSERT_TRUE(game.until([&] { return game.find("Taxi")->position().y > 10; }, 10));
        EXPECT_EQ(haptics.pulses().size(), on ? 1u : 0u) << (on ? "on" : "off");
        // The recorder is declared after the harness and dies first, so the world must let go of
        // it here.
        game.world().setService<engine::Haptics>(static_cast<engine::Haptics*>(nullptr));
    }
}

}  // namespace
}  // namespace moltrip
