#include "support/failing_disk.h"

#include <sqlite3.h>

#include <string>

namespace kelv::test {

namespace {

// A file opened through the failing disk; the real one follows it in memory.
struct File {
  sqlite3_file base;
  bool failsReads;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

// Every call on a file goes on to the real one.
template <auto Method>
struct Forward;
template <class R, class... Args, R (*sqlite3_io_methods::*Method)(sqlite3_file*, Args...)>
struct Forward<Method> {
  static R call(sqlite3_file* file, Args... args) {
    sqlite3_file* real = fileOf(file)->real();
    return (real->pMethods->*Method)(real, args...);
  }
};

int readOrFail(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (fileOf(file)->failsReads) return SQLITE_IOERR_READ;
  return Forward<&sqlite3_io_methods::xRead>::call(file, buffer, amount, offset);
}

// A page mapped into memory would be read past xRead: none is offered.
int fetchOrRead(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
  if (fileOf(file)->failsReads) {
    *page = nullptr;
    return SQLITE_OK;
  }
  return Forward<&sqlite3_io_methods::xFetch>::call(file, offset, amount, page);
}

constexpr sqlite3_io_methods kMethods = {
    3,
    &Forward<&sqlite3_io_methods::xClose>::call,
    &readOrFail,
    &Forward<&sqlite3_io_methods::xWrite>::call,
    &Forward<&sqlite3_io_methods::xTruncate>::call,
    &Forward<&sqlite3_io_methods::xSync>::call,
    &Forward<&sqlite3_io_methods::xFileSize>::call,
    &Forward<&sqlite3_io_methods::xLock>::call,
    &Forward<&sqlite3_io_methods::xUnlock>::call,
    &Forward<&sqlite3_io_methods::xCheckReservedLock>::call,
    &Forward<&sqlite3_io_methods::xFileControl>::call,
    &Forward<&sqlite3_io_methods::xSectorSize>::call,
    &Forward<&sqlite3_io_methods::xDeviceCharacteristics>::call,
    &Forward<&sqlite3_io_methods::xShmMap>::call,
    &Forward<&sqlite3_io_methods::xShmLock>::call,
    &Forward<&sqlite3_io_methods::xShmBarrier>::call,
    &Forward<&sqlite3_io_methods::xShmUnmap>::call,
    &fetchOrRead,
    &Forward<&sqlite3_io_methods::xUnfetch>::call,
};

}  // namespace

// The default file system with its xOpen replaced; every other call is the
// real one's, with the real one's own data.
struct FailingDisk::Vfs {
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  sqlite3_vfs vfs = *real;
  std::string path;

  static Vfs* active;

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* opened = fileOf(file);
    opened->base.pMethods = nullptr;
    const int result = active->real->xOpen(active->real, name, opened->real(), flags, outFlags);
    if (result != SQLITE_OK) return result;
    opened->failsReads = name && active->path == name;
    opened->base.pMethods = &kMethods;
    return SQLITE_OK;
  }
};

FailingDisk::Vfs* FailingDisk::Vfs::active = nullptr;

FailingDisk::FailingDisk(const QString& path) : vfs_(std::make_unique<Vfs>()) {
  vfs_->path = path.toStdString();
  vfs_->vfs.zName = "kelv-failing-disk";
  vfs_->vfs.szOsFile = int(sizeof(File)) + vfs_->real->szOsFile;
  vfs_->vfs.xOpen = &Vfs::open;
  vfs_->vfs.pNext = nullptr;
  Vfs::active = vfs_.get();
  sqlite3_vfs_register(&vfs_->vfs, 1);
}

FailingDisk::~FailingDisk() {
  sqlite3_vfs_unregister(&vfs_->vfs);
  sqlite3_vfs_register(vfs_->real, 1);
  Vfs::active = nullptr;
}

}  // namespace kelv::test
