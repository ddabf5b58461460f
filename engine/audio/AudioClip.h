#pragma once
// A sound asset: PCM samples decoded from an Ogg Vorbis file ("Sounds/door.ogg", what the game ships:
// a tenth of the size, which a phone downloads) or a WAV file, ready for any voice.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Assets;

struct AudioClip {
    std::string name;                   // the content path, for messages
    int sampleRate = 0;                 // frames per second
    int channels = 0;                   // 1 mono, 2 stereo
    std::vector<std::int16_t> samples;  // interleaved, 16-bit signed; 8-bit files are widened

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Seconds at pitch 1.
    double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

// Decodes a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. Throws AssetError whose message names
// the clip and says what is wrong with it.
AudioClip decodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// Decodes an Ogg Vorbis file, mono or stereo, to 16-bit samples. Throws AssetError whose message
// names the clip and says what is wrong with it.
AudioClip decodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name);

// Lets scene fields of type std::shared_ptr<const AudioClip> name Ogg Vorbis (.ogg) or WAV (.wav)
// files; ".ogg" may be left out.
void registerAudioAssets(Assets& assets);

}  // namespace engine
