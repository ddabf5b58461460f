#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (over Web Audio) has no extensions header, and so no loopback device.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define MOLTRIP_OPENAL_LOOPBACK 1
#else
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#endif

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

struct AudioSystem::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only

    ~Backend() {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

namespace {

VoiceSettings clamped(VoiceSettings s) {
    s.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch =
        std::isfinite(s.pitch) ? std::clamp(s.pitch, AudioSystem::kMinPitch, AudioSystem::kMaxPitch) : 1.0f;
    return s;
}

// A 2D game hears every source at full level wherever it is: no distance attenuation, no panning.
void setUpContext() { alDistanceModel(AL_NONE); }

}  // namespace

void AudioSystem::reportSilence(const std::string& why) {
    Log::warning("sound: " + why + "; the game runs without sound");
}

// These two run on the opening thread: OpenAL calls only, no logging, no state of the system's.
AudioSystem::Opened AudioSystem::openDevice(const std::string& name) {
    Opened opened;
    // With no working output alcOpenDevice gives up quickly and returns null.
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device) {
        opened.failure = name.empty() ? "no sound device could be opened"
                                      : "the sound device '" + name + "' could not be opened";
        return opened;
    }
    auto backend = std::make_unique<Backend>();
    backend->device = device;
    backend->context = alcCreateContext(device, nullptr);
    if (!backend->context) {
        opened.failure = "the sound device could not be set up";
        return opened;
    }
    opened.backend = std::move(backend);
    return opened;
}

AudioSystem::Opened AudioSystem::openLoopback(int sampleRate) {
    Opened opened;
#ifndef MOLTRIP_OPENAL_LOOPBACK
    (void)sampleRate;
    opened.failure = "this OpenAL has no loopback device";
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        opened.failure = "this OpenAL has no loopback device";
        return opened;
    }
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    auto backend = std::make_unique<Backend>();
    backend->device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    backend->renderSamples = renderSamples;
    if (!backend->device || !renderSamples) {
        opened.failure = "the loopback device could not be opened";
        return opened;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    backend->context = alcCreateContext(backend->device, attributes);
    if (!backend->context) {
        opened.failure =
            "the loopback device does not mix mono float at " + std::to_string(sampleRate) + " Hz";
        return opened;
    }
    opened.backend = std::move(backend);
#endif
    return opened;
}

void AudioSystem::startOpening(std::function<Opened()> open, std::function<bool()> allowed) {
    if (allowed && !allowed()) {
        // Opened by the frame that finds it allowed, on the game's thread.
        allowed_ = std::move(allowed);
        opening_ = std::async(std::launch::deferred, std::move(open));
        return;
    }
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the device opens here and now.
    opening_ = std::async(std::launch::deferred, std::move(open));
    takeOverDevice();
#else
    opening_ = std::async(std::launch::async, std::move(open));
#endif
}

void AudioSystem::openOnceAllowed() {
    if (!allowed_ || !allowed_()) return;
    allowed_ = nullptr;
    if (!makeCurrent()) return;
    for (Voice& v : voices_) {
        if (v.ended || v.source) continue;
        giveSource(v);
    }
}

void AudioSystem::takeOverDevice() const {
    if (!opening_.valid() || allowed_) return;
    Opened opened = opening_.get();  // throws when OpenAL itself cannot be loaded
    if (!opened.backend) {
        reportSilence(opened.failure);
        return;
    }
    if (!alcMakeContextCurrent(opened.backend->context)) {
        reportSilence("the sound device could not be set up");
        return;
    }
    setUpContext();
    if (muted_) alListenerf(AL_GAIN, 0.0f);  // muted while the device was opening
    backend_ = std::move(opened.backend);
}

AudioSystem::AudioSystem(const Options& options) {
    if (!options.enabled) return;
    startOpening([name = options.deviceName] { return openDevice(name); }, options.allowed);
}

AudioSystem::AudioSystem(LoopbackTag, int sampleRate, std::function<bool()> allowed) {
    startOpening([sampleRate] { return openLoopback(sampleRate); }, std::move(allowed));
}

std::unique_ptr<AudioSystem> AudioSystem::loopback(int sampleRate, std::function<bool()> allowed) {
    return std::unique_ptr<AudioSystem>(new AudioSystem(LoopbackTag{}, sampleRate, std::move(allowed)));
}

AudioSystem::~AudioSystem() {
    // A device still opening is never taken over: the opening's end frees it (the future waits).
    if (!opening_.valid() && makeCurrent()) {
        for (Voice& v : voices_) release(v);
        if (!spareSources_.empty())
            alDeleteSources(static_cast<ALsizei>(spareSources_.size()), spareSources_.data());
        for (auto& [clip, cached] : buffers_) alDeleteBuffers(1, &cached.buffer);
    }
    voices_.clear();
    buffers_.clear();
    // Sources still attached are not told: they outlive no world, and the world removes its objects
    // before its systems.
    sources_.clear();
}

bool AudioSystem::hasDevice() const {
    takeOverDevice();
    return backend_ != nullptr;
}

bool AudioSystem::makeCurrent() const {
    takeOverDevice();
    // Each system has its own context (tests run several worlds); the current one is per process.
    if (!backend_) return false;
    if (alcGetCurrentContext() == backend_->context) return true;
    return alcMakeContextCurrent(backend_->context) == ALC_TRUE;
}

bool AudioSystem::render(std::span<float> out) {
    if (!makeCurrent() || !backend_->renderSamples) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    backend_->renderSamples(backend_->device, out.data(), static_cast<ALCsizei>(out.size()));
    return true;
}

// ---------------------------------------------------------------- voices

unsigned AudioSystem::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // an old clip at the same address
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const std::vector<std::int16_t>& samples = clip->pcm();
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

void AudioSystem::apply(const Voice& voice) const {
    if (!voice.source) return;
    alSourcef(voice.source, AL_GAIN, voice.settings.volume);
    alSourcef(voice.source, AL_PITCH, voice.settings.pitch);
    alSourcei(voice.source, AL_LOOPING, voice.settings.loop ? AL_TRUE : AL_FALSE);
}

VoiceId AudioSystem::startVoice(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
                                bool oneShot) {
    if (!clip || clip->frameCount() == 0) return {};
    makeRoom();
    Voice voice;
    voice.id = VoiceId{nextVoice_++};
    if (nextVoice_ == 0) nextVoice_ = 1;
    voice.clip = std::move(clip);
    voice.settings = clamped(settings);
    voice.oneShot = oneShot;
    voice.held = paused_;
    if (makeCurrent()) giveSource(voice);
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

// A voice that cannot get an OpenAL source or buffer still runs, unheard, like a silent one.
unsigned AudioSystem::newSource() {
    // Every voice is heard as it is, wherever the listener: a source beside it, never turned.
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    return source;
}

bool AudioSystem::giveSource(Voice& voice) {
    const unsigned buffer = bufferFor(voice.clip);
    if (!buffer) return false;
    ALuint source = 0;
    if (!spareSources_.empty()) {
        source = spareSources_.back();
        spareSources_.pop_back();
    } else {
        source = newSource();
        if (!source) return false;
    }
    voice.source = source;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    apply(voice);
    // A voice that ran silent until the device came goes on from where it has got to.
    if (voice.position > 0) {
        const double frames = static_cast<double>(voice.clip->frameCount());
        const double at = voice.settings.loop ? std::fmod(voice.position, frames) : voice.position;
        alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min(at, frames - 1)));
    }
    if (!voice.held) alSourcePlay(source);
    return true;
}

AudioSystem::Voice* AudioSystem::find(VoiceId id) {
    if (!id) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(VoiceId id) const {
    return const_cast<AudioSystem*>(this)->find(id);
}

void AudioSystem::updateVoice(VoiceId id, const VoiceSettings& settings) {
    Voice* voice = find(id);
    if (!voice) return;
    const VoiceSettings next = clamped(settings);
    const VoiceSettings before = voice->settings;
    voice->settings = next;
    if (!voice->source || !makeCurrent()) return;
    // Only what changed: the engine note's pitch and loudness change every frame while the taxi
    // speeds up, and a browser's OpenAL schedules a playing source's audio anew at each change of
    // its pitch or its looping.
    if (next.volume != before.volume) alSourcef(voice->source, AL_GAIN, next.volume);
    if (next.pitch != before.pitch) alSourcef(voice->source, AL_PITCH, next.pitch);
    if (next.loop != before.loop) alSourcei(voice->source, AL_LOOPING, next.loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::release(Voice& voice) {
    if (voice.source && makeCurrent()) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        spareSources_.push_back(voice.source);  // for the next voice: at most kMaxVoices are kept
    }
    voice.source = 0;
    voice.ended = true;
}

void AudioSystem::stopVoice(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return id && v.id == id; });
    if (it == voices_.end()) return;
    release(*it);
    voices_.erase(it);
}

bool AudioSystem::voiceEnded(const Voice& voice) const {
    if (voice.ended) return true;
    if (!voice.source || voice.held) return false;
    ALint state = AL_STOPPED;
    if (makeCurrent()) alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

bool AudioSystem::isPlaying(VoiceId id) const {
    const Voice* voice = find(id);
    return voice && !voiceEnded(*voice);
}

void AudioSystem::freeEndedVoices() {
    std::erase_if(voices_, [&](Voice& v) {
        if (!voiceEnded(v)) return false;
        release(v);
        return true;
    });
}

void AudioSystem::makeRoom() {
    freeEndedVoices();
    if (voices_.size() < kMaxVoices) return;
    // Voices are in start order: the first one-shot is the oldest.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
    if (victim == voices_.end()) victim = voices_.begin();
    release(*victim);
    voices_.erase(victim);
}

void AudioSystem::setMuted(bool muted) {
    muted_ = muted;
    if (opening_.valid()) return;  // the device takes the setting when it is taken over
    if (makeCurrent()) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

// Only voices with an OpenAL source need the device (there are none before it is taken over).
void AudioSystem::pauseAll() {
    if (paused_) return;
    paused_ = true;
    for (Voice& v : voices_) {
        if (v.held || voiceEnded(v)) continue;
        if (v.source && makeCurrent()) alSourcePause(v.source);
        v.held = true;
    }
}

void AudioSystem::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    for (Voice& v : voices_) {
        if (!v.held) continue;
        v.held = false;
        if (v.source && makeCurrent()) alSourcePlay(v.source);  // from where it was paused, or from the start
    }
}

// ---------------------------------------------------------------- the frame

void AudioSystem::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::detach(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::endFrame(World& world) {
    openOnceAllowed();
    // Voices with no OpenAL source run on game time, so a paused game holds them as it holds the rest.
    const double seconds = world.deltaTime();
    for (Voice& v : voices_) {
        if (v.source || v.ended || v.held) continue;
        v.position += seconds * v.clip->sampleRate * v.settings.pitch;
        if (!v.settings.loop && v.position >= static_cast<double>(v.clip->frameCount())) v.ended = true;
    }
    // A source that no longer sounds leaves the list until it plays again.
    std::erase_if(sources_, [this](AudioSource* source) { return !source->sync(*this); });
    freeEndedVoices();
    // Buffers of clips that nothing holds any more (voices hold theirs) go with them.
    if (!buffers_.empty() && makeCurrent())
        std::erase_if(buffers_, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.buffer);
            return true;
        });
    readyNextClip(world);
}

void AudioSystem::readyNextClip(World& world) {
    // Not before a voice has taken the device over: the desktop would wait here for its opening.
    if (!backend_) return;
    // A browser makes each new source a few nodes of its audio graph: a crash's sound, starting beside
    // the engine note and a fare's jingle, takes one made ahead.
    if (spareSources_.size() < kSparesAhead && voices_.size() + spareSources_.size() < kMaxVoices &&
        makeCurrent()) {
        if (const unsigned source = newSource()) spareSources_.push_back(source);
        return;
    }
    const Assets* assets = world.findService<Assets>();
    if (!assets || assets->loadCount() == clipsReadyAt_) return;
    const auto clips = assets->loaded<AudioClip>();
    for (; nextClip_ < clips.size(); ++nextClip_) {
        const auto& clip = clips[nextClip_];
        if (clip->frameCount() == 0 || buffers_.contains(clip.get())) continue;
        if (makeCurrent()) bufferFor(clip);
        ++nextClip_;
        return;
    }
    clipsReadyAt_ = assets->loadCount();
    nextClip_ = 0;
}

}  // namespace engine
