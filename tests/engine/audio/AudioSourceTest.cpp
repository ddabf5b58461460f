#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::World;

constexpr int kRate = 48000;

// A sine of a whole number of cycles, so that it loops without a click.
std::shared_ptr<const AudioClip> tone(double frequency, int cycles, float amplitude = 0.4f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = kRate;
    clip->channels = 1;
    const int frames = static_cast<int>(std::lround(cycles * kRate / frequency));
    for (int i = 0; i < frames; ++i)
        clip->samples.push_back(static_cast<std::int16_t>(
            std::lround(32767 * amplitude * std::sin(2 * M_PI * frequency * i / kRate))));
    return clip;
}

std::vector<float> render(AudioSystem& audio, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    audio.render(out);
    return out;
}

// Rising zero crossings per second.
double measuredFrequency(const std::vector<float>& s) {
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * static_cast<double>(kRate) / static_cast<double>(s.size());
}

// The amplitude of one frequency in the signal (Goertzel); a full-scale sine reads about 0.5.
double level(const std::vector<float>& s, double frequency) {
    const double w = 2 * M_PI * frequency / kRate;
    double a = 0, b = 0;
    for (float x : s) {
        const double next = x + 2 * std::cos(w) * a - b;
        b = a;
        a = next;
    }
    const double power = a * a + b * b - 2 * std::cos(w) * a * b;
    return std::sqrt(power) / static_cast<double>(s.size());
}

struct Fixture {
    World world;
    AudioSystem& audio;
    AudioSource& source;
    explicit Fixture(std::unique_ptr<AudioSystem> system)
        : audio(world.addSystem(std::move(system))),
          source(world.createObject("car").addComponent<AudioSource>()) {}
};

TEST(AudioSource, ALoopingToneDoublesInFrequencyWhenPitchGoesFrom1To2) {
    Fixture f(AudioSystem::loopback(kRate));
    ASSERT_TRUE(f.audio.hasDevice());
    f.source.clip = tone(480, 48);
    f.source.loop = true;
    f.source.play();
    f.world.frame(1.0 / 60);
    render(f.audio, 0.05);  // lets the mixer settle
    const double atPitch1 = measuredFrequency(render(f.audio, 0.5));
    EXPECT_NEAR(atPitch1, 480, 5);

    f.source.pitch = 2;  // as the player car does every frame; the voice follows at the end of the frame
    f.world.frame(1.0 / 60);
    render(f.audio, 0.05);
    const double atPitch2 = measuredFrequency(render(f.audio, 0.5));
    EXPECT_NEAR(atPitch2 / atPitch1, 2.0, 0.02) << atPitch1 << " Hz, then " << atPitch2 << " Hz";
    EXPECT_TRUE(f.source.isPlaying());
}

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// An engine note swells as it revs: with loudnessFollowsPitch k the voice plays at
// volume x (1 - k + k x min(pitch, 1)).
TEST(AudioSource, LoudnessCanFollowThePitch) {
    Fixture f(AudioSystem::loopback(kRate));
    f.source.clip = tone(480, 48);
    f.source.loop = true;
    f.source.loudnessFollowsPitch = 0.5f;
    f.source.play();
    const auto loudnessAt = [&](float pitch) {
        f.source.pitch = pitch;
        f.world.frame(1.0 / 60);
        render(f.audio, 0.05);
        return rms(render(f.audio, 0.5));
    };
    const double full = loudnessAt(1);
    EXPECT_NEAR(loudnessAt(0.5f) / full, 0.75, 0.03);
    EXPECT_NEAR(loudnessAt(0.2f) / full, 0.6, 0.03);
    EXPECT_NEAR(loudnessAt(1.5f) / full, 1.0, 0.03);  // no louder past the clip's own pitch
    f.source.loudnessFollowsPitch = 0;
    EXPECT_NEAR(loudnessAt(0.5f) / full, 1.0, 0.03);
}

TEST(AudioSource, AOneShotPlaysBesideTheLoopWithoutStoppingIt) {
    Fixture f(AudioSystem::loopback(kRate));
    ASSERT_TRUE(f.audio.hasDevice());
    f.source.clip = tone(400, 40);
    f.source.loop = true;
    f.source.play();
    render(f.audio, 0.05);

    const auto door = tone(1500, 300);  // 0.2 s
    f.source.playOneShot(door);
    f.source.playOneShot(door);  // a second one does not cut the first
    EXPECT_EQ(f.source.oneShotsPlaying(), 2);
    render(f.audio, 0.02);
    const auto during = render(f.audio, 0.1);
    EXPECT_GT(level(during, 400), 0.1);
    EXPECT_GT(level(during, 1500), 0.2);  // both one-shots

    render(f.audio, 0.2);  // the one-shots end
    f.world.frame(1.0 / 60);
    const auto after = render(f.audio, 0.1);
    EXPECT_GT(level(after, 400), 0.1);
    EXPECT_LT(level(after, 1500), 0.01);
    EXPECT_TRUE(f.source.isPlaying());
    EXPECT_EQ(f.source.oneShotsPlaying(), 0);
    EXPECT_EQ(f.audio.voiceCount(), 1u);

    // stop() ends the source's own clip; a one-shot started before it plays on.
    f.source.playOneShot(door);
    f.source.stop();
    EXPECT_FALSE(f.source.isPlaying());
    render(f.audio, 0.02);
    const auto afterStop = render(f.audio, 0.1);
    EXPECT_LT(level(afterStop, 400), 0.01);
    EXPECT_GT(level(afterStop, 1500), 0.1);
}

TEST(AudioSource, PauseAllHoldsEveryVoiceAndResumeLetsThemGoOn) {
    Fixture f(AudioSystem::loopback(kRate));
    ASSERT_TRUE(f.audio.hasDevice());
    f.source.clip = tone(400, 40);
    f.source.loop = true;
    f.source.play();
    f.audio.pauseAll();
    f.source.playOneShot(tone(1500, 300));  // started while paused: waits
    render(f.audio, 0.02);
    const auto paused = render(f.audio, 0.1);
    EXPECT_LT(level(paused, 400), 0.01);
    EXPECT_LT(level(paused, 1500), 0.01);
    EXPECT_TRUE(f.source.isPlaying());
    f.audio.resumeAll();
    render(f.audio, 0.02);
    const auto resumed = render(f.audio, 0.1);
    EXPECT_GT(level(resumed, 400), 0.1);
    EXPECT_GT(level(resumed, 1500), 0.1);
}

TEST(AudioSource, MutingSilencesEveryVoiceAndUnmutingBringsThemBackStillPlaying) {
    Fixture f(AudioSystem::loopback(kRate));
    ASSERT_TRUE(f.audio.hasDevice());
    f.source.clip = tone(400, 40);
    f.source.loop = true;
    f.source.play();
    f.audio.setMuted(true);
    f.source.playOneShot(tone(1500, 300));  // started while muted: plays, unheard
    render(f.audio, 0.02);
    const auto muted = render(f.audio, 0.1);
    EXPECT_LT(level(muted, 400), 0.01);
    EXPECT_LT(level(muted, 1500), 0.01);
    EXPECT_TRUE(f.source.isPlaying());
    EXPECT_EQ(f.source.oneShotsPlaying(), 1);
    f.audio.setMuted(false);
    render(f.audio, 0.02);
    EXPECT_GT(level(render(f.audio, 0.05), 400), 0.1);
}

// The device opens on a thread of its own while the game starts; the player's sound setting, given
// before it is ready (as the game gives it right away), holds from the first sound.
TEST(AudioSource, ASoundSwitchedOffWhileTheDeviceOpensStaysOff) {
    Fixture f(AudioSystem::loopback(kRate));
    f.audio.setMuted(true);
    f.source.clip = tone(400, 40);
    f.source.loop = true;
    f.source.play();
    ASSERT_TRUE(f.audio.hasDevice());
    render(f.audio, 0.02);
    EXPECT_LT(level(render(f.audio, 0.1), 400), 0.01);
    EXPECT_TRUE(f.source.isPlaying());
    f.audio.setMuted(false);
    render(f.audio, 0.02);
    EXPECT_GT(level(render(f.audio, 0.05), 400), 0.1);
}

// A browser page allows sound only after the player's first touch: until then the system plays
// silent, and the voices that are still going when it is allowed are heard from there on.
TEST(AudioSource, ADeviceAllowedLaterPicksUpTheVoicesStillPlaying) {
    bool allowed = false;
    Fixture f(AudioSystem::loopback(kRate, [&] { return allowed; }));
    f.source.clip = tone(400, 40);  // 0.1 s, looping
    f.source.loop = true;
    f.source.play();
    f.source.playOneShot(tone(1000, 50));   // 0.05 s: over before sound is allowed
    f.source.playOneShot(tone(1500, 600));  // 0.4 s: still going
    for (int i = 0; i < 5; ++i) f.world.frame(0.02);
    EXPECT_FALSE(f.audio.hasDevice());
    std::vector<float> out(64);
    EXPECT_FALSE(f.audio.render(out));
    EXPECT_TRUE(f.source.isPlaying());

    allowed = true;
    f.world.frame(0.02);
    ASSERT_TRUE(f.audio.hasDevice());
    EXPECT_TRUE(f.source.isPlaying());
    EXPECT_EQ(f.source.oneShotsPlaying(), 1);
    render(f.audio, 0.02);
    const auto heard = render(f.audio, 0.1);
    EXPECT_GT(level(heard, 400), 0.05);
    EXPECT_GT(level(heard, 1500), 0.05);  // the rest of the long one-shot, not its start again
    EXPECT_LT(level(heard, 1000), 0.01);
    render(f.audio, 0.2);  // 0.12 s in and 0.3 s of it heard: 0.4 s in all, so it is over
    EXPECT_LT(level(render(f.audio, 0.1), 1500), 0.01);
}

// A sound first played while the player drives would be decoded in that frame: once the device is
// in use, the clips the world's Assets have loaded are decoded and handed over ahead, one a frame,
// later loads too. Nothing is decoded before sound is allowed, nor ever on a silent system. The
// sounds still play, on sources of voices gone and made ahead.
TEST(AudioSource, LoadedClipsAreMadeReadyAheadOneAFrameOnceTheDeviceIsInUse) {
    const char* root = std::getenv("MOLTRIP_CONTENT");
    engine::Assets assets(root ? root : "content");
    engine::registerAudioAssets(assets);
    const auto coin = assets.load<AudioClip>("Sounds/coin");
    const auto crash = assets.load<AudioClip>("Sounds/crash");
    auto decoded = [](const std::shared_ptr<const AudioClip>& clip) { return !clip->samples.empty(); };

    {
        engine::LogCapture log;
        Fixture silent(std::make_unique<AudioSystem>(AudioSystem::Options{.enabled = false}));
        silent.world.setService<engine::Assets>(&assets);
        silent.source.clip = tone(400, 40);
        silent.source.play();
        for (int i = 0; i < 5; ++i) silent.world.frame(0.02);
        EXPECT_FALSE(decoded(coin) || decoded(crash));
    }

    bool allowed = false;
    Fixture f(AudioSystem::loopback(kRate, [&] { return allowed; }));
    f.world.setService<engine::Assets>(&assets);
    f.source.clip = tone(400, 40);
    f.source.loop = true;
    f.source.play();
    for (int i = 0; i < 5; ++i) f.world.frame(0.02);
    EXPECT_FALSE(decoded(coin) || decoded(crash));

    allowed = true;
    int frames = 0;
    for (; frames < 10 && !decoded(coin); ++frames) f.world.frame(0.02);  // a few spare sources first
    EXPECT_TRUE(decoded(coin));  // by path: Sounds/coin, then Sounds/crash
    EXPECT_FALSE(decoded(crash));
    f.world.frame(0.02);
    EXPECT_TRUE(decoded(crash));
    const auto door = assets.load<AudioClip>("Sounds/door");
    f.world.frame(0.02);
    EXPECT_TRUE(decoded(door));
    for (int i = 0; i < 3; ++i) {  // each on the source of the one before, or of one made ahead
        f.source.playOneShot(tone(1000 + 500 * i, 20 * (i + 1)));
        EXPECT_GT(level(render(f.audio, 0.01), 1000 + 500 * i), 0.05) << i;
        render(f.audio, 0.05);
        f.world.frame(0.02);
        EXPECT_EQ(f.source.oneShotsPlaying(), 0) << i;
    }
    EXPECT_GT(level(render(f.audio, 0.05), 400), 0.05);  // the loop plays on throughout
}

TEST(AudioSource, WithoutASoundDeviceEverythingIsAcceptedAndRunsSilentlyOnGameTime) {
    engine::LogCapture log;
    Fixture f(std::make_unique<AudioSystem>(AudioSystem::Options{.deviceName = "no such sound device"}));
    EXPECT_FALSE(f.audio.hasDevice());
    EXPECT_EQ(log.count("\n"), 1) << log.text();
    EXPECT_TRUE(log.contains("without sound")) << log.text();

    f.source.clip = tone(400, 40);  // 0.1 s
    f.source.pitch = 0.5f;          // so 0.2 s
    f.source.play();
    f.source.playOneShot(tone(1000, 500));  // 0.5 s
    EXPECT_TRUE(f.source.isPlaying());
    for (int i = 0; i < 9; ++i) f.world.frame(0.02);
    EXPECT_TRUE(f.source.isPlaying());
    f.audio.pauseAll();
    for (int i = 0; i < 50; ++i) f.world.frame(0.02);  // held while paused
    EXPECT_TRUE(f.source.isPlaying());
    f.audio.resumeAll();
    for (int i = 0; i < 2; ++i) f.world.frame(0.02);
    EXPECT_FALSE(f.source.isPlaying());
    EXPECT_EQ(f.source.oneShotsPlaying(), 1);
    std::vector<float> out(64, 1.0f);
    EXPECT_FALSE(f.audio.render(out));
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
    EXPECT_EQ(log.count("\n"), 1) << log.text();
}

TEST(AudioSource, ASourceThatIsNotLiveAcceptsCallsAndPlaysNothing) {
    // No audio system at all.
    World bare;
    auto& alone = bare.createObject("a").addComponent<AudioSource>();
    alone.clip = tone(400, 4);
    alone.play();
    alone.playOneShot(alone.clip);
    EXPECT_FALSE(alone.isPlaying());
    alone.stop();

    // A disabled source, and a source whose object is switched off while it plays.
    Fixture f(std::make_unique<AudioSystem>(AudioSystem::Options{.enabled = false}));
    f.source.clip = tone(400, 4);
    f.source.loop = true;
    f.source.setEnabled(false);
    f.source.play();
    EXPECT_FALSE(f.source.isPlaying());
    EXPECT_EQ(f.audio.voiceCount(), 0u);
    f.source.setEnabled(true);
    f.source.play();
    f.source.playOneShot(f.source.clip);
    EXPECT_EQ(f.audio.voiceCount(), 2u);
    f.source.object().setActive(false);
    EXPECT_EQ(f.audio.voiceCount(), 0u);
    EXPECT_FALSE(f.source.isPlaying());
}

TEST(AudioSource, PlayOnEnableStartsItAndACopyKeepsTheFieldsButNoVoice) {
    World world;
    auto& audio = world.addSystem(std::make_unique<AudioSystem>(AudioSystem::Options{.enabled = false}));
    auto& holder = world.createObject("engine");
    holder.setActive(false);
    auto& source = holder.addComponent<AudioSource>();
    source.clip = tone(400, 4);
    source.loop = true;
    source.volume = 0.3f;
    source.playOnEnable = true;
    source.loudnessFollowsPitch = 0.7f;
    holder.setActive(true);
    EXPECT_TRUE(source.isPlaying());

    const AudioSource copy(source);
    EXPECT_EQ(copy.clip, source.clip);
    EXPECT_FLOAT_EQ(copy.volume, 0.3f);
    EXPECT_TRUE(copy.playOnEnable);
    EXPECT_FLOAT_EQ(copy.loudnessFollowsPitch, 0.7f);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 1u);
}

TEST(AudioSource, IsDescribedForScenes) {
    engine::TypeRegistry registry;
    engine::registerAudioTypes(registry);
    const auto* type = registry.find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnEnable", "loudnessFollowsPitch"})
        EXPECT_NE(type->findField(field), nullptr) << field;
    EXPECT_NE(type->findMethod("play"), nullptr);
    EXPECT_NE(type->findMethod("stop"), nullptr);
}

}  // namespace
