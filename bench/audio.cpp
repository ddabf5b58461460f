// The sound module's cost per frame: syncing the playing sources' fields to their voices, and mixing
// (on the loopback device, which mixes as a real device's thread would).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {

std::shared_ptr<const engine::AudioClip> tone() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = 48000;
    clip->channels = 1;
    for (int i = 0; i < 4800; ++i)
        clip->samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.0628)));
    return clip;
}

// A frame with N looping sources whose pitch changes every frame, as the player car's engine does.
void BM_FrameWithPlayingSources(benchmark::State& state) {
    engine::World world;
    world.addSystem(engine::AudioSystem::loopback(48000));
    const auto clip = tone();
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = world.createObject("s").addComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.play();
        sources.push_back(&s);
    }
    float pitch = 1;
    for (auto _ : state) {
        pitch = pitch > 1.5f ? 0.5f : pitch + 0.01f;
        for (auto* s : sources) s->pitch = pitch;
        world.frame(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// Mixing one 60th of a second with N voices.
void BM_MixOneFrame(benchmark::State& state) {
    engine::World world;
    auto& audio = world.addSystem(engine::AudioSystem::loopback(48000));
    const auto clip = tone();
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = world.createObject("s").addComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.pitch = 0.5f + 0.03f * static_cast<float>(i);
        s.play();
    }
    std::vector<float> out(800);
    for (auto _ : state) audio.render(out);
}
BENCHMARK(BM_MixOneFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
