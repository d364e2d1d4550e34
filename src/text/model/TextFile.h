// SPDX-License-Identifier: MIT
// File access of the file-backed text sources: the size of an opened file,
// writing a whole text, and creating a private temporary file.
#pragma once

#include <cerrno>
#include <cstddef>

namespace kiv {

// A file opened to be loaded, or why it is not.
struct OpenedTextFile {
  int fd = -1;                   // -1 when the file is not to be read
  long long size = 0;            // its size in bytes
  int error = 0;                 // the errno value of a failure (0 for a file that is not regular)
  const char* reason = nullptr;  // the failure in words, for messages
  bool missing() const { return fd < 0 && error == ENOENT; }
};

// Opens `name` to load its text: for reading and writing when `writable`,
// or for reading only when the file can be read but not written (a
// read-only file or file system).  Only a regular file of less than 2 GiB
// is opened: anything else (a directory, a FIFO, a device) is refused
// before a byte is read, and opening never waits for a FIFO's writer.
OpenedTextFile OpenTextFile(const char* name, bool writable);

// Reads on from the file's offset into the buffers in order, each filled
// up to its size, with as few system calls as it can; returns the bytes
// read in all (fewer at the end of the file), or -1 on a read error.
long long ReadTextFile(int fd, char* const* buffers, const int* sizes, int count);

// Creates or truncates `name` (permission bits 0666 before the process's
// creation mask), writes all `count` bytes and closes it; false when any of
// the three steps failed.
bool WriteTextFile(const char* name, const char* bytes, std::size_t count);

// Creates a new, empty file with a unique name in the temporary directory
// ($TMPDIR, else /tmp), exclusively and readable only by its owner, and
// returns its name (allocated with XtMalloc), or null (errno is set).
// `*attempted` receives the name pattern tried, for messages.
char* CreateTempTextFile(const char** attempted);

}  // namespace kiv
