#include "text/model/TextFile.h"

#include <X11/Intrinsic.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kiv {

long long TextFileSize(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0) return -1;
  if (size >= INT_MAX) {
    errno = EFBIG;  // beyond the range of text positions
    return -1;
  }
  return size;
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
    if (got < 0) return total > 0 ? total : -1;
    if (got == 0) break;
    total += got;
    // Advance past the buffers this read filled.
    long long rest = got + offset;
    while (first < count && rest >= sizes[first]) rest -= sizes[first++];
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
