#pragma once
// A sound asset: PCM samples decoded from an Ogg Vorbis file ("Sounds/door.ogg", what the game ships:
// a tenth of the size, which a phone downloads) or a WAV file, ready for any voice.
//
// An Ogg Vorbis asset is read whole and checked, but its samples are decoded only when a sound
// device first needs them (pcm()): decoding a level's sounds as it opens cost a phone's start tens of
// milliseconds, and in a browser nothing is heard before the player's first touch anyway. Its length,
// which silent voices run on, is known from the start.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Assets;

struct AudioClip {
    std::string name;    // the content path, for messages
    int sampleRate = 0;  // frames per second
    int channels = 0;    // 1 mono, 2 stereo
    // Interleaved, 16-bit signed; 8-bit files are widened. Empty while the clip is still encoded:
    // read them through pcm(). (Mutable: decoding changes nothing a caller sees but the time it takes.)
    mutable std::vector<std::int16_t> samples;
    // An Ogg Vorbis stream not decoded yet (readOggVorbis), and its length in frames.
    mutable std::vector<std::uint8_t> encoded;
    std::size_t encodedFrames = 0;

    std::size_t frameCount() const {
        if (!encoded.empty()) return encodedFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // The samples, decoded on the first call for a clip that is still encoded.
    const std::vector<std::int16_t>& pcm() const;
    // Seconds at pitch 1.
    double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

// Decodes a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. Throws AssetError whose message names
// the clip and says what is wrong with it.
AudioClip decodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// Decodes an Ogg Vorbis file, mono or stereo, to 16-bit samples. Throws AssetError whose message
// names the clip and says what is wrong with it.
AudioClip decodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads an Ogg Vorbis file's headers and length and keeps the stream to decode when first played.
// Refuses what decodeOggVorbis refuses, with the same messages.
AudioClip readOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name);

// Lets scene fields of type std::shared_ptr<const AudioClip> name Ogg Vorbis (.ogg) or WAV (.wav)
// files; ".ogg" may be left out.
void registerAudioAssets(Assets& assets);

}  // namespace engine
