/*
 * Builds small WAV files in memory and checks how they are decoded, refused and loaded. The
 * helpers stack: put16 and put32 append numbers, fmtBody and chunk use them to make a format body
 * and a framed chunk, and wav joins the chunks behind a RIFF header. The first two tests hand such
 * bytes straight to decodeWav and compare either the samples or the text of the AssetError. The
 * last one writes them into a temporary content folder and loads them through Assets, after
 * registerAudioAssets has been called on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::AudioClip;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores numbers; the casts drop higher bits, so 0x1234 becomes 34 12.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// The id must have at least four characters, hence the trailing space in "fmt ". The size field
// counts the body without its pad byte: "abc" is written with size 3 but takes 12 bytes in all.
void chunk(Bytes& b, const char* id, const Bytes& body) {
    b.insert(b.end(), id, id + 4);
    put32(b, static_cast<unsigned>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// The defaults describe valid 16-bit mono PCM, so a case names just what it changes. Designated
// initialisers must follow the declaration order, so moving a field can break the cases below.
struct Fmt {
    unsigned tag = 1, channels = 1, rate = 8000, bits = 16;
    int blockAlign = -1;  // -1: the right one
    bool extensible = false;
};

Bytes fmtBody(const Fmt& f) {
    Bytes b;
    // Bytes in one frame over all channels: 2 channels of 8 bits give 2, 6 channels of 16 bits
    // give 12.
    const unsigned align = f.blockAlign >= 0 ? static_cast<unsigned>(f.blockAlign) : f.channels * f.bits / 8;
    put16(b, f.extensible ? 0xFFFE : f.tag);
    put16(b, f.channels);
    put32(b, f.rate);
    put32(b, f.rate * align);
    put16(b, align);
    put16(b, f.bits);
    if (f.extensible) {
        // The extension's length: 2 bytes of valid bits, 4 of channel mask, 2 of format tag and 14
        // more make 22.
        put16(b, 22);
        put16(b, f.bits);
        put32(b, 0);
        put16(b, f.tag);  // the sub-format GUID starts with the format tag
        // The rest of the GUID stays zero, so the extensible cases pass only while the decoder
        // goes by the tag and does not check these bytes.
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    return b;
}

Bytes wav(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes b{'R', 'I', 'F', 'F'};
    put32(b, 0);  // often wrong in real files; never trusted
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    for (const auto& [id, body] : chunks) chunk(b, id, body);
    return b;
}

TEST(Wav, DecodesPcmOfEachSupportedLayout) {
    Bytes mono16;
    // The mask keeps the two's complement low half: -1000 becomes 0xFC18. The values include both
    // ends of the 16-bit range.
    for (int s : {0, 1000, -1000, 32767, -32768}) put16(mono16, static_cast<unsigned>(s) & 0xFFFF);
    // A byte b is expected to become (b - 128) * 256, so 255 gives 32512 and 0 gives -32768. The
    // odd body in that case is the three-byte LIST chunk: its pad byte must be skipped or the next
    // chunk is read one byte off.
    Bytes stereo8{128, 255, 0, 129, 127, 128};  // 8-bit is unsigned around 128; an odd length is padded
    struct Case {
        const char* name;
        Bytes file;
        int channels, rate;
        std::vector<std::int16_t> samples;
    };
    // In the partial frame case a stereo 16-bit frame takes 4 bytes, so of the 5 data bytes the
    // first four give samples 1 and 2 and the last is left over.
    const Case cases[] = {
        {"16-bit mono",
         wav({{"fmt ", fmtBody({})}, {"data", mono16}}),
         1,
         8000,
         {0, 1000, -1000, 32767, -32768}},
        {"8-bit stereo, extra chunks first",
         wav({{"LIST", Bytes{'a', 'b', 'c'}},
              {"fmt ", fmtBody({.channels = 2, .rate = 22050, .bits = 8})},
              {"data", stereo8}}),
         2,
         22050,
         {0, 127 * 256, -128 * 256, 256, -256, 0}},
        {"extensible 16-bit",
         wav({{"fmt ", fmtBody({.extensible = true})}, {"data", mono16}}),
         1,
         8000,
         {0, 1000, -1000, 32767, -32768}},
        {"a trailing partial frame is dropped",
         wav({{"fmt ", fmtBody({.channels = 2})}, {"data", Bytes{1, 0, 2, 0, 3}}}),
         2,
         8000,
         {1, 2}},
    };
    for (const auto& c : cases) {
        const AudioClip clip = engine::decodeWav(c.file, "Sounds/test.wav");
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        EXPECT_EQ(clip.sampleRate, c.rate) << c.name;
        EXPECT_EQ(clip.samples, c.samples) << c.name;
    }
}

TEST(Wav, RefusesWhatItCannotPlayWithAMessageNamingTheFile) {
    const Bytes data{0, 0, 1, 0};
    // The data chunk still declares 100 bytes, but only 90 of them remain after the cut.
    Bytes cut = wav({{"fmt ", fmtBody({})}, {"data", Bytes(100, 0)}});
    cut.resize(cut.size() - 10);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Each file has one thing wrong, and the reason is a fragment the message must contain. For
    // the compressed extensible file that is the inner tag, 2, and not the outer 0xFFFE.
    const Case cases[] = {
        {"not a WAV", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"float samples", wav({{"fmt ", fmtBody({.tag = 3, .bits = 32})}, {"data", data}}), "WAV format 3"},
        {"compressed inside extensible",
         wav({{"fmt ", fmtBody({.tag = 2, .extensible = true})}, {"data", data}}), "WAV format 2"},
        {"24-bit", wav({{"fmt ", fmtBody({.bits = 24})}, {"data", data}}), "24-bit"},
        {"six channels", wav({{"fmt ", fmtBody({.channels = 6})}, {"data", data}}), "6 channels"},
        {"bad block size", wav({{"fmt ", fmtBody({.blockAlign = 3})}, {"data", data}}), "block size"},
        {"no format chunk", wav({{"data", data}}), "no format chunk"},
        {"no data chunk", wav({{"fmt ", fmtBody({})}}), "no data chunk"},
        {"no samples", wav({{"fmt ", fmtBody({})}, {"data", Bytes{}}}), "no samples"},
        {"cut short", cut, "cut short"},
    };
    for (const auto& c : cases) {
        try {
            engine::decodeWav(c.file, "Sounds/broken.wav");
            // Reached only when decodeWav returns normally; without it an accepted file would pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Sounds/broken.wav"), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(Wav, LoadsThroughAssetsByContentPath) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("moltrip-wav-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    Bytes samples;
    put16(samples, 5);
    const Bytes good = wav({{"fmt ", fmtBody({})}, {"data", samples}});
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the first load.
    std::ofstream(root / "Sounds" / "door.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    std::ofstream(root / "Sounds" / "junk.wav") << "junk";

    engine::Assets assets(root);
    engine::registerAudioAssets(assets);
    const auto door = assets.load<AudioClip>("Sounds/door.wav");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->samples, std::vector<std::int16_t>{5});
    EXPECT_EQ(door->name, "Sounds/door.wav");
    // Compares the handles, not the samples: a second load of the same path must return the same
    // clip.
    EXPECT_EQ(assets.load<AudioClip>("Sounds/door.wav"), door);  // cached
    EXPECT_THROW(
        {
            try {
                assets.load<AudioClip>("Sounds/junk.wav");
            } catch (const AssetError& e) {
                EXPECT_NE(std::string(e.what()).find("Sounds/junk.wav"), std::string::npos) << e.what();
                // Rethrown so that EXPECT_THROW still sees the AssetError once its message has
                // been checked.
                throw;
            }
        },
        AssetError);
    EXPECT_THROW(assets.load<AudioClip>("Sounds/missing"), AssetError);
    fs::remove_all(root);
}

}  // namespace
