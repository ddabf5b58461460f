// Headless runs repeat: the same seed and the same input script give the same run, frame by frame,
// down to every object's placement; another seed gives another run (the traffic, the looks).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "support/GameHarness.h"

namespace moltrip {
namespace {

// FNV-1a over every object's name, activation and world placement, in tree order.
class PlacementHash {
  public:
    void add(const engine::Object& object) {
        for (const char c : object.name()) byte(static_cast<std::uint8_t>(c));
        byte(object.activeInHierarchy() ? 1 : 0);
        const engine::Placement p = object.worldPlacement();
        for (const float v : {p.position.x, p.position.y, p.position.z, p.rotation, p.scale.x, p.scale.y})
            word(std::bit_cast<std::uint32_t>(v));
        for (const auto& child : object.children()) add(*child);
    }
    std::uint64_t value() const { return hash_; }

  private:
    void byte(std::uint8_t b) { hash_ = (hash_ ^ b) * 1099511628211ull; }
    void word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    std::uint64_t hash_ = 14695981039346656037ull;
};

// One hash over every frame of a scripted run of the second level, which has cross traffic.
std::uint64_t runHash(std::uint64_t seed) {
    testing::GameHarness game(seed);
    game.open(2);
    game.play("Input/Level2.json");
    PlacementHash hash;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        game.frames(1);
        for (const auto& root : game.world().roots()) hash.add(*root);
    }
    return hash.value();
}

TEST(Determinism, OneSeedAndOneScriptGiveOneRunFrameByFrame) {
    const std::uint64_t first = runHash(7);
    EXPECT_EQ(runHash(7), first);
    EXPECT_NE(runHash(8), first);
}

}  // namespace
}  // namespace moltrip
