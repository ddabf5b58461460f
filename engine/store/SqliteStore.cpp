#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Statements are constant text; keys only ever reach SQLite as bound parameters.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT "
    "ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM entries";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Runs a constant statement to its end; returns the text of the first column of the last row.
bool runConstant(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (firstColumn) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
        }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

SqliteStore::SqliteStore(const fs::path& folder) { open(folder); }

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(database_);
    database_ = nullptr;
}

void SqliteStore::reportFailure(std::string_view what) {
    if (reported_) return;
    reported_ = true;
    Log::warning("saved values: " + std::string(what) + "; this run keeps them in memory only");
}

void SqliteStore::open(const fs::path& folder) {
    if (folder.empty()) {
        reportFailure("no data folder is known (set MOLTRIP_DATA_DIR or HOME)");
        return;
    }
    file_ = folder / kFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        reportFailure("the folder " + folder.string() + " cannot be created: " + error.message());
        return;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        reportFailure(file_.string() + " cannot be opened: " +
                      (database_ ? sqlite3_errmsg(database_) : std::string("out of memory")));
        close();
        return;
    }
    sqlite3_extended_result_codes(database_, 1);
    // Another copy of the game holding the file briefly (a desktop double launch) is waited for.
    sqlite3_busy_timeout(database_, 2000);

    std::string journal;
    const bool ready = runConstant(database_, "PRAGMA journal_mode=WAL", &journal) &&
                       runConstant(database_, "PRAGMA synchronous=FULL") &&
                       runConstant(database_, kCreateTable);
    if (!ready) {
        reportFailure(file_.string() + " cannot be used: " + sqlite3_errmsg(database_));
        close();
        return;
    }
    // A file system without shared memory keeps the rollback journal; that is just as safe, only slower.
    if (journal != "wal") Log::debug("saved values: " + file_.string() + " uses journal mode " + journal);

    loadAll();
    if (!database_) return;
    if (sqlite3_prepare_v2(database_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
        reportFailure(file_.string() + " cannot be written: " + sqlite3_errmsg(database_));
        close();
        return;
    }
    if (sqlite3_db_readonly(database_, "main") == 1) {
        reportFailure(file_.string() + " is read-only");
        close();
    }
}

void SqliteStore::loadAll() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(database_, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        reportFailure(file_.string() + " cannot be read: " + sqlite3_errmsg(database_));
        close();
        return;
    }
    int ignored = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(select, 1);
        // Something other than this game wrote the entry: keep the file as it is, and read the default.
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            ++ignored;
            continue;
        }
        values_.writeInt(key, static_cast<std::int32_t>(value));
    }
    const bool complete = rc == SQLITE_DONE;
    sqlite3_finalize(select);
    if (!complete) {
        reportFailure(file_.string() + " cannot be read: " + sqlite3_errmsg(database_));
        close();
        return;
    }
    if (ignored > 0)
        Log::warning("saved values: " + std::to_string(ignored) + " entries of " + file_.string() +
                     " are not 32-bit integers and read as their defaults");
}

std::int32_t SqliteStore::readInt(std::string_view key, std::int32_t fallback) const {
    return values_.readInt(key, fallback);
}

void SqliteStore::writeInt(std::string_view key, std::int32_t value) {
    if (values_.contains(key) && values_.readInt(key, 0) == value && !unsaved_.contains(key)) return;
    values_.writeInt(key, value);
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, value);
    if (sqlite3_step(upsert_) == SQLITE_DONE) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    } else {
        // Each later write tries again: a disk that was full may have room by then.
        unsaved_.emplace(key);
        std::string what = "'";
        what.append(key).append("' cannot be written to ").append(file_.string()).append(": ");
        reportFailure(what.append(sqlite3_errmsg(database_)));
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

}  // namespace engine
