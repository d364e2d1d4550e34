// SPDX-License-Identifier: MIT
// AsciiSrc: the single-byte text source.  The text is held in a piece list
// (text/model/PieceList.h) loaded from a string or a file, or, in place, in
// the application's own buffer; it is saved into a string, back to its file
// or to another file.  Zero bytes are ordinary characters throughout.
#include <kiv/AsciiSrcP.h>
#include <kiv/MultiSrcP.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "init/Messages.h"
#include "init/Resources.h"
#include "init/WordConverter.h"
#include "text/model/PieceList.h"
#include "text/model/PieceSource.h"
#include "text/model/SourceState.h"
#include "text/model/TextFile.h"

using Pieces = kiv::PieceList<KivPiece>;

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(AsciiSrcRec, ascii_src.field)

static XtResource resources[] = {
    KIV_RESOURCE(XtNstring, XtCString, XtRString, sizeof(char*), OFFSET(string), XtRString,
                 nullptr),
    KIV_RESOURCE(XtNtype, XtCType, XtRAsciiType, sizeof(KivAsciiType), OFFSET(type), XtRImmediate,
                 KivAsciiString),
    KIV_RESOURCE(XtNdataCompression, XtCDataCompression, XtRBoolean, sizeof(Boolean),
                 OFFSET(data_compression), XtRImmediate, True),
    KIV_RESOURCE(XtNpieceSize, XtCPieceSize, XtRInt, sizeof(int), OFFSET(piece_size), XtRImmediate,
                 5120),
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(callback),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNuseStringInPlace, XtCUseStringInPlace, XtRBoolean, sizeof(Boolean),
                 OFFSET(use_string_in_place), XtRImmediate, False),
    KIV_RESOURCE(XtNlength, XtCLength, XtRInt, sizeof(int), OFFSET(ascii_length), XtRImmediate, -1),
};

#undef OFFSET

// An unknown word repeats the last result ("file" before the first one).
static constexpr kiv::Word kAsciiTypes[] = {{"string", KivAsciiString}, {"file", KivAsciiFile}};
static kiv::WordConverter asciiTypes{"AsciiType", kAsciiTypes};

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void GetValuesHook(Widget, ArgList, Cardinal*);
static KivTextPosition Read(Widget, KivTextPosition, KivTextBlock*, int);
static int Replace(Widget, KivTextPosition, KivTextPosition, KivTextBlock*);
static KivTextPosition Scan(Widget, KivTextPosition, KivTextScanType, KivTextScanDirection, int,
                            Boolean);
static KivTextPosition Search(Widget, KivTextPosition, KivTextScanDirection, KivTextBlock*);

extern "C" {

AsciiSrcClassRec asciiSrcClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&textSrcClassRec),
            .class_name = const_cast<char*>("AsciiSrc"),
            .widget_size = sizeof(AsciiSrcRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .obj1 = nullptr,
            .obj2 = nullptr,
            .obj3 = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .obj4 = False,
            .obj5 = False,
            .obj6 = False,
            .obj7 = False,
            .destroy = Destroy,
            .obj8 = nullptr,
            .obj9 = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .obj10 = nullptr,
            .get_values_hook = GetValuesHook,
            .obj11 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .obj12 = nullptr,
            .obj13 = nullptr,
            .obj14 = nullptr,
            .extension = nullptr,
        },
    .textSrc_class =
        {
            .read = Read,
            .replace = Replace,
            .scan = Scan,
            .search = Search,
            .set_selection = XtInheritSetSelection,
            .convert_selection = XtInheritConvertSelection,
        },
    .asciiSrc_class = {.extension = nullptr},
};

WidgetClass asciiSrcObjectClass = reinterpret_cast<WidgetClass>(&asciiSrcClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static AsciiSrcPart& Src(Widget w) { return reinterpret_cast<AsciiSrcObject>(w)->ascii_src; }

static Pieces& PiecesOf(Widget w) { return *static_cast<Pieces*>(Src(w).pieces); }

static void ClassInitialize() {
  KivInitializeWidgetSet();
  kiv::AddWordConverter<asciiTypes>(XtRAsciiType);
}

// Only a string source edits the application's buffer: a file source's
// "string" is a file name, and its text lives in pieces of its own.
static bool EditsInPlace(const AsciiSrcPart& src) {
  return src.use_string_in_place && src.type == KivAsciiString;
}

// The characters one piece may hold.  In place that is what the
// application's buffer holds as the "length" resource declares it (one more
// byte takes the terminating NUL), whatever the piece size says, and nothing
// without a buffer.
static KivTextPosition PieceCapacity(const AsciiSrcPart& src) {
  if (!EditsInPlace(src)) return std::max(src.piece_size, Pieces::kMinCapacity);
  if (src.string == nullptr) return 0;
  return std::max(0, src.ascii_length);
}

static constexpr kiv::SourceMessages kAsciiMessages = {
    "asciiSourceCreate", "Bad editMode for ascii source; must be Read, Append or Edit."};

// Sets up `string`, `length` and, for a file, opens it; returns the file to
// read (none for a string).  copy_file_name: the source takes its own copy
// of the file name.
static kiv::SourceFile SetUpText(Widget w, bool copy_file_name) {
  AsciiSrcPart& src = Src(w);

  src.is_tempfile = False;
  src.file_not_loaded = False;
  src.string_is_text = False;
  if (src.type == KivAsciiString) {
    src.length = 0;
    if (src.string == nullptr) return {};
    auto length = std::strlen(src.string);
    if (length >= INT_MAX) length = 0;  // beyond the range of text positions
    src.length = static_cast<KivTextPosition>(length);
    if (src.use_string_in_place) {
      if (src.ascii_length < src.length) src.ascii_length = src.length;
      src.piece_size = src.ascii_length + 1;
    } else {
      char* copy = kiv::AllocateBytes(length + 1);
      std::memcpy(copy, src.string, length + 1);
      src.string = copy;
      src.allocated_string = True;
    }
    return {};
  }

  src.length = 0;
  return kiv::OpenSourceFile(w, src, copy_file_name, kAsciiMessages);
}

// Builds the pieces from `repack` (length characters) when given, else from
// the string or the opened file, which is closed.
static void LoadPieces(Widget w, const char* repack, kiv::SourceFile file) {
  AsciiSrcPart& src = Src(w);
  Pieces& pieces = PiecesOf(w);
  if (EditsInPlace(src)) {
    pieces.LoadInPlace(src.string, src.length, PieceCapacity(src));
  } else if (repack) {
    pieces.Load(repack, src.length, PieceCapacity(src));
  } else if (src.type == KivAsciiString) {
    pieces.Load(src.string, src.string ? src.length : 0, PieceCapacity(src));
  } else if (file.fd >= 0) {
    const int fd = file.fd;
    const KivTextPosition size = kiv::Count(file.size);  // a byte is a character
    bool at_start = lseek(fd, 0, SEEK_SET) == 0;
    pieces.LoadWith(
        at_start ? size : 0, PieceCapacity(src),
        [fd](char* const* buffers, const KivTextPosition* sizes, int count) {
          return static_cast<KivTextPosition>(kiv::ReadTextFile(fd, buffers, sizes, count));
        });
    if (size > 0 && pieces.Length() == 0)
      kiv::Error({"readError", "asciiSourceCreate", kiv::kErrorClass}, "fread returned error.");
  } else {
    pieces.Load(nullptr, 0, PieceCapacity(src));
  }
  if (file.fd >= 0) close(file.fd);
}

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  kiv::StartPieces<Pieces>(new_w, Src(new_w), KivFmt8Bit);
  LoadPieces(new_w, nullptr, SetUpText(new_w, true));
}

static void Destroy(Widget w) { kiv::DestroyPieces<Pieces>(Src(w)); }

// The whole text in one new string (length bytes and a NUL); with
// "dataCompression" the pieces are then rebuilt from it, all full.
static char* StoreToString(Widget w) {
  AsciiSrcPart& src = Src(w);
  Pieces& pieces = PiecesOf(w);
  auto length = static_cast<std::size_t>(pieces.Length());
  char* text = kiv::AllocateBytes(length + 1);
  pieces.CopyTo(text);
  text[length] = '\0';
  if (src.data_compression && !pieces.InPlace()) {
    pieces.Load(text, static_cast<KivTextPosition>(length), PieceCapacity(src));
  }
  return text;
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList args, Cardinal* num_args) {
  AsciiSrcPart& old_src = Src(current);
  AsciiSrcPart& src = Src(new_w);

  kiv::KeepStringInPlace(new_w, old_src, src, "asciiSource",
                         "AsciiSrc: The XtNuseStringInPlace resource may not be changed.");

  bool string_set = kiv::HasArg(args, *num_args, XtNstring);
  const bool new_text = string_set || src.type != old_src.type;
  if (new_text) {
    char* old_string = kiv::LeaveOldText(old_src, src, string_set, KivAsciiFile);
    // A new in-place text without a new "length" is only known to hold
    // its own characters and NUL.
    if (EditsInPlace(src) && !kiv::HasArg(args, *num_args, XtNlength)) src.ascii_length = -1;
    LoadPieces(new_w, nullptr, SetUpText(new_w, string_set));
    if (old_string && old_string != src.string) XtFree(old_string);
  }

  // A "length" below the text in place is raised to it, as at creation:
  // the application's text is never cut.
  Pieces& pieces = PiecesOf(new_w);
  if (EditsInPlace(src) && src.ascii_length < pieces.Length()) src.ascii_length = pieces.Length();
  if (src.ascii_length != old_src.ascii_length) src.piece_size = src.ascii_length;

  // Pieces always have the capacity the resources ask for.
  if (pieces.Capacity() != PieceCapacity(src)) {
    if (pieces.InPlace()) {
      pieces.LoadInPlace(src.string, pieces.Length(), PieceCapacity(src));
    } else {
      kiv::TempBuffer<char> text(static_cast<std::size_t>(pieces.Length()) + 1);
      pieces.CopyTo(text.get());
      LoadPieces(new_w, text.get(), {});
    }
  }
  // A Text widget showing this source shows the new text from its start.
  if (new_text) _KivTextSrcRetakenByParent(new_w);
  return False;
}

static void GetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  AsciiSrcPart& src = Src(w);
  if (src.type != KivAsciiString) return;
  kiv::ForEachArg(args, *num_args, XtNstring, [&](Arg& arg) {
    if (src.use_string_in_place) {
      *reinterpret_cast<char**>(arg.value) = src.first_piece->text;
    } else if (KivAsciiSave(w)) {
      *reinterpret_cast<char**>(arg.value) = src.string;
    }
  });
}

static KivTextPosition Read(Widget w, KivTextPosition pos, KivTextBlock* block, int length) {
  char* ptr = nullptr;
  KivTextPosition count = PiecesOf(w).Read(pos, length, &ptr);
  block->firstPos = pos;
  block->ptr = ptr;
  block->length = count;
  return pos + count;
}

static int Replace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock* block) {
  AsciiSrcPart& src = Src(w);
  if (kiv::EditModeOf(w) == KivEditModeRead || src.file_not_loaded) return KivEditError;

  // A range outside the text or a malformed block changes nothing.
  Pieces& pieces = PiecesOf(w);
  const long long length = pieces.Length();
  const int count = block ? block->length : -1;
  if (start < 0 || start > end || end > length || count < 0 ||
      (count > 0 && (block->ptr == nullptr || block->firstPos < 0)) ||
      length - (end - start) + count > INT_MAX - 1)
    return KivEditError;

  // The characters may lie in this source's own pieces (a run just read):
  // copy them before the pieces move.
  char small[256];
  kiv::TempBuffer<char> large(count > static_cast<int>(sizeof small) ? count : 0);
  char* chars = count > static_cast<int>(sizeof small) ? large.get() : small;
  if (count > 0) std::memcpy(chars, block->ptr + block->firstPos, static_cast<std::size_t>(count));

  src.changes = True;
  src.string_is_text = False;
  pieces.Delete(start, end);
  bool complete = count == 0 || pieces.Insert(start, chars, count);
  if (!complete) return KivEditError;
  if (kiv::CallsBackOnEveryEdit(w)) XtCallCallbackList(w, src.callback, nullptr);
  return KivEditDone;
}

static KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type,
                            KivTextScanDirection dir, int count, Boolean include) {
  return PiecesOf(w).Scan(pos, type, dir, count, include, '\n');
}

static KivTextPosition Search(Widget w, KivTextPosition pos, KivTextScanDirection dir,
                              KivTextBlock* block) {
  if (block == nullptr || block->length <= 0 || block->ptr == nullptr || block->firstPos < 0)
    return KivTextSearchError;
  auto m = static_cast<std::size_t>(block->length);
  kiv::TempBuffer<char> pattern(m);
  std::memcpy(pattern.get(), block->ptr + block->firstPos, m);
  long long found = PiecesOf(w).Search(pos, dir, pattern.get(), block->length);
  return found < 0 ? KivTextSearchError : static_cast<KivTextPosition>(found);
}

// ---------------------------------------------------------------------------
// Exported functions

static bool IsMultiSrc(Widget w) { return w != nullptr && XtIsSubclass(w, multiSrcObjectClass); }

// A fatal error, with the entry point's own text, unless w is an AsciiSrc or
// a MultiSrc.
static void CheckAsciiSrc(Widget w, const char* message) {
  if (w != nullptr && (XtIsSubclass(w, asciiSrcObjectClass) || IsMultiSrc(w))) return;
  kiv::Error({"bad argument", "asciiSource", kiv::kErrorClass}, message);
}

extern "C" {

void KivAsciiSourceFreeString(Widget w) {
  CheckAsciiSrc(w, "KivAsciiSourceFreeString's parameter must be an asciiSrc or multiSrc.");
  if (IsMultiSrc(w)) return _KivMultiSourceFreeString(w);
  AsciiSrcPart& src = Src(w);
  if (src.type != KivAsciiString || !src.allocated_string) return;
  XtFree(src.string);
  src.string = nullptr;
  src.allocated_string = False;
  src.string_is_text = False;
}

Boolean KivAsciiSave(Widget w) {
  CheckAsciiSrc(w, "KivAsciiSave's parameter must be an asciiSrc or multiSrc.");
  if (IsMultiSrc(w)) return _KivMultiSave(w);
  AsciiSrcPart& src = Src(w);
  if (EditsInPlace(src)) return kiv::Saved(w);
  if (src.type == KivAsciiString) {
    // A string that holds the text already stays: it may be what the
    // application read as "string" and still uses.
    if (!src.string_is_text || src.string == nullptr) {
      char* text = StoreToString(w);
      if (src.allocated_string) XtFree(src.string);
      src.string = text;
      src.allocated_string = True;
      src.string_is_text = True;
    }
    src.changes = False;
    return kiv::Saved(w);
  }
  if (src.file_not_loaded) return False;  // the file keeps its own text
  if (!src.changes) return kiv::Saved(w);
  char* text = StoreToString(w);
  bool ok = kiv::WriteTextFile(src.string, text, static_cast<std::size_t>(src.length));
  XtFree(text);
  if (!ok) return False;
  src.changes = False;
  return kiv::Saved(w);
}

Boolean KivAsciiSaveAsFile(Widget w, _Xconst char* name) {
  CheckAsciiSrc(w, "KivAsciiSaveAsFile's 1st parameter must be an asciiSrc or multiSrc.");
  if (IsMultiSrc(w)) return _KivMultiSaveAsFile(w, name);
  char* text = StoreToString(w);
  bool ok = kiv::WriteTextFile(name, text, static_cast<std::size_t>(Src(w).length));
  XtFree(text);
  return ok;
}

Boolean KivAsciiSourceChanged(Widget w) {
  CheckAsciiSrc(w, "KivAsciiSourceChanged parameter must be an asciiSrc or multiSrc.");
  if (IsMultiSrc(w)) return reinterpret_cast<MultiSrcObject>(w)->multi_src.changes;
  return Src(w).changes;
}

}  // extern "C"
