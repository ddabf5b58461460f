#pragma once
// Sound output on OpenAL Soft. The system owns the device and its context and every voice that
// plays; AudioSource components ask it for voices.
//
// With no sound device (none present, or sound switched off) it runs silent: it logs one line, and
// voices still start, advance with game time and end, so every AudioSource behaves the same, only
// unheard. A loopback system renders into memory on request instead of to speakers, for tests.
//
// Opening a device takes milliseconds (OpenAL starts its mixer and reaches the sound server), so it
// opens on a thread of its own while the game goes on starting: the scene loads and the window opens
// meanwhile. Nothing else runs there. The first call that needs the device (the first sound, as a
// rule) waits for it and takes it over on the game's thread; until then the device is not missed.
//
// A platform may allow sound only later: a browser page makes no sound before the player's first
// touch, click or key, and making its audio context costs the start some 50 ms. With `allowed` set,
// the system plays silent until it says yes (asked once a frame); then it opens the device, and the
// voices still playing carry on heard from where they are (a looping engine note, a jingle mid-way).

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct AudioClip;
class AudioSource;

// A voice playing on the system; 0 is none. Ids are never reused, so a stale one just reads as ended.
struct VoiceId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

struct VoiceSettings {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate: 1 as recorded, 2 an octave up; kept within kMinPitch..kMaxPitch
    bool loop = false;
};

class AudioSystem : public WorldSystem {
  public:
    struct Options {
        bool enabled = true;     // false: silent from the start, no device is opened (and nothing logged)
        std::string deviceName;  // empty: the default output
        std::function<bool()> allowed;  // empty: open at once; else not before this says yes
    };
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 16.0f;
    // Beyond this many voices the oldest one-shot (or else the oldest voice) makes room.
    static constexpr std::size_t kMaxVoices = 32;

    AudioSystem() : AudioSystem(Options{}) {}
    explicit AudioSystem(const Options& options);
    // A device that mixes into memory (ALC_SOFT_loopback) at this rate, mono, 32-bit float. Silent,
    // with one log line, when the extension is missing.
    static std::unique_ptr<AudioSystem> loopback(int sampleRate = 48000, std::function<bool()> allowed = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Waits for the device while it is being opened; false while it is not yet allowed.
    bool hasDevice() const;
    // Mixes the next samples of a loopback device into out (mono). False and silence otherwise.
    bool render(std::span<float> out);

    // Holds every voice where it is, and lets them go on (focus loss, an app sent to the background).
    // Voices started while paused wait for the resume.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    // The player's sound setting: muted, every voice plays on unheard (the listener's gain is 0), so
    // sounds keep their timing and come back mid-way when sound is switched on again.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // ---- voices, for AudioSource
    VoiceId startVoice(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, bool oneShot);
    void updateVoice(VoiceId voice, const VoiceSettings& settings);
    void stopVoice(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    std::size_t voiceCount() const { return voices_.size(); }

    // A source that holds voices is told each frame to push its fields to them.
    void attach(AudioSource& source);
    void detach(AudioSource& source);

    // Pushes every attached source's volume, pitch and loop, advances silent voices, frees ended ones;
    // opens a device that has just been allowed; makes the next clip ready ahead.
    void endFrame(World& world) override;

  private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        bool oneShot = false;
        unsigned source = 0;  // the OpenAL source; 0 when silent
        bool held = false;    // paused by pauseAll, or started while paused
        double position = 0;  // frames played; silent voices only
        bool ended = false;   // silent voices only
    };
    struct Backend;  // the OpenAL device and context
    struct Opened {
        std::unique_ptr<Backend> backend;  // none: silent, for this reason
        std::string failure;
    };

    struct LoopbackTag {};
    AudioSystem(LoopbackTag, int sampleRate, std::function<bool()> allowed);
    static Opened openDevice(const std::string& name);
    static Opened openLoopback(int sampleRate);
    void startOpening(std::function<Opened()> open, std::function<bool()> allowed);
    void openOnceAllowed();
    // Gives a voice its OpenAL source, playing from its position unless held; false leaves it silent.
    // A source of the device's, set to play beside the listener; 0 if none can be made.
    unsigned newSource();
    bool giveSource(Voice& voice);
    static void reportSilence(const std::string& why);
    // Takes over the device once it is open (waiting for it, when it is not yet) and makes its
    // context current; false when the system is silent.
    bool makeCurrent() const;
    void takeOverDevice() const;
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    // A sound first played while the player drives (a crash, a fare) would be decoded and handed to
    // the device in that frame, some 10 ms of a slow phone's: once the device is in use, a few
    // spare sources are made, then the clips the world's Assets have loaded (the open scene's and
    // its templates') get their buffers ahead, one thing a frame.
    void readyNextClip(World& world);
    void apply(const Voice& voice) const;
    bool voiceEnded(const Voice& voice) const;
    void release(Voice& voice);
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void freeEndedVoices();
    void makeRoom();

    // The device being opened, until it is taken over (mutable: taking it over changes no state a
    // caller sees).
    mutable std::future<Opened> opening_;
    std::function<bool()> allowed_;             // set until the device is allowed
    mutable std::unique_ptr<Backend> backend_;  // none: silent
    bool paused_ = false;
    bool muted_ = false;
    std::uint32_t nextVoice_ = 1;
    std::vector<Voice> voices_;
    std::vector<AudioSource*> sources_;
    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    std::map<const AudioClip*, CachedBuffer> buffers_;
    // OpenAL sources of ended voices, and a few made ahead, for the next voices.
    static constexpr std::size_t kSparesAhead = 4;
    std::vector<unsigned> spareSources_;
    std::uint64_t clipsReadyAt_ = ~std::uint64_t{0};  // the Assets' load count when all were ready
    std::size_t nextClip_ = 0;                        // in the loaded clips, by path
};

}  // namespace engine
