// SPDX-License-Identifier: MIT
#include "text/model/TextFile.h"

#include <X11/Intrinsic.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

namespace {

// A descriptor closed on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now; false when closing reported an error.
  bool Reset() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

// The directory part of a path: "." for a bare name, "/" for a name in the
// root.
std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save writes: `name` with its symbolic links followed, so that
// a link stays a link and its target takes the text.  Empty (errno set)
// when the links run in a loop or too deep.
std::string FollowLinks(const char* name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0) return path;  // not a link, or not there yet
    if (n == sizeof target) {
      errno = ENAMETOOLONG;
      return {};
    }
    std::string link(target, static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  errno = ELOOP;
  return {};
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// The permission bits a new file gets from open(..., 0666).
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Rewrites the regular file open as fd (whose status is st) in place.  The
// room the new text needs beyond the blocks the file holds is checked and
// reserved first, so that a full disk fails the save before a byte of the
// old text is overwritten.
bool RewriteInPlace(int fd, const struct stat& st, const char* bytes, std::size_t count) {
  struct statvfs fs;
  if (fstatvfs(fd, &fs) != 0) return false;
  unsigned long long free_blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  unsigned long long room =
      free_blocks * fs.f_frsize + static_cast<unsigned long long>(st.st_blocks) * 512;
  if (count > room) {
    errno = ENOSPC;
    return false;
  }
  if (count > static_cast<std::size_t>(st.st_size) &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(count)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return false;
  return WriteAll(fd, bytes, count) && ftruncate(fd, static_cast<off_t>(count)) == 0 &&
         fsync(fd) == 0;
}

enum class Replaced { kYes, kNotHere, kFailed };

// Writes a new file beside `path` and renames it over `path`.  The new
// file takes the mode and, where the process may give it, the owner of the
// file it replaces (st, when `exists`).  On any failure the new file goes
// and `path` is as it was.  kNotHere: the directory takes no new file in
// its place (not writable, or `path` is a mount point).
Replaced ReplaceByNewFile(const std::string& path, bool exists, const struct stat& st,
                          const char* bytes, std::size_t count) {
  std::string dir = DirectoryOf(path);
  std::string base = path.substr(path.find_last_of('/') + 1);
  std::string temp = dir + "/." + base.substr(0, 200) + ".XXXXXX";
  Descriptor fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return Replaced::kNotHere;
  if (exists && fchown(fd.get(), st.st_uid, st.st_gid) != 0 &&
      fchown(fd.get(), static_cast<uid_t>(-1), st.st_gid) != 0) {
    // The process's own user and group, then.
  }
  bool ok = fchmod(fd.get(), exists ? st.st_mode & 07777 : NewFileMode()) == 0 &&
            WriteAll(fd.get(), bytes, count) && fsync(fd.get()) == 0;
  ok = fd.Reset() && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    int error = ok ? errno : 0;
    unlink(temp.c_str());
    bool refused = error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
    return refused ? Replaced::kNotHere : Replaced::kFailed;
  }
  // The rename reaches the disk with the directory.
  Descriptor directory(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) fsync(directory.get());
  return Replaced::kYes;
}

}  // namespace

bool WriteTextFile(const char* name, const char* bytes, std::size_t count) {
  if (name == nullptr || *name == '\0') return false;
  std::string path = FollowLinks(name);
  if (path.empty()) return false;

  // An existing file must be writable before anything is made or changed;
  // opening it for writing asks exactly that (and truncates nothing).
  // O_NONBLOCK: a FIFO without a reader must not hold the save.
  Descriptor original(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  bool exists = original.get() >= 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && fstat(original.get(), &st) != 0) return false;

  // A device or a FIFO is written, never replaced by a file.
  if (exists && !S_ISREG(st.st_mode)) {
    int flags = fcntl(original.get(), F_GETFL);
    return flags >= 0 && fcntl(original.get(), F_SETFL, flags & ~O_NONBLOCK) == 0 &&
           WriteAll(original.get(), bytes, count) && original.Reset();
  }
  switch (ReplaceByNewFile(path, exists, st, bytes, count)) {
    case Replaced::kYes: return true;
    case Replaced::kFailed: return false;
    case Replaced::kNotHere: break;
  }
  // A directory that takes no new file: the file is rewritten where it is,
  // as long as the new text fits.
  if (!exists) return false;
  return RewriteInPlace(original.get(), st, bytes, count) && original.Reset();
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
