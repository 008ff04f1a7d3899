// Preloaded into a program (LD_PRELOAD), makes the disk fail to read one
// file as a failing drive does: every read of the file named by
// KELV_FAILING_READS ends with EIO, from the kernel's side of the C library,
// so whatever reads it (SQLite's own file layer included) meets the error as
// the system reports it. Everything else reads as before.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* failingPath() {
  static const char* const path = std::getenv("KELV_FAILING_READS");
  return path;
}

// Whether `fd` is open on the failing file; asked of the kernel each time,
// since a descriptor number is reused once closed.
bool fails(int fd) {
  const char* path = failingPath();
  if (!path || !*path) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  if (length < 0) return false;
  target[length] = '\0';
  return std::strcmp(target, path) == 0;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// What `real` reads, unless `fd` is open on the failing file.
template <class F, class... Args>
ssize_t unlessFailing(F real, int fd, Args... args) {
  if (fails(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, args...);
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return unlessFailing(real, fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return unlessFailing(real, fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  return unlessFailing(real, fd, buffer, count, offset);
}

}  // extern "C"
