#include "engine/audio/AudioClip.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

// stb_vorbis's declarations; its code is compiled in vorbis/StbVorbis.cpp.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// Every refusal of a sound file names the sound.
AssetError soundError(const std::string& name, const std::string& reason) {
    return AssetError("sound '" + name + "': " + reason);
}

}  // namespace

namespace {

// Decodes a WAV file's bytes. When `storage` holds those very bytes, 16-bit samples are moved to its
// front in place and it becomes the clip's samples instead of a copy.
AudioClip decode(std::span<const std::uint8_t> bytes, const std::string& name,
                 std::vector<std::int16_t>* storage) {
    auto fail = [&](const std::string& reason) { return soundError(name, reason); };
    if (bytes.size() < 12 || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 8, 4) != "WAVE")
        throw fail("not a WAV file (no RIFF/WAVE header)");

    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // The RIFF size field is often wrong in files from simple tools; the chunks themselves are trusted.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id(reinterpret_cast<const char*>(bytes.data()) + at, 4);
        const std::uint32_t size = read32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) throw fail("the format chunk is too short");
            Format f;
            f.tag = read16(bytes.data() + body);
            f.channels = read16(bytes.data() + body + 2);
            f.sampleRate = read32(bytes.data() + body + 4);
            f.blockAlign = read16(bytes.data() + body + 12);
            f.bits = read16(bytes.data() + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in the first two bytes of its sub-format.
            if (f.tag == kFormatExtensible && size >= 40 && available >= 40)
                f.tag = read16(bytes.data() + body + 24);
            format = f;
        } else if (id == "data") {
            if (size > available)
                throw fail("the file is cut short: its data chunk declares " + std::to_string(size) +
                           " bytes, " + std::to_string(available) + " are there");
            data = bytes.subspan(body, size);
            haveData = true;
        }
        if (size > available) break;
        at = body + size + (size & 1u);  // chunks are padded to an even length
    }
    if (!format) throw fail("there is no format chunk");
    if (!haveData) throw fail("there is no data chunk");
    const Format& f = *format;
    if (f.tag != kFormatPcm)
        throw fail("WAV format " + std::to_string(f.tag) +
                   " is not supported (only uncompressed integer PCM, 8- or 16-bit, mono or stereo)");
    if (f.channels != 1 && f.channels != 2)
        throw fail(std::to_string(f.channels) + " channels are not supported (only mono or stereo)");
    if (f.bits != 8 && f.bits != 16)
        throw fail(std::to_string(f.bits) + "-bit samples are not supported (only 8 or 16)");
    if (f.sampleRate < 1000 || f.sampleRate > 384000)
        throw fail("the sample rate " + std::to_string(f.sampleRate) + " Hz is out of range");
    if (f.blockAlign != f.channels * f.bits / 8)
        throw fail("the block size " + std::to_string(f.blockAlign) + " does not match " +
                   std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");

    AudioClip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(f.sampleRate);
    clip.channels = f.channels;
    const std::size_t frames = data.size() / f.blockAlign;  // a trailing partial frame is dropped
    if (frames == 0) throw fail("there are no samples");
    const std::size_t count = frames * f.channels;
    if (storage && f.bits == 16 && std::endian::native == std::endian::little) {
        std::memmove(storage->data(), data.data(), count * 2);
        storage->resize(count);
        clip.samples = std::move(*storage);
        return clip;
    }
    clip.samples.resize(count);
    if (f.bits == 8) {
        for (std::size_t i = 0; i < count; ++i)  // 8-bit WAV is unsigned around 128
            clip.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(clip.samples.data(), data.data(), count * 2);  // the file's own order
    } else {
        for (std::size_t i = 0; i < count; ++i)
            clip.samples[i] = static_cast<std::int16_t>(read16(data.data() + 2 * i));
    }
    return clip;
}

void checkOggHeader(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() < 4 || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "OggS")
        throw soundError(name, "not an Ogg file (no OggS header)");
}

// What both the decoder and the reader refuse once the stream's format is known; `length` is its
// samples or frames, zero for none.
void checkOggFormat(const AudioClip& clip, std::size_t length) {
    if (clip.channels != 1 && clip.channels != 2)
        throw soundError(clip.name,
                         std::to_string(clip.channels) + " channels are not supported (only mono or stereo)");
    if (clip.sampleRate < 1000 || clip.sampleRate > 384000)
        throw soundError(clip.name,
                         "the sample rate " + std::to_string(clip.sampleRate) + " Hz is out of range");
    if (length == 0) throw soundError(clip.name, "there are no samples");
}

}  // namespace

AudioClip decodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    return decode(bytes, name, nullptr);
}

AudioClip decodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name) {
    checkOggHeader(bytes, name);
    int channels = 0;
    int sampleRate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                                &sampleRate, &decoded);
    if (frames < 0 || !decoded) throw soundError(name, "not a readable Ogg Vorbis stream");
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = sampleRate;
    clip.channels = channels;
    clip.samples.assign(decoded,
                        decoded + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(decoded);  // stb_vorbis allocates with malloc
    checkOggFormat(clip, clip.samples.size());
    return clip;
}

AudioClip readOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name) {
    checkOggHeader(bytes, name);
    int error = 0;
    stb_vorbis* stream =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!stream) throw soundError(name, "not a readable Ogg Vorbis stream");
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    const unsigned frames = stb_vorbis_stream_length_in_samples(stream);  // from the last page; 0 if none
    stb_vorbis_close(stream);
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(info.sample_rate);
    clip.channels = info.channels;
    checkOggFormat(clip, frames);
    clip.encoded.assign(bytes.begin(), bytes.end());
    clip.encodedFrames = frames;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::pcm() const {
    if (encoded.empty()) return samples;
    try {
        samples = decodeOggVorbis(encoded, name).samples;
    } catch (const AssetError& e) {
        // Its headers were read when it loaded; a stream broken further on plays as silence.
        Log::error(e.what());
        samples.clear();
    }
    // The length voices have run on so far stays the clip's length.
    samples.resize(encodedFrames * static_cast<std::size_t>(channels));
    encoded = {};
    return samples;
}

void registerAudioAssets(Assets& assets) {
    assets.setLoader<AudioClip>(
        [](Assets&, const std::filesystem::path& file, const std::string& path) {
            // A level's sounds come to half a megabyte of samples: read into their own storage, WAV
            // samples are not copied again.
            std::vector<std::int16_t> storage;
            std::size_t size = 0;
            if (!readFileWords(file, storage, size))
                throw AssetError("sound '" + path + "' cannot be read from " + file.string());
            const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(storage.data()),
                                                      size);
            if (file.extension() == ".wav")
                return std::make_shared<const AudioClip>(decode(bytes, path, &storage));
            return std::make_shared<const AudioClip>(readOggVorbis(bytes, path));
        },
        ".ogg");
}

}  // namespace engine
