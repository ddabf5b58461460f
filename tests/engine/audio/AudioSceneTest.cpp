// A sound source as a scene file sets it up: fields, the clip by content path, and a missing clip.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Assets.h"
#include "engine/scene/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// The smallest 16-bit mono WAV: one frame.
void writeWav(const fs::path& file) {
    // The first test below expects the single sample 7 and the rate 44100 from this file, so a
    // change to these bytes has to be matched there.
    const unsigned char bytes[] = {'R',  'I',  'F', 'F', 38,   0,    0, 0, 'W', 'A', 'V', 'E',
                                   'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,   0,
                                   0x44, 0xAC, 0,   0,   0x88, 0x58, 1, 0, 2,   0,   16,  0,
                                   'd',  'a',  't', 'a', 2,    0,    0, 0, 7,   0};
    // The stream is a temporary: it flushes and closes at the end of this statement, so the whole
    // file is on disk before a scene asks for it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

fs::path makeContentRoot() {
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same each time, so one Content must be gone before the next is made.
    const fs::path root = fs::temp_directory_path() / ("moltrip-audio-scene-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    writeWav(root / "Sounds" / "hum.wav");
    return root;
}

// Members are initialised in declaration order: the sound file is written before assets gets its
// root, and the loader comes last because it takes both registry and assets.
struct Content {
    fs::path root = makeContentRoot();
    engine::TypeRegistry registry;
    engine::Assets assets{root};
    engine::SceneLoader loader{registry, assets};
    Content() {
        engine::registerAudioTypes(registry);
        engine::registerAudioAssets(assets);
    }
    ~Content() { fs::remove_all(root); }
};

TEST(AudioScene, ASceneSetsTheSourceAndNamesItsClipByPath) {
    Content content;
    const auto scene =
        content.loader.readText(R"({"objects": [{"id": "car", "components": [{"type": "AudioSource",
        "fields": {"clip": "Sounds/hum.wav", "volume": 0.5, "pitch": 0.2, "loop": true, "playOnEnable": true}}]}]})",
                                "Scenes/Test.json");
    const auto* source = scene.find("car")->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip);
    // No audio system runs in this test, so the samples have to be there as soon as the scene is
    // read.
    EXPECT_EQ(source->clip->samples, std::vector<std::int16_t>{7});
    EXPECT_EQ(source->clip->sampleRate, 44100);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->pitch, 0.2f);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->playOnEnable);
}

TEST(AudioScene, AMissingClipRefusesTheSceneNamingFileObjectAndField) {
    Content content;
    try {
        content.loader.readText(R"({"objects": [{"id": "finish", "components": [{"type": "AudioSource",
            "fields": {"clip": "Sounds/fanfare"}}]}]})",
                                "Scenes/Test.json");
        // FAIL returns from the test rather than throwing, so the handler below sees only what
        // readText throws.
        FAIL() << "accepted";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        for (const char* part : {"Scenes/Test.json", "finish", "clip", "Sounds/fanfare"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    }
}

}  // namespace
