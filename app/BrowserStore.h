#pragma once
// The saved store in a browser. Its file lives in the page's memory until the page copies it to
// IndexedDB, so every write is passed to the saved store and then the page is told, which copies
// the data out soon after (web/storage.js).

#include <memory>

#include "engine/store/KeyValueStore.h"

namespace moltrip {

class BrowserStore final : public engine::KeyValueStore {
  public:
    explicit BrowserStore(std::unique_ptr<engine::KeyValueStore> saved) : saved_(std::move(saved)) {}

    std::int32_t readInt(std::string_view key, std::int32_t fallback) const override {
        return saved_->readInt(key, fallback);
    }
    void writeInt(std::string_view key, std::int32_t value) override;

  private:
    std::unique_ptr<engine::KeyValueStore> saved_;
};

}  // namespace moltrip
