// The counting file layer: see WriteFaults.h.

#include "platform/store/WriteFaults.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>

#include <sqlite3.h>
#include <unistd.h>

namespace aero::store {
namespace {

using Fault = PreferenceStore::WriteFault;

struct Faults {
    Fault fault = Fault::None;
    long at = 0;
    long writes = 0;
    int lastErrno = 0;  // what the last failed call would have set errno to
} faults;

// Counts one write; returns the error it must fail with, or SQLITE_OK.
int onWrite() {
    if (faults.fault == Fault::None) return SQLITE_OK;
    const long n = ++faults.writes;
    if (faults.fault == Fault::Exit && n == faults.at) _exit(PreferenceStore::kExitedAtWrite);
    if (faults.fault == Fault::DiskFull && n >= faults.at) {
        faults.lastErrno = ENOSPC;
        return SQLITE_FULL;
    }
    return SQLITE_OK;
}
bool diskFull() {
    return faults.fault == Fault::DiskFull && faults.writes + 1 >= faults.at;
}

sqlite3_vfs* real = nullptr;
sqlite3_vfs layer{};

// Our file, with the real one right behind it in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* file;
    int regionsMapped;  // shared-memory regions mapped so far: growing past them writes
};
sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->file;
}

int xClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
}
int xWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    if (const int rc = onWrite(); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), data, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return realOf(f)->pMethods->xLock(realOf(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return realOf(f)->pMethods->xUnlock(realOf(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    auto* file = reinterpret_cast<File*>(f);
    // A new region is written out to its full size before it is mapped.
    if (extend && region >= file->regionsMapped && diskFull()) {
        faults.lastErrno = ENOSPC;
        *out = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    const int rc = realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    if (rc == SQLITE_OK && *out && region >= file->regionsMapped) file->regionsMapped = region + 1;
    return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    reinterpret_cast<File*>(f)->regionsMapped = 0;
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), at, p);
}

// One table per version of the file methods, so that ours offer no more than the real file has.
const std::array<sqlite3_io_methods, 4> methods = [] {
    std::array<sqlite3_io_methods, 4> m{};
    for (int v = 1; v <= 3; ++v) {
        m[v] = {v,         xClose,      xRead,        xWrite,      xTruncate,          xSync,
                xFileSize, xLock,       xUnlock,      xCheckReservedLock, xFileControl, xSectorSize,
                xDeviceCharacteristics, v >= 2 ? xShmMap : nullptr, v >= 2 ? xShmLock : nullptr,
                v >= 2 ? xShmBarrier : nullptr, v >= 2 ? xShmUnmap : nullptr, v >= 3 ? xFetch : nullptr,
                v >= 3 ? xUnfetch : nullptr};
    }
    return m;
}();

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->file = reinterpret_cast<sqlite3_file*>(file + 1);
    file->regionsMapped = 0;
    const int rc = real->xOpen(real, name, file->file, flags, outFlags);
    const sqlite3_io_methods* m = file->file->pMethods;
    file->base.pMethods = m ? &methods[static_cast<std::size_t>(std::clamp(m->iVersion, 1, 3))] : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int sync) {
    return real->xDelete(real, name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    real->xDlError(real, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* lib, const char* sym))(void) {
    return real->xDlSym(real, lib, sym);
}
void xDlClose(sqlite3_vfs*, void* lib) {
    real->xDlClose(real, lib);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int xSleep(sqlite3_vfs*, int micros) {
    return real->xSleep(real, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    if (faults.lastErrno) return faults.lastErrno;
    return real->xGetLastError(real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64 ? real->xCurrentTimeInt64(real, out) : SQLITE_ERROR;
}

}  // namespace

const char* countingFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        real = sqlite3_vfs_find(nullptr);
        layer.iVersion = 2;
        layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        layer.mxPathname = real->mxPathname;
        layer.zName = "aerolumo-counting";
        layer.xOpen = xOpen;
        layer.xDelete = xDelete;
        layer.xAccess = xAccess;
        layer.xFullPathname = xFullPathname;
        layer.xDlOpen = xDlOpen;
        layer.xDlError = xDlError;
        layer.xDlSym = xDlSym;
        layer.xDlClose = xDlClose;
        layer.xRandomness = xRandomness;
        layer.xSleep = xSleep;
        layer.xCurrentTime = xCurrentTime;
        layer.xGetLastError = xGetLastError;
        layer.xCurrentTimeInt64 = xCurrentTimeInt64;
        sqlite3_vfs_register(&layer, 0);
    });
    return layer.zName;
}

void setWriteFault(PreferenceStore::WriteFault fault, long at) {
    faults = Faults{fault, at, 0, 0};
}

long writesCounted() {
    return faults.writes;
}

}  // namespace aero::store
