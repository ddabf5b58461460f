#pragma once
// What the browser build shares with its page (web/): the saved store, whose file the page copies
// to IndexedDB, and the moments of the game that the page shows.

#include <memory>

#include "engine/store/KeyValueStore.h"

namespace moltrip {

// The saved store in a browser. Its file lives in the page's memory until the page copies it to
// IndexedDB, so every write goes to the saved store and then the page is told, once the write or its
// batch has been committed, which copies the data out soon after (web/storage.js).
class BrowserStore final : public engine::KeyValueStore {
  public:
    explicit BrowserStore(std::unique_ptr<engine::KeyValueStore> saved) : saved_(std::move(saved)) {}

    std::int32_t readInt(std::string_view key, std::int32_t fallback) const override {
        return saved_->readInt(key, fallback);
    }
    void writeInt(std::string_view key, std::int32_t value) override;
    void beginBatch() override;
    void endBatch() override;
    void flush() override;
    bool savesProgress() const override { return saved_->savesProgress(); }

  private:
    void committed();

    std::unique_ptr<engine::KeyValueStore> saved_;
    int batchDepth_ = 0;
    bool changed_ = false;  // written since the page was last told
};

// Whether the player has touched, clicked or typed on the page yet: a browser lets a page's sound
// start only then, and making the audio context any sooner would only cost the start its time.
bool pageAllowsSound();

// What the page hears (web/page.js): the game took a step of readying itself (the loading screen's
// bar moves on), it has taken the steps of its start (its frames come next), it drew the first
// frame that shows the level (the loading screen goes), it could not start, or it stopped (the page
// says so; the log has the reason).
enum class PageEvent { step, started, firstFrame, startFailed, stopped, frameRan };
// frameRan: a game frame ran in this animation frame (not every animation frame runs one: the
// start's steps and a scene's opening run none). The page counts them in Module.gameFrames, so
// that a test replaying input knows which game frame comes next.
void tellPage(PageEvent event);

}  // namespace moltrip
