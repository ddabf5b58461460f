// soundgen: synthesises the game's sound effects and writes them as mono 44.1 kHz Ogg Vorbis files.
//
//   soundgen <output-folder>
//
// Every sound is built from sines, filtered noise and envelopes with fixed seeds, and encoded with
// fixed settings and a fixed stream number, so running the tool twice gives byte-identical files.
// The committed files in content/Sounds/ are its output. Vorbis rather than WAV: the sounds are a
// tenth of the size, and a phone downloads them with the browser build.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;  // samples per second
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;  // -1..1 before writing

// Small fixed-algorithm generator (xorshift64*): the standard distributions are not specified bit for
// bit, so we make our own uniform numbers to keep the output identical on every platform.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    // Uniform in 0..1.
    double unit() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
    }
    // Uniform in -1..1.
    double signedUnit() { return unit() * 2.0 - 1.0; }

  private:
    std::uint64_t state_;
};

// RBJ biquad; used as a low-pass or band-pass on noise.
class Biquad {
  public:
    static Biquad lowPass(double hz, double q) { return make(hz, q, false); }
    static Biquad bandPass(double hz, double q) { return make(hz, q, true); }

    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    static Biquad make(double hz, double q, bool band) {
        const double w = kTwoPi * hz / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double cosw = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (band) {  // constant 0 dB peak gain
            f.b0_ = alpha / a0;
            f.b1_ = 0.0;
            f.b2_ = -alpha / a0;
        } else {
            f.b0_ = (1.0 - cosw) / 2.0 / a0;
            f.b1_ = (1.0 - cosw) / a0;
            f.b2_ = f.b0_;
        }
        f.a1_ = -2.0 * cosw / a0;
        f.a2_ = (1.0 - alpha) / a0;
        return f;
    }

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
}

double timeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// Linear fade-in and fade-out at the ends so no sound starts or stops with a step (a pop).
void fadeEdges(Samples& s, double inSeconds, double outSeconds) {
    const auto in = static_cast<std::size_t>(inSeconds * kSampleRate);
    const auto out = static_cast<std::size_t>(outSeconds * kSampleRate);
    for (std::size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
    for (std::size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

// Scales so the loudest sample reaches `peak` (0..1 of full scale).
void normalise(Samples& s, double peak) {
    double top = 0.0;
    for (double v : s) top = std::max(top, std::abs(v));
    if (top > 0.0)
        for (double& v : s) v *= peak / top;
}

// A decaying partial added into `s` starting at `start` seconds: attack in seconds, decay time constant
// in seconds; `bend` multiplies the frequency over time (1 = steady, <1 = falling).
void addTone(Samples& s, double start, double hz, double amp, double attack, double decay, double bend = 1.0,
             double length = -1.0) {
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t last =
        length < 0 ? s.size() : std::min(s.size(), first + static_cast<std::size_t>(length * kSampleRate));
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = timeOf(i - first);
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        const double f = hz * std::pow(bend, t);
        phase += kTwoPi * f / kSampleRate;
        s[i] += amp * env * std::sin(phase);
    }
}

// --- the sounds -----------------------------------------------------------------------------------------

// One second exactly. Every component has a whole number of cycles per second (integer hertz, integer
// modulation rates), so the last sample flows into the first and the loop has no click. The game changes
// the pitch with the sound source, not here: 0.2 at rest, 0.36 at the crawl, about 1.1 at top speed.
//
// Made for a phone's speaker, which gives next to nothing below a few hundred hertz: the firing note is
// 140 Hz, its second to sixth harmonics carry most of the energy, and a band of intake hiss around
// 1 kHz pulses with each firing. Nothing in the clip lies below 140 Hz, so even at the crawl the note
// (and the harmonics above it) stays where a small speaker plays.
Samples engineLoop() {
    Samples s = silence(1.0);
    Noise rng(0xE4617E);
    constexpr int kFiring = 140;  // hertz at pitch 1
    // Harmonic weights from the fundamental up: a buzzy, bright note rather than a deep hum.
    constexpr std::array<double, 14> kHarmonics = {0.5,  1.0, 0.9,  0.75, 0.62, 0.5,  0.38,
                                                   0.28, 0.2, 0.15, 0.11, 0.08, 0.06, 0.04};
    std::array<double, kHarmonics.size()> phases{};
    for (double& p : phases) p = rng.unit() * kTwoPi;
    // Intake hiss: integer-hertz partials with random phases around 1.1 kHz, periodic over the second.
    struct Partial {
        int hz;
        double amp;
        double phase;
    };
    std::vector<Partial> hiss;
    for (int hz = 400; hz <= 3200; hz += 11) {
        const double octavesFromPeak = std::log2(hz / 1100.0);
        const double band = std::exp(-octavesFromPeak * octavesFromPeak * 1.5);
        hiss.push_back({hz, 0.022 * band * (0.5 + rng.unit()), rng.unit() * kTwoPi});
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double tone = 0.0;
        for (std::size_t h = 0; h < kHarmonics.size(); ++h)
            tone += kHarmonics[h] * std::sin(kTwoPi * kFiring * static_cast<double>(h + 1) * t + phases[h]);
        // Uneven firing: the note swells 35 times a second (a quarter of the firing rate).
        tone *= 0.8 + 0.2 * std::sin(kTwoPi * 35.0 * t);
        double h = 0.0;
        for (const Partial& p : hiss) h += p.amp * std::sin(kTwoPi * p.hz * t + p.phase);
        // The hiss comes in puffs, one per firing.
        h *= 0.55 + 0.45 * (0.5 + 0.5 * std::sin(kTwoPi * kFiring * t));
        // Slow 3 Hz wobble so the note does not sound machine-still.
        const double v = tone * 0.22 * (0.94 + 0.06 * std::sin(kTwoPi * 3.0 * t)) + h;
        s[i] = std::tanh(1.3 * v);  // soft saturation: grit, and still exactly periodic
    }
    // The saturated wave is slightly lopsided; removing its mean keeps the speaker centred.
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double& v : s) v -= mean;
    normalise(s, 0.6);
    return s;
}

// C major arpeggio up to the octave, then the full chord ringing out, with a sparkle on top.
Samples finishJingle() {
    Samples s = silence(1.6);
    const std::array<double, 4> notes = {523.25, 659.25, 783.99, 1046.50};  // C5 E5 G5 C6
    auto bell = [&s](double start, double hz, double amp, double decay) {
        addTone(s, start, hz, amp, 0.004, decay);
        addTone(s, start, hz * 2.0, amp * 0.35, 0.004, decay * 0.5);
        addTone(s, start, hz * 3.0, amp * 0.12, 0.004, decay * 0.3);
    };
    for (std::size_t n = 0; n < notes.size(); ++n) bell(0.11 * static_cast<double>(n), notes[n], 0.5, 0.18);
    for (double hz : notes) bell(0.48, hz, 0.32, 0.45);
    addTone(s, 0.48, 261.63, 0.35, 0.01, 0.5);  // C4 underneath
    bell(0.60, 2093.0, 0.12, 0.12);             // C7 sparkle
    bell(0.70, 1567.98, 0.10, 0.12);            // G6
    fadeEdges(s, 0.0005, 0.2);
    normalise(s, 0.85);
    return s;
}

// A short, bright tick: a fast-decaying high sine with a touch of noise for the edge.
Samples click() {
    Samples s = silence(0.045);
    Noise rng(0xC11C);
    addTone(s, 0.0, 1900.0, 1.0, 0.0006, 0.006, 0.5);
    addTone(s, 0.0, 3100.0, 0.3, 0.0004, 0.003);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += 0.25 * rng.signedUnit() * std::exp(-timeOf(i) / 0.002);
    fadeEdges(s, 0.0003, 0.01);
    normalise(s, 0.6);
    return s;
}

// A car door closing: a low falling thump for the panel, a latch clack on top, and a smaller second
// clack as the lock catches.
Samples door() {
    Samples s = silence(0.4);
    Noise rng(0xD00E);
    addTone(s, 0.0, 95.0, 1.0, 0.003, 0.07, 0.35);
    addTone(s, 0.0, 160.0, 0.4, 0.002, 0.04, 0.5);
    Biquad body = Biquad::lowPass(700.0, 0.8);
    Biquad latch = Biquad::bandPass(2300.0, 2.0);
    Biquad catchFilter = Biquad::bandPass(3400.0, 3.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = rng.signedUnit();
        s[i] += 0.8 * body.process(n) * std::exp(-t / 0.03);
        s[i] += 1.6 * latch.process(n) * std::exp(-t / 0.012);
        const double t2 = t - 0.055;
        s[i] +=
            t2 >= 0 ? 0.9 * catchFilter.process(n) * std::min(1.0, t2 / 0.001) * std::exp(-t2 / 0.008) : 0.0;
    }
    fadeEdges(s, 0.0008, 0.05);
    normalise(s, 0.85);
    return s;
}

// The fare "ding": two bell notes a fourth apart (B5 then E6), the second one ringing longer.
Samples coin() {
    Samples s = silence(0.6);
    auto bell = [&s](double start, double hz, double amp, double decay, double length) {
        addTone(s, start, hz, amp, 0.002, decay, 1.0, length);
        addTone(s, start, hz * 2.76, amp * 0.18, 0.002, decay * 0.3, 1.0, length);  // inharmonic shimmer
        addTone(s, start, hz * 2.0, amp * 0.15, 0.002, decay * 0.5, 1.0, length);
    };
    bell(0.0, 987.77, 0.7, 0.05, 0.075);
    bell(0.075, 1318.51, 0.9, 0.16, -1.0);
    fadeEdges(s, 0.0005, 0.08);
    normalise(s, 0.75);
    return s;
}

// A crash: a heavy low thud, a burst of darkening noise, metal panels ringing at unrelated pitches, and
// a scatter of glass tinkles.
Samples crash() {
    Samples s = silence(1.0);
    Noise rng(0xC4A54);
    addTone(s, 0.0, 70.0, 1.0, 0.002, 0.12, 0.4);
    const std::array<double, 5> metal = {431.0, 757.0, 1187.0, 2093.0, 3221.0};
    for (std::size_t k = 0; k < metal.size(); ++k)
        addTone(s, 0.004 * static_cast<double>(k), metal[k], 0.22, 0.001,
                0.09 + 0.03 * static_cast<double>(k));
    Biquad dark = Biquad::lowPass(5000.0, 0.7);
    Biquad darker = Biquad::lowPass(1200.0, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = rng.signedUnit();
        // The bright part of the crunch dies fast, the low rumble lingers.
        s[i] += 1.1 * dark.process(n) * std::exp(-t / 0.06);
        s[i] += 0.9 * darker.process(n) * std::exp(-t / 0.22);
    }
    for (int k = 0; k < 14; ++k) {
        const double start = 0.03 + rng.unit() * 0.55;
        addTone(s, start, 3000.0 + rng.unit() * 3500.0, 0.08 + 0.06 * rng.unit(), 0.0005, 0.02, 1.0, 0.15);
    }
    fadeEdges(s, 0.0005, 0.25);
    normalise(s, 0.9);
    return s;
}

// A tyre squeal: a wavering tone near 900 Hz with a few harmonics over band-passed hiss.
Samples skid() {
    Samples s = silence(0.7);
    Noise rng(0x5C1D);
    Biquad hiss = Biquad::bandPass(2600.0, 1.5);
    double phase = 0.0;
    double drift = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // Random-walk pitch drift on top of a fast shudder: the rubber slipping and gripping.
        drift = 0.9995 * drift + 0.0005 * rng.signedUnit() * 60.0;
        const double hz = 880.0 + 40.0 * std::sin(kTwoPi * 17.0 * t) + drift * 40.0 - 60.0 * t;
        phase += kTwoPi * hz / kSampleRate;
        const double tone =
            std::sin(phase) + 0.45 * std::sin(2.0 * phase + 0.3) + 0.2 * std::sin(3.0 * phase);
        const double shudder = 0.8 + 0.2 * std::sin(kTwoPi * 31.0 * t);
        s[i] = 0.6 * tone * shudder + 0.5 * hiss.process(rng.signedUnit());
    }
    fadeEdges(s, 0.03, 0.18);
    normalise(s, 0.7);
    return s;
}

// --- writing -------------------------------------------------------------------------------------------

// Quality 0.4 of Vorbis's -0.1..1 scale (about 70 kbit/s for these mono clips): no difference a
// phone's speaker or earphones let through, at a tenth of the WAV's size.
constexpr float kVorbisQuality = 0.4f;
constexpr int kStreamNumber = 1;  // fixed, so the files are the same at every run

bool writeOgg(const std::filesystem::path& path, const Samples& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, kVorbisQuality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "moltrip soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamNumber);
    ogg_page page;
    auto writePage = [&out, &page] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();  // the audio starts on a page of its own

    // Encoded blocks become packets, packets pages.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
    };
    constexpr std::size_t kChunk = 1024;
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const std::size_t count = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            buffer[0][i] = static_cast<float>(std::clamp(samples[at + i], -1.0, 1.0));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream: the last samples and the end packet
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen <output-folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "soundgen: cannot create folder " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }
    const std::array<std::pair<const char*, std::function<Samples()>>, 7> sounds = {{
        {"engine_loop.ogg", engineLoop},
        {"finish_jingle.ogg", finishJingle},
        {"click.ogg", click},
        {"door.ogg", door},
        {"coin.ogg", coin},
        {"crash.ogg", crash},
        {"skid.ogg", skid},
    }};
    for (const auto& [name, make] : sounds) {
        const std::filesystem::path path = folder / name;
        const Samples samples = make();
        if (!writeOgg(path, samples)) {
            std::cerr << "soundgen: cannot write " << path.string() << "\n";
            return 1;
        }
        std::cout << path.string() << "  " << samples.size() << " samples\n";
    }
    return 0;
}
