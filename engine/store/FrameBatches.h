#pragma once
// The saved store's writes committed once a frame: every write from one frame's input to the next
// frame's starts is one batch (engine/store/KeyValueStore.h). An action's writes therefore reach
// the disk together: a purchase's money, car state and chosen car; the won panel's money and the
// next level that the scene it opens records, since a scene asked for in one frame is opened, and
// its objects created, at the start of the next. Writes made outside the frame (at start-up,
// between frames) join the next frame's batch; the last batch is committed when the world closes.
// A kill loses at most the frame in flight, and never half of it.

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

class FrameBatches : public WorldSystem {
  public:
    // Must be added to the world before the systems that handle input, so that a frame's press is
    // in the batch that the frame opens.
    explicit FrameBatches(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
    ~FrameBatches() override { store_.endBatch(); }
    FrameBatches(const FrameBatches&) = delete;
    FrameBatches& operator=(const FrameBatches&) = delete;

    void beginFrame(World&) override {
        store_.endBatch();
        store_.beginBatch();
    }

  private:
    KeyValueStore& store_;
};

}  // namespace engine
