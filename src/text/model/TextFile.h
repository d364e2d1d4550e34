// SPDX-License-Identifier: MIT
// File access of the file-backed text sources and of insert-file: opening a
// file to read its text, reading it, writing a whole text safely, and
// creating a private temporary file.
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

// Writes all `count` bytes as the file `name`, so that a failure leaves
// the file as it was: the text goes into a new file in the same directory
// (with the old file's mode and, where the process may, its owner; a new
// name gets 0666 before the process's creation mask), which is synced and
// renamed over the old one.  A symbolic link stays and its target is
// replaced.  A file that is not writable fails before anything is made.
// Where the directory takes no new file, a writable file is rewritten in
// place once the disk is known to hold the new text; a device or a FIFO
// is written as it is.  False when the text is not in the file.
bool WriteTextFile(const char* name, const char* bytes, std::size_t count);

// Creates a new, empty file with a unique name in the temporary directory
// ($TMPDIR, else /tmp), exclusively and readable only by its owner, and
// returns its name (allocated with XtMalloc), or null (errno is set).
// `*attempted` receives the name pattern tried, for messages.
char* CreateTempTextFile(const char** attempted);

}  // namespace kiv
