// SPDX-License-Identifier: MIT
#include "text/model/TextFile.h"

#include <X11/Intrinsic.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kiv {

// Moves text between files and memory for the file-backed sources: it checks and opens a file to
// load, fills a caller's array of buffers from a descriptor, writes a whole text out, and makes an
// empty scratch file. A successful OpenTextFile leaves its descriptor open for the caller, who
// passes it on for reading and must close it. The other functions keep no descriptor open past
// their return, and failures come back as values, not as messages.
OpenedTextFile OpenTextFile(const char* name, bool writable) {
  OpenedTextFile file;
  // The error number arrives by value, so the close below cannot change what is reported.
  auto fail = [&file](int error, const char* reason) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    file.error = error;
    file.reason = reason ? reason : std::strerror(error);
    return file;
  };
  // O_NONBLOCK: a FIFO without a writer must not hold the open.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  file.fd = open(name, (writable ? O_RDWR : O_RDONLY) | kFlags);
  // Only a refusal to write earns the second, read-only try; any other failure, such as a missing
  // file, is reported from the first.
  if (file.fd < 0 && writable && (errno == EROFS || errno == EACCES || errno == EPERM))
    file.fd = open(name, O_RDONLY | kFlags);
  if (file.fd < 0) return fail(errno, nullptr);
  struct stat st;
  if (fstat(file.fd, &st) != 0) return fail(errno, nullptr);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR, nullptr);
  if (!S_ISREG(st.st_mode)) return fail(0, "Not a regular file");
  if (st.st_size >= INT_MAX) return fail(EFBIG, nullptr);  // beyond the range of text positions
  file.size = st.st_size;
  return file;
}

long long ReadTextFile(int fd, char* const* buffers, const int* sizes, int count) {
  constexpr int kMaxVectors = 64;
  long long total = 0;
  int first = 0;
  int offset = 0;  // bytes already in buffers[first]
  while (first < count) {
    iovec vectors[kMaxVectors];
    int n = 0;
    for (int i = first; i < count && n < kMaxVectors; ++i, ++n) {
      int skip = i == first ? offset : 0;
      vectors[n].iov_base = buffers[i] + skip;
      vectors[n].iov_len = static_cast<std::size_t>(sizes[i] - skip);
    }
    ssize_t got = readv(fd, vectors, n);
    if (got < 0 && errno == EINTR) continue;
    // Bytes read before the error still count, so the caller sees a short read, not -1.
    if (got < 0) return total > 0 ? total : -1;
    if (got == 0) break;
    total += got;
    // Advance past the buffers this read filled.
    long long rest = got + offset;
    while (first < count && rest >= sizes[first]) rest -= sizes[first++];
    // With sizes 4, 4, 4 and a first read of 6 bytes, first becomes 1 and offset 2, so the next
    // read starts 2 bytes into the second buffer.
    offset = static_cast<int>(rest);
  }
  return total;
}

bool WriteTextFile(const char* name, const char* bytes, std::size_t count) {
  if (name == nullptr) return false;
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  return ok;
}

char* CreateTempTextFile(const char** attempted) {
  // Static, so that *attempted stays valid after the return, until the next call.
  static std::string pattern;
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  pattern = std::string(dir) + "/kivtextXXXXXX";
  *attempted = pattern.c_str();
  std::string name = pattern;
  int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  close(fd);
  return XtNewString(name.c_str());
}

}  // namespace kiv
