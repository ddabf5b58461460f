#pragma once
// The saved store on SQLite: one file in the player's data folder, one table of (key, integer).
//
// Every write is its own committed transaction in WAL mode with synchronous=FULL, so a process that
// is killed at any moment loses at most the write in flight, and a power cut loses nothing that a
// write had returned from. Writes are rare (a few per level), so the sync on each is cheap.
//
// The store never stops the game: when the folder or the file cannot be opened or written, it logs
// one line and the values live in memory for the rest of the run. Values already read stay.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    static constexpr std::string_view kFileName = "saved.db";

    // Opens, creating when needed, the folder and the file folder/saved.db. Never throws.
    explicit SqliteStore(const std::filesystem::path& folder);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t readInt(std::string_view key, std::int32_t fallback) const override;
    void writeInt(std::string_view key, std::int32_t value) override;

    // True while writes reach the file; false once the store has fallen back to memory only.
    bool persistent() const { return database_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

private:
    void open(const std::filesystem::path& folder);
    void loadAll();
    // Logs the first failure of this store; later ones are silent so a broken disk cannot flood the log.
    void reportFailure(std::string_view what);
    void close();

    std::filesystem::path file_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Every entry, read once at open: reads never touch the disk, and writes of an unchanged value
    // (the garage rewrites every car's state when it opens) are skipped.
    MemoryStore values_;
    // Keys whose last write failed: their next write goes to the file even when the value is the same.
    std::set<std::string, std::less<>> unsaved_;
    bool reported_ = false;
};

}  // namespace engine
