// SPDX-License-Identifier: MIT
// The C declarations of the library's headers, as the manual lists them:
// every declaration inside an extern "C" block, with the comment written
// just above it.
#pragma once

#include <string>
#include <vector>

namespace manual {

struct Declaration {
  enum class Kind { Function, Data, Type };
  Kind kind;
  std::string name;     // the declared name (a type's last name)
  std::string text;     // the declaration as written, on one line for a
                        // function or data, as laid out for a type
  std::string comment;  // the comment above it, without the comment marks
};

struct Header {
  std::string path;  // as given ("include/kiv/Label.h")
  std::string file;  // its file name ("Label.h")
  std::string lead;  // the comment that opens the file (after the licence)
  std::vector<Declaration> declarations;
};

// Reads a header; false with a reason in *error when it cannot be read.
bool ReadHeader(const std::string& root, const std::string& path, Header* header,
                std::string* error);

}  // namespace manual
