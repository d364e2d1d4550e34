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
#include "text/model/TextCounts.h"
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

// A file a source is to load its text from: nothing to read when fd is
// -1.  Its size is in bytes, which a wide source's text does not count.
struct SourceFile {
  int fd = -1;
  Bytes size{0};
};

// For a file source: checks the edit mode, generates a private file for an
// edit-mode source without a name, and opens a named one.  Returns the
// file to load from.  copy_file_name: the source takes its own copy of the
// name.
template <typename Part>
SourceFile OpenSourceFile(Widget w, Part& src, bool copy_file_name,
                          const SourceMessages& messages) {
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
          return {};
        }
        src.string = name;
        src.allocated_string = True;
        src.is_tempfile = True;
      }
      return {};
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
    return {};
  }
  return {file.fd, Bytes{static_cast<int>(file.size)}};  // less than 2 GiB
}

// A new source's own fields, before it takes its text: no changes, no name of
// its own, and an empty piece list that first_piece and length follow from
// now on.
template <typename Pieces, typename Part>
void StartPieces(Widget w, Part& src, unsigned long format) {
  reinterpret_cast<TextSrcObject>(w)->textSrc.text_format = format;
  src.changes = False;
  src.allocated_string = False;
  src.is_tempfile = False;
  src.file_not_loaded = False;
  src.string_is_text = False;
  src.first_piece = nullptr;
  src.pieces = Pieces::Create();
  static_cast<Pieces*>(src.pieces)->Mirror(&src.first_piece, &src.length);
}

// Frees the piece list, a generated file and the source's copy of its name.
template <typename Pieces, typename Part>
void DestroyPieces(Part& src) {
  Pieces::Destroy(static_cast<Pieces*>(src.pieces));
  src.pieces = nullptr;
  src.first_piece = nullptr;
  ForgetTempFile(src);
  if (src.allocated_string) XtFree(src.string);
  src.string = nullptr;
  src.allocated_string = False;
}

// Before a source takes new text: forgets a generated file it now leaves
// behind unused (unless the same name is handed back; the new name is the
// application's and stays) and returns the old string to free once the new
// text is set up, as the application may hand back the very string it read
// from the source.  file_type: the source's file type.
template <typename Part, typename Type>
char* LeaveOldText(Part& old_src, Part& src, bool string_set, Type file_type) {
  char* old_string = old_src.allocated_string ? old_src.string : nullptr;
  bool same_file = string_set && src.type == file_type && src.string && old_src.string &&
                   std::strcmp(src.string, old_src.string) == 0;
  if (!same_file) ForgetTempFile(old_src);
  if (string_set) src.allocated_string = False;
  return old_string;
}

// "useStringInPlace" is fixed at creation: a change is reported and undone.
template <typename Part>
void KeepStringInPlace(Widget w, const Part& old_src, Part& src, const char* type,
                       const char* message) {
  if (src.use_string_in_place != old_src.use_string_in_place) {
    Warning(w, {"fixedResource", type, kWarningClass}, message);
    src.use_string_in_place = old_src.use_string_in_place;
  }
}

}  // namespace kiv
