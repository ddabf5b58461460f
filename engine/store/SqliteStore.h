#pragma once
// The saved store on SQLite: one file in the player's data folder, one table of (key, integer).
//
// Every write outside a batch, and every batch, is one committed transaction in WAL mode with
// synchronous=FULL, so a process that is killed at any moment loses at most the write or batch in
// flight and never keeps half of one, and a power cut loses nothing that had been committed. Writes
// are rare (a few per level), so the sync on each is cheap.
//
// One copy of the game at a time: the store holds SQLite's exclusive lock on the file from its first
// read until it closes, and a second copy on the same folder is refused (DataFolderInUse) before it
// has read anything. Two copies that each kept their own idea of "Money" would otherwise overwrite
// each other's earnings. The lock is the operating system's, so a killed copy leaves none behind.
// Holding it also lets SQLite keep its WAL index in the process's memory instead of a shared file,
// which is what lets a full disk still be read.
//
// Opening, in order: lock and read (a file that fails SQLite's integrity check, is not a database,
// or whose table has another shape is set aside under a new name, kept, and the game starts afresh);
// then make the file ready for writing. A file that cannot be written (read-only, in a read-only
// folder or on a read-only mount) is read without the lock, as SQLite reads read-only media, and left
// as it is. When the file cannot be written, or a later write fails (a full disk), the store logs
// one line and keeps the values it read, and those written since, in memory.

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Another copy of the game holds the saved file of this data folder.
class DataFolderInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SqliteStore : public KeyValueStore {
  public:
    static constexpr std::string_view kFileName = "saved.db";

    // Opens, creating when needed, the folder and the file folder/saved.db. Throws DataFolderInUse
    // when another copy of the game has the file open; never throws otherwise.
    explicit SqliteStore(const std::filesystem::path& folder);
    // The same, but making the file ready for writing (its journal, then its table and the write
    // statement: about half the opening) waits for readyWrites(), which takes one of those two
    // pieces a call and says whether one is left, so that a browser's start can take each in a
    // task of its own; the first write takes what is left. Until the last the store reads what it
    // read and persistent() is false.
    struct WritesLater {};
    SqliteStore(const std::filesystem::path& folder, WritesLater);
    bool readyWrites();
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t readInt(std::string_view key, std::int32_t fallback) const override;
    void writeInt(std::string_view key, std::int32_t value) override;
    void beginBatch() override;
    void endBatch() override;
    void flush() override;
    bool savesProgress() const override { return persistent(); }

    // True while writes reach the file; false when the store keeps its values in memory only.
    bool persistent() const { return upsert_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class Reading { done, broken, failed };

    // Reads the file; true when it is to be made ready for writing.
    bool open(const std::filesystem::path& folder);
    // Opens the connection, takes the lock and reads every entry; on broken, why is set.
    Reading connectAndRead(std::string& why);
    Reading loadAll(std::string& why);
    // Reads a file this run cannot write, without locking it.
    Reading readOnly(std::string& why);
    // Moves a broken file (and its journal files) aside; returns the new name, or empty on failure.
    std::filesystem::path setAside();
    // The pieces of making the file ready for writing; false when it cannot be written (logged).
    bool prepareJournal();
    void prepareTable();
    // Writes every value not yet on the disk, in one transaction.
    void commit();
    // Logs the first failure of this store; later ones are silent so a broken disk cannot flood the log.
    void reportFailure(std::string_view what);
    void close();

    std::filesystem::path file_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Every entry, read once at open: reads never touch the disk, and writes of an unchanged value
    // (the garage rewrites every car's state when it opens) are skipped.
    MemoryStore values_;
    // Keys written since the last commit, or whose commit failed: the next commit writes them all.
    std::set<std::string, std::less<>> unsaved_;
    int batchDepth_ = 0;
    bool reported_ = false;
    int writePiecesLeft_ = 0;  // of prepareJournal and prepareTable, with WritesLater
};

}  // namespace engine
