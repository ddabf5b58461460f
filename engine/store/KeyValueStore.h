#pragma once
// The saved key/value store: string keys to 32-bit signed integers that outlive the app's runs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // The stored integer, or fallback when the key is absent.
    virtual std::int32_t readInt(std::string_view key, std::int32_t fallback) const = 0;
    // Creates or replaces the entry. Outside a batch it is durable when this returns.
    virtual void writeInt(std::string_view key, std::int32_t value) = 0;
    // The writes from beginBatch() to the matching endBatch() reach the disk together, when the
    // outermost batch ends: what one action changes (a purchase's money, car state and chosen car)
    // is saved whole or not at all. Reads see each write at once. Batches nest.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // Makes every write so far durable now, also inside a batch: the app is going to the
    // background, where a phone may end it without another word. A store whose writes are durable
    // when they return has nothing to do.
    virtual void flush() {}
    // False when the saved values cannot reach the disk in this run (a read-only file, a full disk):
    // the run plays on with them in memory.
    virtual bool savesProgress() const { return true; }
};

// A batch for the length of a scope.
class StoreBatch {
  public:
    explicit StoreBatch(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
    ~StoreBatch() { store_.endBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

  private:
    KeyValueStore& store_;
};

// Keeps values in memory only: for tests, and the fallback when the saved store cannot be used.
class MemoryStore : public KeyValueStore {
  public:
    std::int32_t readInt(std::string_view key, std::int32_t fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void writeInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
    bool contains(std::string_view key) const { return values_.find(key) != values_.end(); }
    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace engine
