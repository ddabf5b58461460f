#pragma once
// The seeded random source. One per world; the seed comes from the command line so runs repeat.

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : generator_(seed) {}

    void reseed(std::uint64_t seed) { generator_.seed(seed); }

    // a <= r < b. Returns a when the range is empty.
    int range(int a, int b) {
        if (b <= a) return a;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(below(span)));
    }

    // a <= r <= b, both ends included.
    float range(float a, float b) {
        if (b <= a) return a;
        // Drawn over [a, b + one ulp) so that b can come out.
        const float r = unit() * (std::nextafter(b, b + 1.0f) - a) + a;
        return r > b ? b : r;
    }
    // Every element has the same chance. The list must not be empty.
    template <class T>
    const T& pick(const std::vector<T>& items) {
        // Scenes cannot leave such a list empty (the field is required); code that does is wrong.
        if (items.empty()) throw std::logic_error("a random pick from an empty list");
        return items[static_cast<std::size_t>(range(0, static_cast<int>(items.size())))];
    }

  private:
    // The standard distributions are free to differ between standard libraries, and so would the
    // game's runs between the desktop and the browser build. These are spelled out, in the same
    // steps as GCC's library takes them, so every build draws the same numbers from a seed (and
    // recorded runs stay what they were).

    // 0 <= r < range (range > 0), by multiplying and rejecting the few biased draws.
    std::uint64_t below(std::uint64_t range) {
        std::uint64_t high = 0, low = 0;
        multiply(generator_(), range, high, low);
        if (low < range) {
            const std::uint64_t threshold = (0 - range) % range;
            while (low < threshold) multiply(generator_(), range, high, low);
        }
        return high;
    }

    // 0 <= r < 1 from one draw of 64 bits.
    float unit() {
        const float r = static_cast<float>(generator_()) / 18446744073709551616.0f;  // 2^64
        return r >= 1.0f ? std::nextafter(1.0f, 0.0f) : r;
    }

    // The 128-bit product of a and b as its high and low halves.
    static void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
        const std::uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32, bLow = b & 0xffffffffu, bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
        const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffffu) + (highLow & 0xffffffffu);
        low = (middle << 32) | (lowLow & 0xffffffffu);
        high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    }

    std::mt19937_64 generator_;
};

}  // namespace engine
