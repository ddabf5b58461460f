/*
 * Puts a thin layer between SQLite and the system's VFS: the constructor copies that VFS, replaces
 * its open and makes the copy the default. Each file opened through it carries a pointer back to
 * the FullDisk and, behind that, the system's own file, to which the wrapped methods forward. One
 * room_ flag therefore governs the files already open as well as later ones. The VFS and the
 * method table live inside the object, so connections opened through it must be closed before it
 * is destroyed.
 */
#pragma once
// A full disk for SQLite, without a disk: while installed, a VFS over the system's one refuses every
// write that would make a file longer, and the shared-memory file that a WAL reader maps, with
// SQLITE_FULL, as a file system with no free blocks does. Bytes already on disk can be read and
// overwritten. Installed as the default VFS for the lifetime of the object; one at a time.

#include <sqlite3.h>

#include <cstring>

namespace storetest {

class FullDisk {
  public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "moltrip-full-disk";
        // SQLite allocates szOsFile bytes per file handle, so this must cover our header and the
        // system's file behind it: with a 16-byte File and a system file of 120, SQLite allocates
        // 136 and real() points at byte 16.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        methods_ = {};
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Unregistering the default leaves the choice of the next one to SQLite; registering the
        // system's VFS again with 1 makes it the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite and the open files hold pointers to vfs_ and methods_, which a copy would not take
    // over.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Frees room on the disk (true) or fills it again.
    void setRoom(bool room) { room_ = room; }

  private:
    struct File {
        // Must stay the first member: SQLite hands back a sqlite3_file pointer, and of() casts it
        // straight to File.
        sqlite3_file base;
        FullDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static const sqlite3_io_methods* realMethods(sqlite3_file* file) { return of(file)->real()->pMethods; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FullDisk*>(vfs->pAppData);
        File* f = of(file);
        f->disk = disk;
        f->base.pMethods = nullptr;
        // The system's open gets its own VFS, not ours, whose pAppData now points to this object.
        const int rc = disk->real_->xOpen(disk->real_, name, f->real(), flags, outFlags);
        // Tests the method pointer rather than rc, because SQLite calls xClose even after a failed
        // open if pMethods is set. Left null, it tells SQLite that there is nothing to close.
        if (f->real()->pMethods) {
            disk->wrap(f->real()->pMethods);
            f->base.pMethods = &disk->methods_;
        }
        return rc;
    }

    void wrap(const sqlite3_io_methods* real) {
        // A nonzero iVersion means the table was filled by an earlier open. One table can serve
        // several files because the lambdas look up the real methods from the file they are given.
        if (methods_.iVersion != 0) return;
        methods_ = *real;
        methods_.xClose = [](sqlite3_file* file) {
            const int rc = realMethods(file)->xClose(of(file)->real());
            file->pMethods = nullptr;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
            return realMethods(file)->xRead(of(file)->real(), out, amount, offset);
        };
        methods_.xWrite = [](sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
            sqlite3_int64 size = 0;
            realMethods(file)->xFileSize(of(file)->real(), &size);
            // What counts is where the write ends: in a file of 4096 bytes, 4096 bytes at offset 0
            // end at 4096 and pass, but at offset 4096 they end at 8192 and are refused.
            if (!of(file)->disk->room_ && offset + amount > size) return SQLITE_FULL;
            return realMethods(file)->xWrite(of(file)->real(), data, amount, offset);
        };
        methods_.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            return realMethods(file)->xTruncate(of(file)->real(), size);
        };
        methods_.xSync = [](sqlite3_file* file, int flags) {
            return realMethods(file)->xSync(of(file)->real(), flags);
        };
        methods_.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            return realMethods(file)->xFileSize(of(file)->real(), size);
        };
        methods_.xLock = [](sqlite3_file* file, int level) {
            return realMethods(file)->xLock(of(file)->real(), level);
        };
        methods_.xUnlock = [](sqlite3_file* file, int level) {
            return realMethods(file)->xUnlock(of(file)->real(), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            return realMethods(file)->xCheckReservedLock(of(file)->real(), out);
        };
        methods_.xFileControl = [](sqlite3_file* file, int op, void* arg) {
            return realMethods(file)->xFileControl(of(file)->real(), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* file) {
            return realMethods(file)->xSectorSize(of(file)->real());
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* file) {
            return realMethods(file)->xDeviceCharacteristics(of(file)->real());
        };
        // The shared-memory methods exist from version 2 of the table on, and the two fetch
        // methods from version 3.
        if (methods_.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* file, int region, int size, int extend, void volatile** out) {
                if (!of(file)->disk->room_) return SQLITE_FULL;
                return realMethods(file)->xShmMap(of(file)->real(), region, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* file, int offset, int n, int flags) {
                return realMethods(file)->xShmLock(of(file)->real(), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* file) {
                realMethods(file)->xShmBarrier(of(file)->real());
            };
            methods_.xShmUnmap = [](sqlite3_file* file, int deleteFlag) {
                return realMethods(file)->xShmUnmap(of(file)->real(), deleteFlag);
            };
        }
        if (methods_.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
                return realMethods(file)->xFetch(of(file)->real(), offset, amount, out);
            };
            methods_.xUnfetch = [](sqlite3_file* file, sqlite3_int64 offset, void* page) {
                return realMethods(file)->xUnfetch(of(file)->real(), offset, page);
            };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    // The disk is full from construction until setRoom(true).
    bool room_ = false;
};

}  // namespace storetest
