#pragma once
// The seeded random source. One per world; the seed comes from the command line so runs repeat.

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
        return std::uniform_int_distribution<int>(a, b - 1)(generator_);
    }

    // a <= r <= b, both ends included.
    float range(float a, float b) {
        if (b <= a) return a;
        // uniform_real_distribution excludes b; widen by one ulp so that b can come out.
        const float r = std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1.0f))(generator_);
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
    std::mt19937_64 generator_;
};

}  // namespace engine
