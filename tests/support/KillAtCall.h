#pragma once
// Ends the process with SIGKILL just before the n-th write or sync that SQLite makes of any of its
// files, as a kill or a power cut would end it there, and counts those calls (n = 0 never kills).
// Installed as the default VFS for the lifetime of the object; one at a time, in a child process.

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace testing_support {

class KillAtCall {
  public:
    explicit KillAtCall(int n) {
        target_ = n;
        calls_ = 0;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "moltrip-kill-at-call";
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~KillAtCall() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    KillAtCall(const KillAtCall&) = delete;
    KillAtCall& operator=(const KillAtCall&) = delete;

    // The writes and syncs made so far.
    static int calls() { return calls_; }

  private:
    static void count() {
        if (++calls_ == target_) kill(getpid(), SIGKILL);
    }

    // The file is the real VFS's own; only its methods are swapped for ones that count first. The
    // unix VFS gives a database and its journals different methods: each kind gets its wrapper.
    template <int kind>
    struct Wrapper {
        static inline const sqlite3_io_methods* real = nullptr;
        static inline sqlite3_io_methods methods{};
        static bool wrap(sqlite3_file* file) {
            if (!real) {
                real = file->pMethods;
                methods = *real;
                methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                    count();
                    return real->xWrite(f, data, amount, offset);
                };
                methods.xSync = [](sqlite3_file* f, int syncFlags) {
                    count();
                    return real->xSync(f, syncFlags);
                };
            }
            if (file->pMethods != real) return false;
            file->pMethods = &methods;
            return true;
        }
    };

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = real_->xOpen(real_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        if (!Wrapper<0>::wrap(file) && !Wrapper<1>::wrap(file) && !Wrapper<2>::wrap(file))
            kill(getpid(), SIGABRT);
        return rc;
    }

    static inline int target_ = 0;
    static inline int calls_ = 0;
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
};

}  // namespace testing_support
