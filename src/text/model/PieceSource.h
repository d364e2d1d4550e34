// SPDX-License-Identifier: MIT
// What the piece-list sources (AsciiSrc, MultiSrc) share beyond the piece
// list itself: their edit mode, their argument lists, their generated file,
// and opening the file a file source names.  `Part` is a source's instance
// part; both have the same fields for these.
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextSrcP.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "init/Messages.h"
#include "text/model/TextFile.h"

namespace kiv {

// The "editType" resource as the integer it was set to: a value outside the
// three modes is possible and is reported, not read as one of them.
inline int EditModeOf(Widget w) {
  int mode;
  const auto& field = reinterpret_cast<TextSrcObject>(w)->textSrc.edit_mode;
  static_assert(sizeof field == sizeof mode);
  std::memcpy(&mode, &field, sizeof mode);
  return mode;
}

// The file the source generated is its own scratch file: it goes when the
// source is destroyed or takes other text, whether it was saved or not.
template <typename Part>
void ForgetTempFile(Part& src) {
  if (src.is_tempfile && src.string != nullptr) unlink(src.string);
  src.is_tempfile = False;
}

inline void WarnOpenFailed(Widget w, const char* create_type, const char* name,
                           const char* reason) {
  Warning(w, {"openError", create_type, kWarningClass}, "Cannot open file %s; %s",
          {name ? name : "", reason});
}

// The messages of a source kind: the type of its creation messages and the
// text of its bad-mode error.
struct SourceMessages {
  const char* create_type;
  const char* bad_mode;
};

// For a file source: checks the edit mode, generates a private file for an
// edit-mode source without a name, and opens a named one.  Returns the
// descriptor to load from (-1 when there is nothing to read); src.length
// holds the file's size in bytes.  copy_file_name: the source takes its own
// copy of the name.
template <typename Part>
int OpenSourceFile(Widget w, Part& src, bool copy_file_name, const SourceMessages& messages) {
  bool writable = false;
  switch (EditModeOf(w)) {
    case KivEditModeRead:
      if (src.string == nullptr) {
        Error({"NoFile", messages.create_type, kErrorClass},
              "Creating a read only disk widget and no file specified.");
      }
      break;
    case KivEditModeAppend:
    case KivEditModeEdit:
      if (src.string != nullptr) {
        writable = true;
        break;
      }
      {
        const char* attempted = "";
        char* name = CreateTempTextFile(&attempted);
        if (name == nullptr) {
          WarnOpenFailed(w, messages.create_type, attempted, std::strerror(errno));
          return -1;
        }
        src.string = name;
        src.allocated_string = True;
        src.is_tempfile = True;
      }
      return -1;
    default: Error({"badMode", messages.create_type, kErrorClass}, messages.bad_mode);
  }

  if (copy_file_name) {
    src.string = src.string ? XtNewString(src.string) : nullptr;
    src.allocated_string = True;
  }
  OpenedTextFile file = OpenTextFile(src.string, writable);
  if (file.fd < 0) {
    WarnOpenFailed(w, messages.create_type, src.string, file.reason);
    // A file that is there but could not be loaded is never overwritten
    // with the text that stands in for it; a missing one is created by the
    // first save.
    if (!file.missing()) src.file_not_loaded = True;
    return -1;
  }
  src.length = static_cast<KivTextPosition>(file.size);
  return file.fd;
}

}  // namespace kiv
