#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SqliteStore;

// A fresh folder per test, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "moltrip-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Opens the file directly, as a second program would, and runs one query returning one text value.
std::string queryText(const fs::path& file, const char* sql, const std::string& key = {}) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* statement = nullptr;
    std::string out = "<no row>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        if (!key.empty())
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
    } else {
        out = std::string("<") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

TEST(SqliteStore, ValuesRoundTripAndSurviveReopening) {
    TempFolder temp;
    const fs::path folder = temp.path() / "not" / "yet" / "there";
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    {
        SqliteStore store(folder);
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.readInt("LastLevel", 1), 1);
        EXPECT_EQ(store.readInt("Money", 0), 0);
        store.writeInt("Money", 250);
        store.writeInt("Money", -40);  // replaces
        store.writeInt("LastLevel", 3);
        store.writeInt("Low", kMin);
        store.writeInt("High", kMax);
        EXPECT_EQ(store.readInt("Money", 0), -40);
    }
    EXPECT_TRUE(fs::exists(folder / SqliteStore::kFileName));
    {
        SqliteStore reopened(folder);
        EXPECT_EQ(reopened.readInt("Money", 0), -40);
        EXPECT_EQ(reopened.readInt("LastLevel", 1), 3);
        EXPECT_EQ(reopened.readInt("Low", 0), kMin);
        EXPECT_EQ(reopened.readInt("High", 0), kMax);
        EXPECT_EQ(reopened.readInt("Car ID", 7), 7);
    }
    EXPECT_EQ(queryText(folder / SqliteStore::kFileName, "PRAGMA journal_mode"), "wal");
}

// A browser's start opens the store in three tasks: the file read in one, made ready for writing in
// the next two. Its values read at once; readied or not, the first write reaches the file in WAL mode.
TEST(SqliteStore, AStoreReadyForWritesLaterReadsAtOnceAndItsFirstWriteIsSaved) {
    for (const bool readied : {true, false}) {
        SCOPED_TRACE(readied ? "readied" : "readied by the write");
        TempFolder temp;
        SqliteStore(temp.path()).writeInt("Money", 40);
        {
            SqliteStore store(temp.path(), SqliteStore::WritesLater{});
            EXPECT_EQ(store.readInt("Money", 0), 40);
            EXPECT_FALSE(store.persistent());
            if (readied) {
                EXPECT_TRUE(store.readyWrites()) << "the journal first";
                EXPECT_FALSE(store.persistent());
                EXPECT_FALSE(store.readyWrites()) << "then the table";
                EXPECT_TRUE(store.persistent());
            }
            store.writeInt("Money", 75);
            EXPECT_TRUE(store.persistent());
        }
        EXPECT_EQ(SqliteStore(temp.path()).readInt("Money", 0), 75);
        EXPECT_EQ(queryText(temp.path() / SqliteStore::kFileName, "PRAGMA journal_mode"), "wal");
    }
}

TEST(SqliteStore, KeysThatLookLikeSqlAreJustKeys) {
    TempFolder temp;
    const std::vector<std::string> keys{"Car ID",
                                        "CarButton12",
                                        "'); DROP TABLE entries; --",
                                        "x' OR '1'='1",
                                        "quote \" and backslash \\",
                                        "%_*?",
                                        "",
                                        "Geld \xe2\x82\xac",
                                        std::string("nul\0inside", 10),
                                        "carbutton12"};  // keys compare with case
    {
        SqliteStore store(temp.path());
        for (std::size_t i = 0; i < keys.size(); ++i) store.writeInt(keys[i], static_cast<int>(i) + 100);
    }
    {
        SqliteStore store(temp.path());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(store.readInt(keys[i], -1), static_cast<int>(i) + 100) << i;
    }
    EXPECT_EQ(queryText(temp.path() / SqliteStore::kFileName, "SELECT count(*) FROM entries"),
              std::to_string(keys.size()));
}

TEST(SqliteStore, AStoreThatCannotBeUsedFallsBackToMemoryWithOneLogLine) {
    TempFolder temp;
    const fs::path aFile = temp.path() / "a-file";
    std::ofstream(aFile) << "x";
    const fs::path dbIsDirectory = temp.path() / "db-is-a-directory";
    fs::create_directories(dbIsDirectory / SqliteStore::kFileName);

    struct Case {
        const char* name;
        fs::path folder;
    };
    const Case cases[] = {{"folder below a file", aFile / "saves"},
                          {"file is a directory", dbIsDirectory},
                          {"no folder known", fs::path()}};
    for (const auto& c : cases) {
        LogCapture log;
        SqliteStore store(c.folder);
        EXPECT_FALSE(store.persistent()) << c.name;
        store.writeInt("Money", 5);
        store.writeInt("Money", 6);
        store.writeInt("LastLevel", 2);
        EXPECT_EQ(store.readInt("Money", 0), 6) << c.name;
        EXPECT_EQ(log.count("\n"), 1) << c.name << ":\n" << log.text();
        EXPECT_TRUE(log.contains("warning: saved values:")) << c.name;
        if (!c.folder.empty()) {
            EXPECT_TRUE(log.contains(c.folder.string())) << c.name << ": " << log.text();
        }
    }
}

TEST(SqliteStore, EntriesThatAreNotIntegersReadAsDefaultsAndStayInTheFile) {
    TempFolder temp;
    {
        SqliteStore store(temp.path());
        store.writeInt("Money", 10);
    }
    const fs::path file = temp.path() / SqliteStore::kFileName;
    queryText(file, "INSERT INTO entries (key, value) VALUES ('Odd', 'text'), ('Huge', 9999999999)");
    {
        LogCapture log;
        SqliteStore store(temp.path());
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.readInt("Odd", 4), 4);
        EXPECT_EQ(store.readInt("Huge", 5), 5);
        EXPECT_EQ(store.readInt("Money", 0), 10);
        EXPECT_EQ(log.count("warning:"), 1) << log.text();
    }
    EXPECT_EQ(queryText(file, "SELECT value FROM entries WHERE key = ?1", "Huge"), "9999999999");
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files in a folder whose names start with a prefix.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    return out;
}

// A file the store cannot trust is never written into: it is kept, byte for byte, under a new name
// that the log gives, and the player starts afresh in a new file.
TEST(SqliteStore, AFileThatCannotBeReadIsSetAsideAndTheGameStartsAfresh) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& file)> spoil;  // makes folder/saved.db
        const char* reason;                               // a part of the log line
    };
    const Case cases[] = {
        {"truncated in the middle of a page",
         [](const fs::path& file) {
             {
                 SqliteStore store(file.parent_path());
                 for (int i = 0; i < 400; ++i) store.writeInt("CarButton" + std::to_string(i), i);
             }
             fs::resize_file(file, fs::file_size(file) - 4096 - 1000);
         },
         "database disk image is malformed"},
        {"not a database",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(4096, 'g'); },
         "file is not a database"},
        {"a table of another shape",
         [](const fs::path& file) {
             std::ofstream{file};  // an empty file is an empty database
             queryText(file, "CREATE TABLE entries (name TEXT, amount REAL, note TEXT)");
             queryText(file, "INSERT INTO entries VALUES ('Money', 1.5, 'x')");
         },
         "is not the game's (key, value)"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const fs::path file = temp.path() / SqliteStore::kFileName;
        c.spoil(file);
        const std::string original = readBytes(file);
        {
            LogCapture log;
            SqliteStore store(temp.path());
            EXPECT_TRUE(store.persistent()) << c.label;
            EXPECT_EQ(store.readInt("Money", 0), 0) << c.label;
            store.writeInt("Money", 90);
            const auto aside = filesStartingWith(temp.path(), "saved-unreadable-");
            ASSERT_EQ(aside.size(), 1u) << c.label;
            EXPECT_EQ(readBytes(aside[0]), original) << c.label;
            EXPECT_EQ(log.count("\n"), 1) << c.label << ": " << log.text();
            EXPECT_TRUE(log.contains(c.reason)) << c.label << ": " << log.text();
            EXPECT_TRUE(log.contains("it is kept as " + aside[0].string() + " and the game starts afresh"))
                << c.label << ": " << log.text();
        }
        LogCapture log;
        SqliteStore reopened(temp.path());
        EXPECT_EQ(reopened.readInt("Money", 0), 90) << c.label;
        EXPECT_EQ(log.text(), "") << c.label;
    }
}

// Two copies on one data folder would each write their own idea of "Money" and lose the other's
// earnings: the second is refused until the first has quit, even when the first was killed.
TEST(SqliteStore, ASecondCopyOnTheSameFolderIsRefusedSoNoEarningsAreLost) {
    TempFolder temp;
    const auto earn = [](SqliteStore& store, int amount) {
        store.writeInt("Money", store.readInt("Money", 0) + amount);
    };
    {
        SqliteStore first(temp.path());
        earn(first, 7290);
        try {
            SqliteStore second(temp.path());
            earn(second, 7290);
            ADD_FAILURE() << "a second copy opened the folder";
        } catch (const engine::DataFolderInUse& e) {
            EXPECT_NE(std::string(e.what()).find("the saved data in " + temp.path().string() +
                                                 " is in use by another copy of the game"),
                      std::string::npos)
                << e.what();
        }
    }
    {
        SqliteStore second(temp.path());
        earn(second, 7290);
    }
    EXPECT_EQ(SqliteStore(temp.path()).readInt("Money", 0), 2 * 7290);

    // Another process holds the folder until it dies, however it dies.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteStore store(temp.path());
        store.writeInt("Money", 1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_THROW(SqliteStore{temp.path()}, engine::DataFolderInUse);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(SqliteStore(temp.path()).readInt("Money", 0), 1);
}

// A full disk still lets the player's progress be read; the run plays on with it in memory and says
// so once, and the file is as it was.
TEST(SqliteStore, AFullDiskStillReadsTheFileAndPlaysOnInMemory) {
    TempFolder temp;
    {
        SqliteStore store(temp.path());
        store.writeInt("Money", 7290);
        store.writeInt("LastLevel", 3);
    }
    {
        storetest::FullDisk disk;
        LogCapture log;
        SqliteStore store(temp.path());
        EXPECT_EQ(store.readInt("Money", 0), 7290);
        EXPECT_EQ(store.readInt("LastLevel", 1), 3);
        store.writeInt("Money", 8000);
        store.writeInt("LastLevel", 4);
        EXPECT_EQ(store.readInt("Money", 0), 8000);
        EXPECT_EQ(log.count("\n"), 1) << log.text();
        EXPECT_TRUE(log.contains("this run keeps them in memory only")) << log.text();
        // Room again: the next write takes every value that failed along, in one transaction.
        disk.setRoom(true);
        store.writeInt("Money", 8000);
    }
    SqliteStore reopened(temp.path());
    EXPECT_EQ(reopened.readInt("Money", 0), 8000);
    EXPECT_EQ(reopened.readInt("LastLevel", 1), 4);
}

// Runs `look` in a child process that cannot write what root could (the tests may run as root,
// whose writes no permission stops: the child becomes "nobody") and returns what it said.
std::string inAChildWithoutRoot(const std::function<std::string()>& look) {
    int out[2];
    if (pipe(out) != 0) return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
        const std::string said = look();
        if (write(out[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
        _exit(0);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return said;
}

// The folder's files and their bytes, to show that nothing was written, renamed or added.
std::string folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path());
    std::string out;
    for (const auto& [name, bytes] : files)
        out += name + ":" + std::to_string(std::hash<std::string>{}(bytes)) + " ";
    return out;
}

// A saved file the game cannot write (a read-only file, folder or mount) is read as it is, with the
// values of a game killed before its WAL was folded in; the run plays on in memory, says once that
// progress cannot be saved, and leaves every file as it found it.
TEST(SqliteStore, AFileThatCannotBeWrittenIsStillReadAndLeftAsItIs) {
    struct Case {
        const char* label;
        bool killedWriter;  // the last game was killed: its writes are still in the WAL file
        bool readOnlyFolder;
    };
    const Case cases[] = {{"read-only file, killed writer", true, false},
                          {"read-only folder, closed cleanly", false, true},
                          {"read-only folder, killed writer", true, true}};
    for (const auto& c : cases) {
        TempFolder temp;
        const pid_t writer = fork();
        if (writer == 0) {
            auto* store = new SqliteStore(temp.path());
            store->writeInt("Money", 7290);
            store->writeInt("LastLevel", 3);
            if (!c.killedWriter) delete store;  // else no close: the WAL file stays, unfolded
            _exit(0);
        }
        waitpid(writer, nullptr, 0);
        ASSERT_EQ(fs::exists(temp.path() / "saved.db-wal"), c.killedWriter) << c.label;
        // Readable by all, writable by no one but root, and the child is not root.
        fs::permissions(temp.path(), c.readOnlyFolder ? fs::perms(0555) : fs::perms(0777));
        for (const auto& entry : fs::directory_iterator(temp.path()))
            fs::permissions(entry.path(), fs::perms(0444));
        const std::string before = folderContents(temp.path());

        const fs::path folder = temp.path();
        const std::string said = inAChildWithoutRoot([&folder] {
            LogCapture log;
            std::string out;
            {
                SqliteStore store(folder);
                out += "money " + std::to_string(store.readInt("Money", 0));
                out += " level " + std::to_string(store.readInt("LastLevel", 1));
                store.writeInt("Money", 8000);
                out += " then " + std::to_string(store.readInt("Money", 0));
                out += store.savesProgress() ? " saving" : " in memory";
            }
            return out + ", log lines " + std::to_string(log.count("\n")) + ": " + log.text();
        });
        EXPECT_EQ(said.substr(0, said.find(':')), "money 7290 level 3 then 8000 in memory, log lines 1")
            << c.label << ": " << said;
        EXPECT_NE(said.find("progress cannot be saved"), std::string::npos) << c.label << ": " << said;
        EXPECT_EQ(folderContents(temp.path()), before) << c.label;
        fs::permissions(temp.path(), fs::perms(0700));
        for (const auto& entry : fs::directory_iterator(temp.path()))
            fs::permissions(entry.path(), fs::perms(0600));
        EXPECT_EQ(SqliteStore(temp.path()).readInt("Money", 0), 7290) << c.label;
    }
}

// A writer killed with SIGKILL at random moments never leaves a damaged file, and never loses a write
// that had returned: the value found is the last acknowledged one, or the one that was in flight.
TEST(SqliteStore, AWriterKilledAtAnyMomentLosesNothingButTheWriteInFlight) {
    TempFolder temp;
    std::mt19937 random(20240611);
    std::int32_t stored = 0;
    for (int round = 0; round < 30; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SqliteStore store(temp.path());
            for (std::int32_t value = store.readInt("Counter", 0) + 1;; ++value) {
                store.writeInt("CarButton" + std::to_string(value % 7), value);
                store.writeInt("Counter", value);
                if (write(pipeEnds[1], &value, sizeof value) != sizeof value) _exit(1);
            }
        }
        close(pipeEnds[1]);
        const int acknowledgementsBeforeKill = std::uniform_int_distribution<int>(1, 60)(random);
        std::int32_t lastAcknowledged = stored;
        std::int32_t value = 0;
        for (int seen = 0;
             seen < acknowledgementsBeforeKill && read(pipeEnds[0], &value, sizeof value) == sizeof value;)
            lastAcknowledged = value, ++seen;
        usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value) lastAcknowledged = value;
        close(pipeEnds[0]);

        const fs::path file = temp.path() / SqliteStore::kFileName;
        ASSERT_EQ(queryText(file, "PRAGMA integrity_check"), "ok") << "round " << round;
        SqliteStore reopened(temp.path());
        ASSERT_TRUE(reopened.persistent());
        stored = reopened.readInt("Counter", 0);
        ASSERT_TRUE(stored == lastAcknowledged || stored == lastAcknowledged + 1)
            << "round " << round << ": acknowledged " << lastAcknowledged << ", found " << stored;
    }
    EXPECT_GT(stored, 30);
}

}  // namespace
