#include "text/model/TextFile.h"

#include <X11/Intrinsic.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kiv {

long long TextFileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  off_t size = ftello(file);
  if (size < 0) return -1;
  if (size >= INT_MAX) {
    errno = EFBIG;  // beyond the range of text positions
    return -1;
  }
  return size;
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
