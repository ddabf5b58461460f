#pragma once
// A sound asset: PCM samples decoded from a WAV file ("Sounds/door.wav"), ready for any voice.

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

// Lets scene fields of type std::shared_ptr<const AudioClip> name WAV files; ".wav" may be left out.
void registerAudioAssets(Assets& assets);

}  // namespace engine
