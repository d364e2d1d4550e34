// SPDX-License-Identifier: MIT
// MultiSrc: the wide-character text source.  The text is held as 16-bit
// wide characters in the piece list AsciiSrc uses (text/model/PieceList.h);
// strings and files are in the locale's multibyte encoding, converted with
// _KivTextMBToWC and _KivTextWCToMB.  A character beyond 16 bits is a
// surrogate pair, which scanning, replacing and searching keep whole.
// Positions and lengths (KivTextPosition) count 16-bit units throughout;
// what comes in bytes or counts characters says so by its type
// (text/model/TextCounts.h).
#include <kiv/MultiSrcP.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include <kiv/InputMethod.h>
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/WordConverter.h"
#include "text/model/PieceList.h"
#include "text/model/PieceSource.h"
#include "text/model/SourceState.h"
#include "text/model/Surrogates.h"
#include "text/model/TextCounts.h"
#include "text/model/TextFile.h"

using Pieces = kiv::PieceList<KivMultiPiece>;
using Wide = KivWideChar;

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(MultiSrcRec, multi_src.field)

static XtResource resources[] = {
    KIV_RESOURCE(XtNstring, XtCString, XtRString, sizeof(char*), OFFSET(string), XtRString,
                 nullptr),
    KIV_RESOURCE(XtNtype, XtCType, XtRMultiType, sizeof(KivMultiType), OFFSET(type), XtRImmediate,
                 KivMultiString),
    KIV_RESOURCE(XtNdataCompression, XtCDataCompression, XtRBoolean, sizeof(Boolean),
                 OFFSET(data_compression), XtRImmediate, False),
    KIV_RESOURCE(XtNpieceSize, XtCPieceSize, XtRInt, sizeof(int), OFFSET(piece_size), XtRImmediate,
                 5120),
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(callback),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNuseStringInPlace, XtCUseStringInPlace, XtRBoolean, sizeof(Boolean),
                 OFFSET(use_string_in_place), XtRImmediate, False),
    KIV_RESOURCE(XtNlength, XtCLength, XtRInt, sizeof(int), OFFSET(multi_length), XtRImmediate, -1),
};

#undef OFFSET

// As "AsciiType": an unknown word repeats the last result.
static constexpr kiv::Word kMultiTypes[] = {{"string", KivMultiString}, {"file", KivMultiFile}};
static kiv::WordConverter multiTypes{"MultiType", kMultiTypes};

// The text a file that does not convert is shown as (54 characters).
static constexpr char kNotRepresentable[] =
    "<<< FILE CONTENTS NOT REPRESENTABLE IN THIS LOCALE >>>";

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

MultiSrcClassRec multiSrcClassRec = {
    .object_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&textSrcClassRec),
            .class_name = const_cast<char*>("MultiSrc"),
            .widget_size = sizeof(MultiSrcRec),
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
    .multiSrc_class = {.extension = nullptr},
};

WidgetClass multiSrcObjectClass = reinterpret_cast<WidgetClass>(&multiSrcClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static MultiSrcPart& Src(Widget w) { return reinterpret_cast<MultiSrcObject>(w)->multi_src; }
static Pieces& PiecesOf(Widget w) { return *static_cast<Pieces*>(Src(w).pieces); }
static Display* DisplayOf(Widget w) { return XtDisplayOfObject(w); }
static const char* ParentName(Widget w) { return XtName(XtParent(w)); }

static void ClassInitialize() {
  KivInitializeWidgetSet();
  kiv::AddWordConverter<multiTypes>(XtRMultiType);
}

static bool EditsInPlace(const MultiSrcPart& src) {
  return src.use_string_in_place && src.type == KivMultiString;
}

static Wide* InPlaceBuffer(const MultiSrcPart& src) { return reinterpret_cast<Wide*>(src.string); }

static KivTextPosition PieceCapacity(const MultiSrcPart& src) {
  if (!EditsInPlace(src)) return std::max(src.piece_size, Pieces::kMinCapacity);
  if (src.string == nullptr) return 0;
  return std::max(0, src.multi_length);
}

// The parent's name as the whole text of a conversion warning.
static void WarnConvertFailed(Widget w) {
  kiv::Warning(w, {"convertError", "multiSource", kiv::kErrorClass}, ParentName(w));
}

// The units `count` multibyte bytes convert to (XtMalloc'd, *units set);
// null when they do not convert or there are none.
static Wide* ToWide(Widget w, const char* bytes, kiv::Bytes count, KivTextPosition* units) {
  *units = kiv::Count(count);
  return _KivTextMBToWC(DisplayOf(w), const_cast<char*>(bytes), units);
}

// The block's characters as units of our own (XtMalloc'd, *units set): a
// multibyte block converted (null when it does not convert), a wide one
// copied, as it may lie in this source's own pieces, which an edit moves.
static Wide* UnitsOf(Widget w, const KivTextBlock& block, KivTextPosition* units) {
  if (block.format != KivFmtWide)
    return ToWide(w, block.ptr + block.firstPos, kiv::Bytes{block.length}, units);
  *units = block.length;
  const std::size_t size = static_cast<std::size_t>(block.length) * sizeof(Wide);
  auto* copy = reinterpret_cast<Wide*>(kiv::AllocateBytes(size));
  std::memcpy(copy, reinterpret_cast<const Wide*>(block.ptr) + block.firstPos, size);
  return copy;
}

// True when the bytes convert to wide characters and back unchanged: Xlib
// replaces invalid sequences and drops truncated ones silently, which
// would rewrite the user's file on the next save.
static bool ConvertsExactly(Widget w, const char* bytes, kiv::Bytes count, const Wide* wide,
                            KivTextPosition units) {
  if (wide == nullptr) return false;
  kiv::TempBuffer<Wide> terminated(static_cast<std::size_t>(units) + 1);
  std::memcpy(terminated.get(), wide, static_cast<std::size_t>(units) * sizeof(Wide));
  terminated.get()[units] = 0;
  int back_count = 0;
  char* back = _KivTextWCToMB(DisplayOf(w), terminated.get(), &back_count);
  const int n = kiv::Count(count);
  bool same = back && back_count == n && std::memcmp(back, bytes, n) == 0;
  XtFree(back);
  return same;
}

static constexpr kiv::SourceMessages kMultiMessages = {
    "multiSourceCreate", "Bad editMode for multi source; must be Read, Append or Edit."};

// Sets up `string` and `length`; returns the file to read (none for a
// string).
static kiv::SourceFile SetUpText(Widget w, bool copy_file_name) {
  MultiSrcPart& src = Src(w);
  src.is_tempfile = False;
  src.file_not_loaded = False;
  src.string_is_text = False;
  src.length = 0;
  if (src.type == KivMultiString) {
    if (src.string == nullptr) return {};
    if (src.use_string_in_place) {
      const Wide* text = InPlaceBuffer(src);
      KivTextPosition n = 0;
      while (n < INT_MAX - 1 && text[n] != 0) ++n;
      src.length = n;
      if (src.multi_length < src.length) src.multi_length = src.length;
      src.piece_size = src.multi_length + 1;
    } else {
      src.string = XtNewString(src.string);
      src.allocated_string = True;
    }
    return {};
  }
  return kiv::OpenSourceFile(w, src, copy_file_name, kMultiMessages);
}

// Loads the pieces from `wide` (that many units), which it frees.
static void LoadOwned(Widget w, Wide* wide, KivTextPosition units) {
  PiecesOf(w).Load(wide, wide ? units : 0, PieceCapacity(Src(w)));
  XtFree(reinterpret_cast<char*>(wide));
}

// The whole file's text; a file that does not convert exactly is shown as
// the not-representable message and kept from every edit and save.
static void LoadFile(Widget w, kiv::SourceFile file) {
  MultiSrcPart& src = Src(w);
  const int size = kiv::Count(file.size);
  kiv::TempBuffer<char> bytes(static_cast<std::size_t>(size) + 1);
  long long got = 0;
  if (size > 0) {
    char* buffers[] = {bytes.get()};
    int sizes[] = {size};
    got = lseek(file.fd, 0, SEEK_SET) == 0 ? kiv::ReadTextFile(file.fd, buffers, sizes, 1) : -1;
    if (got <= 0)
      kiv::Error(w, {"readError", "multiSource", kiv::kErrorClass}, "fread returned error.");
  }
  const kiv::Bytes loaded{static_cast<int>(got)};
  KivTextPosition units = 0;
  Wide* wide = got > 0 ? ToWide(w, bytes.get(), loaded, &units) : nullptr;
  if (got > 0 && !ConvertsExactly(w, bytes.get(), loaded, wide, units)) {
    XtFree(reinterpret_cast<char*>(wide));
    kiv::Warning(w, {"readLocaleError", "multiSource", kiv::kErrorClass},
                 "%s: The file `%s' contains characters not representable in this locale.",
                 {ParentName(w), src.string ? src.string : ""});
    src.file_not_loaded = True;
    wide = ToWide(w, kNotRepresentable, kiv::Bytes{static_cast<int>(sizeof kNotRepresentable - 1)},
                  &units);
  }
  LoadOwned(w, wide, units);
}

// Builds the pieces from `repack` (length units) when given, else from the
// string or the opened file, which is closed.
static void LoadPieces(Widget w, const Wide* repack, kiv::SourceFile file) {
  MultiSrcPart& src = Src(w);
  Pieces& pieces = PiecesOf(w);
  if (EditsInPlace(src)) {
    pieces.LoadInPlace(InPlaceBuffer(src), src.length, PieceCapacity(src));
  } else if (repack) {
    pieces.Load(repack, src.length, PieceCapacity(src));
  } else if (src.type == KivMultiString && src.string) {
    KivTextPosition units = 0;
    const kiv::Bytes count{static_cast<int>(std::strlen(src.string))};
    Wide* wide = ToWide(w, src.string, count, &units);
    LoadOwned(w, wide, units);
  } else if (file.fd >= 0) {
    LoadFile(w, file);
  } else {
    pieces.Load(nullptr, 0, PieceCapacity(src));
  }
  if (file.fd >= 0) close(file.fd);
}

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  kiv::StartPieces<Pieces>(new_w, Src(new_w), KivFmtWide);
  LoadPieces(new_w, nullptr, SetUpText(new_w, true));
}

static void Destroy(Widget w) { kiv::DestroyPieces<Pieces>(Src(w)); }

// The whole text as a new multibyte string (its size in *bytes), or null
// when it does not convert (the conversion warns).  With "dataCompression"
// the pieces are rebuilt full first.
static char* StoreToString(Widget w, kiv::Bytes* bytes) {
  MultiSrcPart& src = Src(w);
  Pieces& pieces = PiecesOf(w);
  auto length = static_cast<std::size_t>(pieces.Length());
  kiv::TempBuffer<Wide> text(length + 1);
  pieces.CopyTo(text.get());
  text.get()[length] = 0;
  if (src.data_compression && !pieces.InPlace())
    pieces.Load(text.get(), static_cast<KivTextPosition>(length), PieceCapacity(src));
  *bytes = kiv::Bytes{0};
  if (length == 0) {
    char* empty = XtMalloc(1);
    empty[0] = '\0';
    return empty;
  }
  int count = 0;
  char* string = _KivTextWCToMB(DisplayOf(w), text.get(), &count);
  *bytes = kiv::Bytes{count};
  return string;
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList args, Cardinal* num_args) {
  MultiSrcPart& old_src = Src(current);
  MultiSrcPart& src = Src(new_w);

  kiv::KeepStringInPlace(new_w, old_src, src, "multiSource",
                         "MultiSrc: The XtNuseStringInPlace resources may not be changed.");

  bool string_set = kiv::HasArg(args, *num_args, XtNstring);
  const bool new_text = string_set || src.type != old_src.type;
  if (new_text) {
    char* old_string = kiv::LeaveOldText(old_src, src, string_set, KivMultiFile);
    if (EditsInPlace(src) && !kiv::HasArg(args, *num_args, XtNlength)) src.multi_length = -1;
    LoadPieces(new_w, nullptr, SetUpText(new_w, string_set));
    if (old_string && old_string != src.string) XtFree(old_string);
  }

  Pieces& pieces = PiecesOf(new_w);
  if (EditsInPlace(src) && src.multi_length < pieces.Length()) src.multi_length = pieces.Length();
  if (src.multi_length != old_src.multi_length) src.piece_size = src.multi_length;

  // Rebuilt from the wide characters themselves, so that a new piece size
  // never changes the text.
  if (pieces.Capacity() != PieceCapacity(src)) {
    if (pieces.InPlace()) {
      pieces.LoadInPlace(InPlaceBuffer(src), pieces.Length(), PieceCapacity(src));
    } else {
      kiv::TempBuffer<Wide> text(static_cast<std::size_t>(pieces.Length()) + 1);
      pieces.CopyTo(text.get());
      LoadPieces(new_w, text.get(), {});
    }
  }
  if (new_text) _KivTextSrcRetakenByParent(new_w);
  return False;
}

static void GetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  MultiSrcPart& src = Src(w);
  if (src.type != KivMultiString) return;
  for (Cardinal i = 0; i < *num_args; ++i) {
    if (std::strcmp(args[i].name, XtNstring) != 0) continue;
    if (src.use_string_in_place) {
      *reinterpret_cast<char**>(args[i].value) = reinterpret_cast<char*>(src.first_piece->text);
    } else if (_KivMultiSave(w)) {
      *reinterpret_cast<char**>(args[i].value) = src.string;
    }
  }
}

static KivTextPosition Read(Widget w, KivTextPosition pos, KivTextBlock* block, int length) {
  Wide* ptr = nullptr;
  KivTextPosition count = PiecesOf(w).Read(pos, length, &ptr);
  block->firstPos = pos;
  block->ptr = reinterpret_cast<char*>(ptr);
  block->length = count;
  block->format = KivFmtWide;
  return pos + count;
}

// The unit at pos (0 outside the text).
static Wide UnitAt(const Pieces& pieces, KivTextPosition pos) {
  Wide* ptr = nullptr;
  return pieces.Read(pos, 1, &ptr) == 1 && ptr ? *ptr : 0;
}

// True when pos lies between the two units of a surrogate pair.
static bool SplitsPair(const Pieces& pieces, KivTextPosition pos) {
  return pos > 0 && pos < pieces.Length() && kiv::IsLowSurrogate(UnitAt(pieces, pos)) &&
         kiv::IsHighSurrogate(UnitAt(pieces, pos - 1));
}

static int Replace(Widget w, KivTextPosition start, KivTextPosition end, KivTextBlock* block) {
  MultiSrcPart& src = Src(w);
  if (kiv::EditModeOf(w) == KivEditModeRead || src.file_not_loaded) return KivEditError;

  Pieces& pieces = PiecesOf(w);
  const long long length = pieces.Length();
  const int given = block ? block->length : -1;
  if (start < 0 || start > end || end > length || given < 0 ||
      (given > 0 && (block->ptr == nullptr || block->firstPos < 0)))
    return KivEditError;

  // A block that does not convert inserts nothing.
  KivTextPosition count = 0;
  Wide* chars = given > 0 ? UnitsOf(w, *block, &count) : nullptr;
  if (chars == nullptr) count = 0;
  if (length - (end - start) + count > INT_MAX - 1) {
    XtFree(reinterpret_cast<char*>(chars));
    return KivEditError;
  }

  // A pair is never cut: an insertion inside one goes before it, a range
  // that ends inside one takes all of it.
  if (start == end && SplitsPair(pieces, start)) {
    start = end = start - 1;
  } else {
    if (SplitsPair(pieces, start)) --start;
    if (SplitsPair(pieces, end)) ++end;
  }

  src.changes = True;
  src.string_is_text = False;
  pieces.Delete(start, end);
  bool complete = count == 0 || pieces.Insert(start, chars, count);
  XtFree(reinterpret_cast<char*>(chars));
  if (!complete) return KivEditError;
  if (kiv::CallsBackOnEveryEdit(w)) XtCallCallbackList(w, src.callback, nullptr);
  return KivEditDone;
}

// Moves `count` characters from pos, a surrogate pair counting as one.
static KivTextPosition ScanCharacters(const Pieces& pieces, KivTextPosition pos,
                                      KivTextScanDirection dir, kiv::Characters count) {
  const KivTextPosition length = pieces.Length();
  for (int moved = 0; moved < kiv::Count(count); ++moved) {
    if (dir == KivScanRight) {
      if (pos >= length) return length;
      pos += SplitsPair(pieces, pos + 1) ? 2 : 1;
    } else {
      if (pos <= 0) return 0;
      pos -= SplitsPair(pieces, pos - 1) ? 2 : 1;
    }
  }
  return pos;
}

static KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type,
                            KivTextScanDirection dir, int count, Boolean include) {
  const Pieces& pieces = PiecesOf(w);
  // "Positions" are characters to the user; no more of them can be passed
  // than there are units.
  if (type == KivScanPositions && count > 0) {
    pos = std::clamp<KivTextPosition>(pos, 0, pieces.Length());
    return ScanCharacters(pieces, pos, dir, kiv::Characters{std::min(count, pieces.Length())});
  }
  return pieces.Scan(pos, type, dir, count, include, _Kiv_atowc('\n'));
}

static KivTextPosition Search(Widget w, KivTextPosition pos, KivTextScanDirection dir,
                              KivTextBlock* block) {
  if (block == nullptr || block->length <= 0 || block->ptr == nullptr || block->firstPos < 0)
    return KivTextSearchError;
  KivTextPosition count = 0;
  Wide* pattern = UnitsOf(w, *block, &count);
  // A pattern that starts or ends with half a pair could only match half of
  // one in the text.
  long long found = -1;
  if (pattern && count > 0 && !kiv::IsLowSurrogate(pattern[0]) &&
      !kiv::IsHighSurrogate(pattern[count - 1]))
    found = PiecesOf(w).Search(pos, dir, pattern, count);
  XtFree(reinterpret_cast<char*>(pattern));
  return found < 0 ? KivTextSearchError : static_cast<KivTextPosition>(found);
}

static void WarnNotSaved(Widget w) {
  kiv::Warning(w, {"convertError", "multiSource", kiv::kErrorClass},
               "Due to illegal characters, file not saved.");
}

// Writes the text in the locale's encoding as the file `name`; false when
// it does not convert (warn_not_converted tells) or the write fails.
static bool WriteAsFile(Widget w, const char* name, void (*warn_not_converted)(Widget)) {
  kiv::Bytes bytes{};
  char* text = StoreToString(w, &bytes);
  if (text == nullptr) {
    warn_not_converted(w);
    return false;
  }
  bool ok = kiv::WriteTextFile(name, text, static_cast<std::size_t>(kiv::Count(bytes)));
  XtFree(text);
  return ok;
}

// ---------------------------------------------------------------------------
// Exported functions (reached through the KivAscii... functions as well)

extern "C" {

void _KivMultiSourceFreeString(Widget w) {
  MultiSrcPart& src = Src(w);
  if (!src.allocated_string) return;
  XtFree(src.string);
  src.string = nullptr;
  src.allocated_string = False;
  src.string_is_text = False;
}

Boolean _KivMultiSave(Widget w) {
  MultiSrcPart& src = Src(w);
  if (EditsInPlace(src)) return kiv::Saved(w);
  if (src.type == KivMultiFile) {
    if (src.file_not_loaded) return False;  // the file keeps its own bytes
    if (!src.changes) return kiv::Saved(w);
    if (!WriteAsFile(w, src.string, WarnNotSaved)) return False;
    src.changes = False;
    return kiv::Saved(w);
  }
  // A string that holds the text already stays (see KivAsciiSave).
  if (src.string_is_text && src.string != nullptr) {
    src.changes = False;
    return kiv::Saved(w);
  }
  kiv::Bytes bytes{};
  char* text = StoreToString(w, &bytes);
  if (text == nullptr) {
    WarnConvertFailed(w);
    return False;
  }
  if (src.allocated_string) XtFree(src.string);
  src.string = text;
  src.allocated_string = True;
  src.string_is_text = True;
  src.changes = False;
  return kiv::Saved(w);
}

Boolean _KivMultiSaveAsFile(Widget w, _Xconst char* name) {
  // The message shown for an unreadable file is not its text.
  if (Src(w).file_not_loaded) return False;
  return WriteAsFile(w, name, WarnConvertFailed);
}

}  // extern "C"
