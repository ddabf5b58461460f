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
    // Creates or replaces the entry.
    virtual void writeInt(std::string_view key, std::int32_t value) = 0;
    // Makes every write so far durable now: the app is going to the background, where a phone may
    // end it without another word. A store whose writes are durable when they return has nothing
    // to do.
    virtual void flush() {}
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
