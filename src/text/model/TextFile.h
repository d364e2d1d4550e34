// File access of the file-backed text sources: the size of an opened file,
// writing a whole text, and creating a private temporary file.
#pragma once

#include <cstddef>

namespace kiv {

// The size of an opened, seekable file in bytes, or -1 (errno is set) when
// it cannot be told or lies beyond the range of text positions.
long long TextFileSize(int fd);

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
