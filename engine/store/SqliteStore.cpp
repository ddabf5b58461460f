#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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
// A second copy started at the same moment as the first waits this long for it before giving up.
constexpr int kWaitForOtherCopyMs = 500;
// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Runs a constant statement to its end and returns SQLite's result (SQLITE_DONE when it ran);
// firstColumn receives the text of the first column of the first row.
int runConstant(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
    sqlite3_stmt* statement = nullptr;
    if (int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); rc != SQLITE_OK) return rc;
    int rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (firstColumn && first) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
            first = false;
        }
    sqlite3_finalize(statement);
    return rc;
}

// Faults of the file's content, as opposed to faults of the disk, the folder or the permissions.
bool meansBrokenFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool meansHeldElsewhere(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// The file as an SQLite URI ("file:" and the path, its unusual bytes percent-encoded), so that
// parameters can be given.
std::string fileUri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

}  // namespace

SqliteStore::SqliteStore(const fs::path& folder) {
    if (open(folder) && prepareJournal()) prepareTable();
}

SqliteStore::SqliteStore(const fs::path& folder, WritesLater) { writePiecesLeft_ = open(folder) ? 2 : 0; }

bool SqliteStore::readyWrites() {
    if (writePiecesLeft_ == 2) {
        writePiecesLeft_ = prepareJournal() ? 1 : 0;
    } else if (writePiecesLeft_ == 1) {
        writePiecesLeft_ = 0;
        prepareTable();
    }
    return writePiecesLeft_ > 0;
}

SqliteStore::~SqliteStore() {
    commit();
    close();
}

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

bool SqliteStore::open(const fs::path& folder) {
    if (folder.empty()) {
        reportFailure("no data folder is known (set MOLTRIP_DATA_DIR or HOME)");
        return false;
    }
    file_ = folder / kFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        reportFailure("the folder " + folder.string() + " cannot be created: " + error.message());
        return false;
    }
    std::string why;
    Reading reading = connectAndRead(why);
    if (reading == Reading::broken) {
        close();
        values_ = MemoryStore();
        const fs::path aside = setAside();
        if (aside.empty()) {
            reportFailure(file_.string() + " cannot be read (" + why + ") and cannot be moved aside");
            return false;
        }
        Log::warning("saved values: " + file_.string() + " cannot be read (" + why + "); it is kept as " +
                     aside.string() + " and the game starts afresh");
        reading = connectAndRead(why);
    }
    if (reading == Reading::failed && fs::exists(file_, error)) {
        // A file this run cannot write (read-only, in a read-only folder or on a read-only mount)
        // cannot take the lock or hold a WAL index of its own: read it as SQLite reads read-only
        // media, and play on in memory.
        const std::string writeFailure = why;
        close();
        values_ = MemoryStore();
        if (readOnly(why) == Reading::done) {
            reportFailure(
                file_.string() + " cannot be written (" + writeFailure +
                "), so progress cannot be saved; the saved values were read and are kept as they are");
            close();
            return false;
        }
    }
    if (reading != Reading::done) {
        reportFailure(file_.string() + " cannot be read: " + why);
        close();
        return false;
    }
    return true;
}

SqliteStore::Reading SqliteStore::readOnly(std::string& why) {
    // SQLite reads a WAL file in place only where it can make the shared-memory file beside it. With
    // no WAL left (the last game closed cleanly) the file is all there is, and SQLite reads it as
    // immutable; a WAL that a killed game left is read from a copy of both, in a temporary folder.
    std::error_code error;
    const fs::path wal = withSuffix(file_, "-wal");
    const bool walLeft = fs::exists(wal, error) && fs::file_size(wal, error) > 0 && !error;
    fs::path copy;
    if (walLeft) {
        std::string pattern = (fs::temp_directory_path(error) / "moltrip-saved-XXXXXX").string();
        if (error || !mkdtemp(pattern.data())) {
            why = "no temporary folder to read a copy in";
            return Reading::failed;
        }
        copy = pattern;
        fs::copy_file(file_, copy / kFileName, error);
        if (!error) fs::copy_file(wal, withSuffix(copy / kFileName, "-wal"), error);
    }
    const std::string name = walLeft ? (copy / kFileName).string() : fileUri(file_) + "?immutable=1";
    // The copy is the store's own: SQLite folds its WAL in as it reads.
    const int flags = walLeft ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX
                              : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    Reading read = Reading::failed;
    if (error) {
        why = "it cannot be copied to read: " + error.message();
    } else if (sqlite3_open_v2(name.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        why = database_ ? sqlite3_errmsg(database_) : "out of memory";
    } else {
        sqlite3_extended_result_codes(database_, 1);
        if (runConstant(database_, "BEGIN") == SQLITE_DONE) {
            read = loadAll(why);
            runConstant(database_, "COMMIT");
        } else {
            why = sqlite3_errmsg(database_);
        }
    }
    close();
    if (!copy.empty()) fs::remove_all(copy, error);
    return read;
}

SqliteStore::Reading SqliteStore::connectAndRead(std::string& why) {
    // A file made by this open (a first launch, or after an unreadable one was set aside) holds
    // nothing to check or read; checking it anyway costs a phone's first visit some 10 ms.
    std::error_code missing;
    const bool fresh = !fs::exists(file_, missing) && !missing;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        why = database_ ? sqlite3_errmsg(database_) : "out of memory";
        return Reading::failed;
    }
    sqlite3_extended_result_codes(database_, 1);
    sqlite3_busy_timeout(database_, kWaitForOtherCopyMs);
    // Set before the first read, so that the lock taken below is kept until the store closes and the
    // WAL index lives in memory (a full disk has no room for its shared file).
    runConstant(database_, "PRAGMA locking_mode=EXCLUSIVE");
    int rc = runConstant(database_, "BEGIN EXCLUSIVE");
    if (meansHeldElsewhere(rc)) {
        close();
        throw DataFolderInUse("the saved data in " + file_.parent_path().string() +
                              " is in use by another copy of the game; close that copy first");
    }
    // A file that cannot be locked for writing (read-only) can still be read.
    if (rc != SQLITE_DONE && !meansBrokenFile(rc)) rc = runConstant(database_, "BEGIN");
    if (rc == SQLITE_DONE && !fresh) {
        std::string verdict;
        rc = runConstant(database_, "PRAGMA integrity_check", &verdict);
        if (rc == SQLITE_DONE && verdict != "ok") {
            why = "it fails SQLite's integrity check: " + verdict;
            return Reading::broken;
        }
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(database_);
        return meansBrokenFile(rc) ? Reading::broken : Reading::failed;
    }
    const Reading read = fresh ? Reading::done : loadAll(why);
    if (read != Reading::done) return read;
    rc = runConstant(database_, "COMMIT");
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(database_);
        return Reading::failed;
    }
    return Reading::done;
}

SqliteStore::Reading SqliteStore::loadAll(std::string& why) {
    // A new file has no table yet; a table of another shape is someone else's, and no place to write.
    sqlite3_stmt* columns = nullptr;
    int rc = sqlite3_prepare_v2(database_, "SELECT name, pk FROM pragma_table_info('entries')", -1, &columns,
                                nullptr);
    std::string shape;
    while (rc == SQLITE_OK && sqlite3_step(columns) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
        shape.append(name ? name : "").append(sqlite3_column_int(columns, 1) ? "*" : "").append(" ");
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(database_);
        return meansBrokenFile(rc) ? Reading::broken : Reading::failed;
    }
    if (shape.empty()) return Reading::done;
    if (shape != "key* value ") {
        why = "its table \"entries\" is not the game's (key, value)";
        return Reading::broken;
    }

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(database_, kSelectAll, -1, &select, nullptr)) != SQLITE_OK) {
        why = sqlite3_errmsg(database_);
        return meansBrokenFile(rc) ? Reading::broken : Reading::failed;
    }
    int ignored = 0;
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
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(database_);
        return meansBrokenFile(rc) ? Reading::broken : Reading::failed;
    }
    if (ignored > 0)
        Log::warning("saved values: " + std::to_string(ignored) + " entries of " + file_.string() +
                     " are not 32-bit integers and read as their defaults");
    return Reading::done;
}

fs::path SqliteStore::setAside() {
    const std::string stem = "saved-unreadable-" + utcStamp();
    fs::path aside;
    for (int n = 1; n < 100 && aside.empty(); ++n) {
        const fs::path candidate =
            file_.parent_path() / (stem + (n > 1 ? "-" + std::to_string(n) : "") + ".db");
        std::error_code error;
        if (!fs::exists(candidate, error) && !error) aside = candidate;
    }
    if (aside.empty()) return {};
    // The journal files first: one left behind would be taken as part of the fresh file.
    std::error_code error;
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = withSuffix(file_, suffix);
        if (fs::exists(companion, error)) fs::rename(companion, withSuffix(aside, suffix), error);
        if (error) return {};
    }
    fs::rename(file_, aside, error);
    return error ? fs::path() : aside;
}

bool SqliteStore::prepareJournal() {
    // On failure the connection stays open: it keeps the lock, so no second copy starts meanwhile.
    std::string journal;
    const bool ready = runConstant(database_, "PRAGMA journal_mode=WAL", &journal) == SQLITE_DONE &&
                       runConstant(database_, "PRAGMA synchronous=FULL") == SQLITE_DONE;
    if (!ready) {
        reportFailure(file_.string() + " cannot be written: " + sqlite3_errmsg(database_));
        return false;
    }
    // A file system that cannot hold the WAL keeps the rollback journal; that is just as safe, only slower.
    if (journal != "wal") Log::debug("saved values: " + file_.string() + " uses journal mode " + journal);
    return true;
}

void SqliteStore::prepareTable() {
    if (runConstant(database_, kCreateTable) != SQLITE_DONE) {
        reportFailure(file_.string() + " cannot be written: " + sqlite3_errmsg(database_));
        return;
    }
    if (sqlite3_db_readonly(database_, "main") == 1) {
        reportFailure(file_.string() + " is read-only");
        return;
    }
    if (sqlite3_prepare_v2(database_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
        reportFailure(file_.string() + " cannot be written: " + sqlite3_errmsg(database_));
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
}

std::int32_t SqliteStore::readInt(std::string_view key, std::int32_t fallback) const {
    return values_.readInt(key, fallback);
}

void SqliteStore::writeInt(std::string_view key, std::int32_t value) {
    // The garage rewrites every car's state when it opens: an unchanged value costs no transaction,
    // unless an earlier commit failed to write it.
    if (values_.contains(key) && values_.readInt(key, 0) == value && !unsaved_.contains(key)) return;
    values_.writeInt(key, value);
    unsaved_.emplace(key);
    if (batchDepth_ == 0) commit();
}

void SqliteStore::beginBatch() { ++batchDepth_; }

void SqliteStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) commit();
}

void SqliteStore::flush() { commit(); }

void SqliteStore::commit() {
    if (unsaved_.empty()) return;
    while (readyWrites()) {
    }
    if (!upsert_) return;
    // One transaction for every value not yet on the disk: those of this batch, and any that an
    // earlier commit failed to write (a disk that was full may have room by now), so the file
    // always holds one moment of the game's values, never half of an action.
    bool written = runConstant(database_, "BEGIN") == SQLITE_DONE;
    for (auto key = unsaved_.begin(); written && key != unsaved_.end(); ++key) {
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert_, 2, values_.readInt(*key, 0));
        written = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (written) written = runConstant(database_, "COMMIT") == SQLITE_DONE;
    if (written) {
        unsaved_.clear();
        return;
    }
    const std::string why = sqlite3_errmsg(database_);
    if (!sqlite3_get_autocommit(database_)) runConstant(database_, "ROLLBACK");
    reportFailure(std::to_string(unsaved_.size()) + " values cannot be written to " + file_.string() + ": " +
                  why);
}

}  // namespace engine
