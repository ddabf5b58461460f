// Ogg Vorbis sounds: the shipped clips decode to what the sound generator made, and a broken file
// is refused with a message that names it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::AudioClip;
using Bytes = std::vector<std::uint8_t>;

fs::path content() {
    const char* root = std::getenv("MOLTRIP_CONTENT");
    return root ? root : "content";
}

Bytes readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The engine loop is exactly one second that the game repeats: every sample must be there, at the
// loudness soundgen normalised it to (0.6 of full scale), give or take what the encoding changes.
// The asset knows its length before it is decoded (silent voices run on it), and decodes to as many.
TEST(OggVorbis, TheShippedEngineLoopDecodesWhole) {
    engine::Assets assets(content());
    engine::registerAudioAssets(assets);
    const auto loop = assets.load<AudioClip>("Sounds/engine_loop");  // ".ogg" may be left out
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->sampleRate, 44100);
    EXPECT_EQ(loop->channels, 1);
    EXPECT_TRUE(loop->samples.empty());  // not decoded until a device needs it
    EXPECT_EQ(loop->frameCount(), 44100u);
    const std::vector<std::int16_t>& samples = loop->pcm();
    EXPECT_EQ(samples.size(), 44100u);
    EXPECT_EQ(loop->frameCount(), 44100u);
    EXPECT_EQ(samples,
              engine::decodeOggVorbis(readAll(content() / "Sounds" / "engine_loop.ogg"), "loop").samples);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double peak = std::max(-static_cast<double>(*low), static_cast<double>(*high)) / 32767.0;
    EXPECT_NEAR(peak, 0.6, 0.08);
}

// Voices run on a clip's length before it is decoded (headless runs never decode it): for every
// shipped sound the length read from the stream is what decoding gives.
TEST(OggVorbis, EveryShippedSoundIsAsLongUndecodedAsDecoded) {
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(content() / "Sounds")) {
        if (entry.path().extension() != ".ogg") continue;
        ++sounds;
        const Bytes file = readAll(entry.path());
        const AudioClip read = engine::readOggVorbis(file, entry.path().filename().string());
        const AudioClip decoded = engine::decodeOggVorbis(file, entry.path().filename().string());
        EXPECT_EQ(read.frameCount(), decoded.frameCount()) << entry.path();
        EXPECT_EQ(read.pcm(), decoded.samples) << entry.path();
    }
    EXPECT_GT(sounds, 0);
}

TEST(OggVorbis, BrokenFilesAreRefusedByName) {
    const Bytes good = readAll(content() / "Sounds" / "click.ogg");
    ASSERT_GT(good.size(), 200u);
    Bytes garbled = good;
    std::fill(garbled.begin() + 28, garbled.end(), std::uint8_t{0x5A});  // the header page's body
    const struct {
        const char* name;
        Bytes file;
        const char* says;
    } cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg file"},
        {"cut after its first page", Bytes(good.begin(), good.begin() + 60),
         "not a readable Ogg Vorbis stream"},
        {"garbled", garbled, "not a readable Ogg Vorbis stream"},
    };
    // Decoded at once, or read to decode when first played (as the game's assets are): refused alike.
    for (const auto read : {&engine::decodeOggVorbis, &engine::readOggVorbis}) {
        for (const auto& c : cases) {
            try {
                read(c.file, "Sounds/broken.ogg");
                ADD_FAILURE() << c.name << " was accepted";
            } catch (const AssetError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find("Sounds/broken.ogg"), std::string::npos) << c.name << ": " << message;
                EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
            }
        }
    }
}

}  // namespace
