// SPDX-License-Identifier: MIT
// The Text widget's selections: the current selection, owned under its names
// or written into the root window's cut buffers, converted for requestors,
// lost and unset; the salted selections that keep a copy of older text under
// names of their own; and the pointer-driven selection with its multi-click
// unit cycle and extending at either end.
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/StdSel.h>
#include <X11/Xutil.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "init/Messages.h"
#include "text/widget/TextInternal.h"

using kiv::text::ConvertTargets;
using kiv::text::Holds;
using kiv::text::Longs;

namespace {

// Works only for a Text widget or a subclass: the cast is unchecked, and the reference aliases the
// live widget record, so calls that change the widget show through it.
TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

// Relies on the eight cut buffer atoms being predefined X atoms with consecutive values, so a
// range test is enough and no display is needed.
bool IsCutBuffer(Atom atom) { return atom >= XA_CUT_BUFFER0 && atom <= XA_CUT_BUFFER7; }

bool IsWide(Widget w) { return _KivTextFormat(w) == KivFmtWide; }

// Without a source the position comes back unchanged, so a unit scan then gives an empty range at
// pos.
KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type, KivTextScanDirection dir,
                     int count, Boolean include) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, pos, type, dir, count, include) : pos;
}

// A zero-terminated wide text of the widget (16-bit units) as wchar_t.
std::vector<wchar_t> Widen(const char* text) {
  std::vector<wchar_t> wide;
  for (auto* wc = reinterpret_cast<const KivWideChar*>(text); *wc; ++wc) wide.push_back(*wc);
  wide.push_back(0);
  return wide;
}

// A text property's bytes as a new XtMalloc'd buffer; frees the property.
char* TakeProperty(XTextProperty& prop, unsigned long* length) {
  *length = prop.nitems;
  char* bytes = XtMalloc(static_cast<Cardinal>(prop.nitems + 1));
  std::memcpy(bytes, prop.value, prop.nitems);
  bytes[prop.nitems] = '\0';
  XFree(prop.value);
  return bytes;
}

// The selected text in transfer form: the filtered string, or for a wide
// source compound text.  Null when a wide text does not convert.
char* TransferText(Widget w, KivTextPosition left, KivTextPosition right, unsigned long* length,
                   XICCEncodingStyle wide_style = XCompoundTextStyle) {
  char* text = _KivTextGetString(w, left, right);
  if (!IsWide(w)) {
    *length = std::strlen(text);
    return text;
  }
  std::vector<wchar_t> wide = Widen(text);
  XtFree(text);
  wchar_t* list[] = {wide.data()};
  XTextProperty prop;
  // Negative results are failures. A positive result counts characters that had no equivalent and
  // were replaced, so that text is still used.
  if (XwcTextListToTextProperty(XtDisplay(w), list, 1, wide_style, &prop) < Success) return nullptr;
  return TakeProperty(prop, length);
}

// Compound text (a wide source's transfer form) re-encoded in `style`.
char* ReencodeCompound(Display* dpy, const char* bytes, unsigned long length,
                       XICCEncodingStyle style, unsigned long* out_length) {
  XTextProperty in;
  in.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes));
  in.encoding = XA_COMPOUND_TEXT(dpy);
  in.format = 8;
  in.nitems = length;
  wchar_t** list = nullptr;
  int count = 0;
  if (XwcTextPropertyToTextList(dpy, &in, &list, &count) < Success) return nullptr;
  XTextProperty out;
  int status = XwcTextListToTextProperty(dpy, list, count, style, &out);
  // The list is released before the status is checked, so a failed encoding does not leak it.
  XwcFreeStringList(list);
  if (status < Success) return nullptr;
  return TakeProperty(out, out_length);
}

// A string in the locale's encoding as UTF-8.  Bytes that are no text of the
// locale (Latin-1 letters in the C or a UTF-8 locale) are taken as Latin-1,
// as the single-font sink shows them and the STRING target offers them.
char* LocaleToUtf8(Display* dpy, char* text, unsigned long* length) {
  // This call only measures. One invalid byte sends the whole string down the Latin-1 path,
  // including any part that would have been valid in the locale.
  if (std::mbstowcs(nullptr, text, 0) == static_cast<size_t>(-1)) {
    std::string utf8;
    for (const char* c = text; *c; ++c) {
      const auto byte = static_cast<unsigned char>(*c);
      if (byte < 0x80) {
        utf8 += *c;
      } else {
        // Latin-1 values from 0x80 up take two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and then
        // 0x80 | 0x29 = 0xA9.
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    *length = utf8.size();
    char* out = XtMalloc(static_cast<Cardinal>(utf8.size() + 1));
    std::memcpy(out, utf8.c_str(), utf8.size() + 1);
    return out;
  }
  XTextProperty prop;
  if (XmbTextListToTextProperty(dpy, &text, 1, XUTF8StringStyle, &prop) < Success) return nullptr;
  return TakeProperty(prop, length);
}

// Drops the cleared (None) entries: trailing ones first, each inner one
// replaced by the last entry.
void Compact(Atom* atoms, int* used) {
  auto trim = [&] {
    while (*used > 0 && atoms[*used - 1] == None) --*used;
  };
  trim();
  for (int i = 0; i < *used; ++i) {
    if (atoms[i] != None) continue;
    // The last entry is never None here because of the trim before it, so the hole is filled with
    // a real atom and needs no second look.
    atoms[i] = atoms[*used - 1];
    --*used;
    trim();
  }
}

// Makes room for count atoms without touching atoms_used. The array only grows, existing entries
// survive, and a null array is allocated afresh. Pointers into the old array may dangle
// afterwards.
void GrowAtoms(KivTextSelection& selection, int count) {
  if (count <= selection.atoms_capacity) return;
  selection.atoms = reinterpret_cast<Atom*>(XtRealloc(reinterpret_cast<char*>(selection.atoms),
                                                      static_cast<Cardinal>(sizeof(Atom) * count)));
  selection.atoms_capacity = count;
}

// Declared early because SetSelection hands both to the Intrinsics, while losing a selection leads
// back to SetSelection through ChangeRange.
Boolean ConvertSelection(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*);
void LoseSelectionProc(Widget, Atom*);

// ---------------------------------------------------------------------------
// Cut buffers

// Displays whose eight cut buffers this process made exist.
std::vector<Display*>& DisplaysWithCutBuffers() {
  static std::vector<Display*> displays;
  return displays;
}

// Stores the current range, so ctx.selection must already hold the new one. Wide text is converted
// to STRING, and when that fails the buffer keeps its old content.
void WriteCutBuffer(Widget w, Atom buffer) {
  const TextPart& ctx = Ctx(w);
  unsigned long length = 0;
  char* text = TransferText(w, ctx.selection.left, ctx.selection.right, &length, XStringStyle);
  if (!text) return;
  Display* dpy = XtDisplay(w);
  Window root = RootWindow(dpy, 0);
  // Only a write to buffer 0 rotates, which moves its old text to buffer 1 and so on. The rotation
  // is an X error unless all eight properties exist, so the first write per display appends
  // nothing to each, creating the absent ones and leaving the others as they are.
  if (buffer == XA_CUT_BUFFER0) {
    auto& displays = DisplaysWithCutBuffers();
    if (std::find(displays.begin(), displays.end(), dpy) == displays.end()) {
      for (Atom b = XA_CUT_BUFFER0; b <= XA_CUT_BUFFER7; ++b)
        XChangeProperty(dpy, root, b, XA_STRING, 8, PropModeAppend, nullptr, 0);
      displays.push_back(dpy);
    }
    XRotateBuffers(dpy, 1);
  }
  // XMaxRequestSize counts four-byte units, so using the number as bytes stays well below the
  // limit. With a limit of 65535, a text of 100000 bytes goes out as 65471 and then 34529 bytes.
  const unsigned long chunk = std::max(1L, XMaxRequestSize(dpy) - 64);
  unsigned long done = 0;
  int mode = PropModeReplace;
  // The body runs once even for empty text, so the old buffer content is replaced. The first piece
  // replaces and later ones append.
  do {
    const unsigned long n = std::min(chunk, length - done);
    XChangeProperty(dpy, root, buffer, XA_STRING, 8, mode,
                    reinterpret_cast<unsigned char*>(text + done), static_cast<int>(n));
    done += n;
    mode = PropModeAppend;
  } while (done < length);
  XtFree(text);
}

// ---------------------------------------------------------------------------
// Setting, losing and unsetting

// Sets the range and owns it under the atoms (the last one first).
void SetSelection(Widget w, KivTextPosition left, KivTextPosition right, Atom* atoms, int count) {
  TextPart& ctx = Ctx(w);
  const KivTextPosition old_left = ctx.selection.left, old_right = ctx.selection.right;
  // Only positions whose highlight changes are marked for redrawing. Going from 5..10 to 8..15
  // marks 5..8 and 10..15; going from 0..3 to 10..12 marks both ranges whole, since the min and
  // max keep each piece inside its own range.
  if (left < old_left) _KivTextNeedsUpdating(w, left, std::min(right, old_left));
  if (old_left < left) _KivTextNeedsUpdating(w, old_left, std::min(left, old_right));
  if (right < old_right) _KivTextNeedsUpdating(w, std::max(right, old_left), old_right);
  if (old_right < right) _KivTextNeedsUpdating(w, std::max(old_right, left), right);
  ctx.selection.left = left;
  ctx.selection.right = right;
  if (ctx.source) KivTextSourceSetSelection(ctx.source, left, right, count > 0 ? atoms[0] : None);
  // An empty range cannot be owned. The unset call can come back here through LoseSelection and
  // ChangeRange, but by then no atoms are left, so the recursion ends.
  if (left >= right) {
    KivTextUnsetSelection(w);
    return;
  }
  // Runs after the range is stored, because WriteCutBuffer reads it from the widget. With no atoms
  // nothing is claimed, and names already held stay owned and answer for the new range.
  for (int i = count - 1; i >= 0; --i) {
    if (IsCutBuffer(atoms[i]))
      WriteCutBuffer(w, atoms[i]);
    else
      XtOwnSelection(w, atoms[i], ctx.time, ConvertSelection, LoseSelectionProc, nullptr);
  }
}

// A new range without names: an empty one moves the insertion point there
// and gives up the selection.
void ChangeRange(Widget w, KivTextPosition left, KivTextPosition right) {
  // Set before the selection is given up, since LoseSelection collapses the range to the insertion
  // point once the last name is gone.
  if (left == right) Ctx(w).insertion_point = left;
  SetSelection(w, left, right, nullptr, 0);
}

// The record owns its atom array and its contents. It is not unlinked here, so callers take it off
// the list first.
void FreeSalted(KivTextSaltedSelection* salt) {
  XtFree(reinterpret_cast<char*>(salt->selection.atoms));
  XtFree(salt->contents);
  XtFree(reinterpret_cast<char*>(salt));
}

// Removes the name from the current selection and from each salted record. A current selection
// with no names left collapses to the insertion point; a salted record with none left is freed.
void LoseSelection(Widget w, Atom lost) {
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  KivTextSelection& sel = ctx.selection;
  // Cut buffer entries go with any lost name, because the server never reports them as lost and
  // they would otherwise keep a nameless selection alive.
  for (int i = 0; i < sel.atoms_used; ++i)
    if (sel.atoms[i] == lost || IsCutBuffer(sel.atoms[i])) sel.atoms[i] = None;
  Compact(sel.atoms, &sel.atoms_used);
  if (sel.atoms_used == 0) ChangeRange(w, ctx.insertion_point, ctx.insertion_point);
  _KivTextExecuteUpdate(w);

  // Walking by the address of the link lets the first record and later ones be unlinked the same
  // way. The link advances only past a record that stays, as removal already puts the next one in
  // its place.
  for (KivTextSaltedSelection** link = &ctx.salted; *link;) {
    KivTextSaltedSelection* salt = *link;
    KivTextSelection& s = salt->selection;
    for (int i = 0; i < s.atoms_used; ++i)
      if (s.atoms[i] == lost) s.atoms[i] = None;
    Compact(s.atoms, &s.atoms_used);
    if (s.atoms_used == 0) {
      *link = salt->next;
      FreeSalted(salt);
    } else {
      link = &salt->next;
    }
  }
}

void LoseSelectionProc(Widget w, Atom* selection) { LoseSelection(w, *selection); }

// ---------------------------------------------------------------------------
// Conversion

Boolean ConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type, XtPointer* value,
                         unsigned long* length, int* format) {
  Display* dpy = XtDisplay(w);
  TextPart& ctx = Ctx(w);
  if (ctx.source &&
      KivTextSourceConvertSelection(ctx.source, selection, target, type, value, length, format))
    return True;
  if (*target == XA_TARGETS(dpy)) return ConvertTargets(w, selection, type, value, length, format);

  const KivTextSelection* sel = nullptr;
  const KivTextSaltedSelection* salt = nullptr;
  if (Holds(ctx.selection, *selection)) {
    sel = &ctx.selection;
  } else {
    for (salt = ctx.salted; salt && !Holds(salt->selection, *selection); salt = salt->next) {
    }
    if (!salt) return False;
    sel = &salt->selection;
  }

  const Atom utf8 = XA_UTF8_STRING(dpy);
  if (*target == XA_STRING || *target == XA_TEXT(dpy) || *target == XA_COMPOUND_TEXT(dpy) ||
      *target == utf8) {
    // TEXT lets the owner choose the encoding, so the reply type names the actual one:
    // COMPOUND_TEXT for a wide source, STRING otherwise. Other text targets are answered under
    // their own type.
    const bool wide = IsWide(w);
    *type = *target == XA_TEXT(dpy) ? (wide ? XA_COMPOUND_TEXT(dpy) : XA_STRING) : *target;
    unsigned long n = 0;
    char* text;
    // Salted contents are already in transfer form. They are copied because the Intrinsics free
    // the returned value when no done procedure is registered, while the record must answer later
    // requests too.
    if (salt) {
      n = static_cast<unsigned long>(salt->length);
      text = XtMalloc(static_cast<Cardinal>(n + 1));
      std::memcpy(text, salt->contents, n);
      text[n] = '\0';
    } else {
      text = TransferText(w, sel->left, sel->right, &n);
      if (!text) return False;
    }
    // Text already in the requested encoding is passed on as it is, and the pointer comparison
    // below tells that case from a new buffer. A failed conversion gives null, which also differs,
    // so the input is freed then as well.
    char* converted = text;
    if (wide && *type == XA_STRING)
      converted = ReencodeCompound(dpy, text, n, XStringStyle, &n);
    else if (*type == utf8)
      converted =
          wide ? ReencodeCompound(dpy, text, n, XUTF8StringStyle, &n) : LocaleToUtf8(dpy, text, &n);
    if (converted != text) XtFree(text);
    if (!converted) return False;
    *value = converted;
    *length = n;
    *format = 8;
    return True;
  }
  // LENGTH is counted in source positions, not in bytes of converted text, and the list length is
  // 1 as a selection is a single range. Format 32 data is an array of long in Xlib, whatever the
  // size of long.
  if (*target == XA_LENGTH(dpy) || *target == XA_LIST_LENGTH(dpy)) {
    *value = Longs({*target == XA_LENGTH(dpy) ? sel->right - sel->left : 1L});
    *type = XA_INTEGER;
    *length = 1;
    *format = 32;
    return True;
  }
  // The start is given counting from one and the end as stored: a selection of positions 4 to 9 is
  // reported as 5 and 9.
  if (*target == XA_CHARACTER_POSITION(dpy)) {
    *value = Longs({sel->left + 1L, static_cast<long>(sel->right)});
    *type = XA_SPAN(dpy);
    *length = 2;
    *format = 32;
    return True;
  }
  if (*target == XA_DELETE(dpy)) {
    // A salted record is only a copy of older text, so nothing is removed from the widget, though
    // the requestor still gets the NULL reply.
    if (!salt) _KivTextZapSelection(w, nullptr, True);
    *value = nullptr;
    *type = XA_NULL(dpy);
    *length = 0;
    *format = 32;
    return True;
  }
  // Other targets are left to Xmu, with ctx.time standing for the time the selection was acquired.
  XPointer standard = nullptr;
  if (!XmuConvertStandardSelection(w, ctx.time, selection, target, type, &standard, length, format))
    return False;
  *value = standard;
  return True;
}

// ---------------------------------------------------------------------------
// Pointer selection

// The unit around p of a white-space or paragraph scan: (left, right).
std::pair<KivTextPosition, KivTextPosition> UnitAround(Widget w, KivTextPosition p,
                                                       KivTextScanType type) {
  // Each edge is found by scanning one unit outward and then one back. When p is already the right
  // edge, the left scan starts from p itself. The edges can cross, and the swap ensures that
  // callers get left <= right.
  KivTextPosition right = Scan(w, p, type, KivScanRight, 1, False);
  right = Scan(w, right, type, KivScanLeft, 1, False);
  KivTextPosition left = p == right ? p : Scan(w, p, type, KivScanLeft, 1, False);
  left = Scan(w, left, type, KivScanRight, 1, False);
  if (left > right) std::swap(left, right);
  return {left, right};
}

// Picks the unit for a new click. A quick click inside the current range, ends included, steps to
// the next entry of the null-terminated cycle. With Position, Word, Line, a click after Word gives
// Line and one after Line wraps to Position.
KivTextSelectType NextUnit(const TextPart& ctx, KivTextPosition p) {
  const KivTextSelectType* cycle = ctx.select_cycle;
  if (!cycle) return KivSelectNull;
  // Time is unsigned, so the smaller value is subtracted from the larger; a click stamped earlier
  // than the last one would otherwise give a huge gap. A gap of 500 milliseconds or more restarts
  // the cycle.
  const Time gap = ctx.time > ctx.last_click_time ? ctx.time - ctx.last_click_time
                                                  : ctx.last_click_time - ctx.time;
  if (gap > 499 || p < ctx.selection.left || p > ctx.selection.right || cycle[0] == KivSelectNull)
    return cycle[0];
  for (const KivTextSelectType* t = cycle; *t != KivSelectNull; ++t)
    if (*t == ctx.selection.type) return t[1] != KivSelectNull ? t[1] : cycle[0];
  // Reached when the current unit is not in the cycle, for example after a selection made in
  // another way.
  return cycle[0];
}

// Selects the unit around p. A click chooses the unit through NextUnit, while motion keeps the
// current one and moves the range to the unit now under the pointer.
void Select(Widget w, KivTextPosition p, bool motion) {
  TextPart& ctx = Ctx(w);
  KivTextSelectType unit = ctx.selection.type;
  if (!motion) {
    // NextUnit compares with the previous click, so the click time is updated only afterwards.
    unit = NextUnit(ctx, p);
    ctx.last_click_time = ctx.time;
  }
  KivTextPosition left, right;
  switch (unit) {
    case KivSelectPosition: left = right = p; break;
    case KivSelectChar:
      left = p;
      // At the end of the text this gives an empty range instead of one running past it.
      right = std::min(p + 1, ctx.text_length);
      break;
    case KivSelectWord:
    case KivSelectParagraph:
      std::tie(left, right) =
          UnitAround(w, p, unit == KivSelectWord ? KivScanWhiteSpace : KivScanParagraph);
      break;
    case KivSelectLine:
      left = Scan(w, p, KivScanEOL, KivScanLeft, 1, False);
      right = Scan(w, p, KivScanEOL, KivScanRight, 1, False);
      break;
    case KivSelectAll:
      left = 0;
      right = ctx.text_length;
      break;
    default:
      // Reached with a missing or empty cycle, for which NextUnit returns KivSelectNull. Range and
      // insertion point are left alone.
      kiv::Warning(w, {"emptySelectionArray", "textSelection", kiv::kWarningClass},
                   "Text Widget: empty selection array.");
      return;
  }
  // An unchanged range and unit are not set again, which spares redrawing on small pointer moves.
  if (left != ctx.selection.left || right != ctx.selection.right || unit != ctx.selection.type) {
    ChangeRange(w, left, right);
    // The insertion point goes to the nearer end, and to the right one on a tie: in 10..20, p = 12
    // gives 10 and p = 15 gives 20.
    ctx.insertion_point = p - left < right - p ? left : right;
    ctx.selection.type = unit;
  }
  if (!motion) {
    // Remembers the clicked range as the anchor for a later Extend by motion, with the half that
    // was clicked deciding which end moves: in 10..20 the middle is 15, so 14 moves the left end
    // and 15 the right.
    ctx.start_selection.left = ctx.selection.left;
    ctx.start_selection.right = ctx.selection.right;
    ctx.start_selection.type = ctx.selection.type;
    const KivTextPosition middle =
        ctx.selection.left + (ctx.selection.right - ctx.selection.left) / 2;
    ctx.extend_direction = p >= middle ? KivScanRight : KivScanLeft;
  }
}

// Moves one end of the selection to p, rounded to the current unit, and leaves the other in place.
// A start fixes the anchor range and the moving end; motion can switch ends when the pointer
// crosses the anchor.
void Extend(Widget w, KivTextPosition p, bool motion) {
  TextPart& ctx = Ctx(w);
  KivTextSelection& sel = ctx.selection;
  if (!motion) {
    // With nothing selected, the extension grows from the insertion point.
    if (sel.left == sel.right) sel.left = sel.right = ctx.insertion_point;
    // The gesture starts from the range it extends, also when that is empty:
    // a flip must return to where this gesture began.
    ctx.start_selection.left = sel.left;
    ctx.start_selection.right = sel.right;
    ctx.start_selection.type = sel.type;
    const KivTextPosition middle = sel.left + (sel.right - sel.left) / 2;
    ctx.extend_direction = p >= middle ? KivScanRight : KivScanLeft;
  } else if ((ctx.extend_direction == KivScanRight && p <= ctx.start_selection.left) ||
             (ctx.extend_direction == KivScanLeft && p >= ctx.start_selection.right)) {
    // Restoring the anchor range makes the former moving end the fixed one. From 10..20 extended
    // right to 30, a drag back to 8 first restores 10..20 and then moves the left end, giving
    // 8..20 by character.
    ctx.extend_direction = ctx.extend_direction == KivScanRight ? KivScanLeft : KivScanRight;
    ChangeRange(w, ctx.start_selection.left, ctx.start_selection.right);
  }
  const bool leftward = ctx.extend_direction == KivScanLeft;
  switch (sel.type) {
    case KivSelectWord:
    case KivSelectParagraph: {
      auto [left, right] =
          UnitAround(w, p, sel.type == KivSelectWord ? KivScanWhiteSpace : KivScanParagraph);
      p = leftward ? left : right;
      break;
    }
    case KivSelectLine:
      // The rightward scan includes the line end, unlike the one in Select, so the extended range
      // takes in the newline.
      p = leftward ? Scan(w, p, KivScanEOL, KivScanLeft, 1, False)
                   : Scan(w, p, KivScanEOL, KivScanRight, 1, True);
      break;
    case KivSelectAll: p = ctx.insertion_point; break;
    default: break;
  }
  if (leftward)
    ChangeRange(w, p, sel.right);
  else
    ChangeRange(w, sel.left, p);
  // The insertion point follows the moving end, also when ChangeRange did not set it because the
  // range is not empty.
  ctx.insertion_point = p;
}

}  // namespace

// A record with no atoms owns nothing, even while its array is still null.
bool kiv::text::Holds(const KivTextSelection& s, Atom atom) {
  return std::find(s.atoms, s.atoms + s.atoms_used, atom) != s.atoms + s.atoms_used;
}

// Requestors' format 32 data must be longs, and the Intrinsics free it with XtFree, hence
// XtMalloc.
XtPointer kiv::text::Longs(std::initializer_list<long> values) {
  auto* out =
      reinterpret_cast<long*>(XtMalloc(static_cast<Cardinal>(sizeof(long) * values.size())));
  std::copy(values.begin(), values.end(), out);
  return out;
}

Boolean kiv::text::ConvertTargets(Widget w, Atom* selection, Atom* type, XtPointer* value,
                                  unsigned long* length, int* format) {
  Display* dpy = XtDisplay(w);
  const TextPart& ctx = Ctx(w);
  XPointer standard = nullptr;
  unsigned long standard_count = 0;
  Atom standard_type;
  int standard_format;
  Atom targets = XA_TARGETS(dpy);
  // Asks Xmu for the targets it can answer itself. If it refuses, the pointer and count are reset
  // so that the insertion below adds nothing.
  if (!XmuConvertStandardSelection(w, ctx.time, selection, &targets, &standard_type, &standard,
                                   &standard_count, &standard_format)) {
    standard = nullptr;
    standard_count = 0;
  }
  // Stays read-only when there is no source, so DELETE is offered only if a source reports that it
  // can be edited.
  int edit_mode = KivEditModeRead;
  Arg arg;
  XtSetArg(arg, XtNeditType, &edit_mode);
  if (ctx.source) XtGetValues(ctx.source, &arg, 1);

  std::vector<Atom> list = {XA_STRING,      XA_TEXT(dpy),        XA_COMPOUND_TEXT(dpy),
                            XA_LENGTH(dpy), XA_LIST_LENGTH(dpy), XA_CHARACTER_POSITION(dpy)};
  if (edit_mode == KivEditModeEdit) list.push_back(XA_DELETE(dpy));
  auto* std_atoms = reinterpret_cast<Atom*>(standard);
  list.insert(list.end(), std_atoms, std_atoms + standard_count);
  XtFree(standard);
  // Today's clients ask for UTF-8 text.
  list.push_back(XA_UTF8_STRING(dpy));

  auto* out = reinterpret_cast<Atom*>(XtMalloc(static_cast<Cardinal>(sizeof(Atom) * list.size())));
  std::copy(list.begin(), list.end(), out);
  *value = out;
  *length = list.size();
  *type = XA_ATOM;
  *format = 32;
  return True;
}

char* kiv::text::Utf8FromLocale(Display* dpy, char* text, unsigned long* length) {
  return LocaleToUtf8(dpy, text, length);
}

char* kiv::text::ReencodedCompound(Display* dpy, const char* bytes, unsigned long length,
                                   XICCEncodingStyle style, unsigned long* out_length) {
  return ReencodeCompound(dpy, bytes, length, style, out_length);
}

// The head is advanced before its record is freed. Ownership is not given up here, so this suits a
// widget being destroyed.
void kiv::text::FreeSaltedSelections(Widget w) {
  TextPart& ctx = Ctx(w);
  while (KivTextSaltedSelection* salt = ctx.salted) {
    ctx.salted = salt->next;
    FreeSalted(salt);
  }
}

extern "C" {

// Replaces the current selection's names and returns the widget's own array, which callers must
// not free and which a later growth may move. Replaced names are not disowned, so a caller that
// cares must do that first.
Atom* _KivTextSelectionList(Widget w, String* names, Cardinal count) {
  KivTextSelection& sel = Ctx(w).selection;
  GrowAtoms(sel, static_cast<int>(count));
  for (Cardinal i = 0; i < count; ++i) sel.atoms[i] = XInternAtom(XtDisplay(w), names[i], False);
  sel.atoms_used = static_cast<int>(count);
  return sel.atoms;
}

void _KivTextSetSelection(Widget w, KivTextPosition left, KivTextPosition right, String* names,
                          Cardinal count) {
  // The single name "none" leaves everything as it is, including range and ownership.
  if (count == 1 && std::strcmp(names[0], "none") == 0) return;
  static char primary[] = "PRIMARY";
  static String default_names[] = {primary};
  if (count == 0) {
    names = default_names;
    count = 1;
  }
  // Names the new list drops are given up: owned but no longer answered,
  // they would refuse every requestor.
  TextPart& ctx = Ctx(w);
  // Collected in a separate list because disowning can call back into LoseSelection, which
  // reorders the atom array. Cut buffers are left out as they have no owner to give up.
  std::vector<Atom> dropped;
  for (int i = 0; i < ctx.selection.atoms_used; ++i) {
    const Atom atom = ctx.selection.atoms[i];
    const bool kept = std::any_of(names, names + count, [&](String name) {
      return XInternAtom(XtDisplay(w), name, False) == atom;
    });
    if (!kept && !IsCutBuffer(atom)) dropped.push_back(atom);
  }
  // Losing the last name collapses the stored range, but left and right were passed by value and
  // SetSelection puts them in afterwards.
  for (Atom atom : dropped) XtDisownSelection(w, atom, ctx.time);
  Atom* atoms = _KivTextSelectionList(w, names, count);
  SetSelection(w, left, right, atoms, static_cast<int>(count));
}

void KivTextUnsetSelection(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextUnsetSelection")) return;
  TextPart& ctx = Ctx(w);
  while (ctx.selection.atoms_used > 0) {
    Atom atom = ctx.selection.atoms[ctx.selection.atoms_used - 1];
    if (!IsCutBuffer(atom)) XtDisownSelection(w, atom, ctx.time);
    // Called explicitly because cut buffers are never disowned and the Intrinsics may not call
    // back for a name. It removes the atom either way, so the loop always makes progress.
    LoseSelection(w, atom);
  }
}

void _KivTextAlterSelection(Widget w, KivTextSelectionMode mode, KivTextSelectionAction action,
                            String* params, Cardinal* num_params) {
  TextPart& ctx = Ctx(w);
  // The search popup's first member tells it that the selection changed.
  if (ctx.search) *reinterpret_cast<Boolean*>(ctx.search) = True;
  // The position comes from the event coordinates stored in the widget, which must be current
  // before this call.
  const KivTextPosition p = kiv::text::PositionAtPoint(w, ctx.event_x, ctx.event_y);
  const bool motion = action != KivSelectActionStart;
  if (mode == KivSelectModeSelect)
    Select(w, p, motion);
  else
    Extend(w, p, motion);
  // Names are claimed only when the gesture ends. Until then only the range moves, so a drag does
  // not write cut buffers at each step.
  if (action == KivSelectActionEnd)
    _KivTextSetSelection(w, ctx.selection.left, ctx.selection.right, params,
                         num_params ? *num_params : 0);
}

// Keeps a copy of the selected text under the given names, so that they can still be answered
// after the selection or the source changes. When the text does not convert, no record is made and
// the names stay given up.
void _KivTextSaltAwaySelection(Widget w, Atom* atoms, int count) {
  TextPart& ctx = Ctx(w);
  // The names are taken from the current selection and older records first, so that only the new
  // record answers for them.
  for (int i = 0; i < count; ++i) LoseSelection(w, atoms[i]);
  if (count <= 0) return;
  unsigned long length = 0;
  char* contents = TransferText(w, ctx.selection.left, ctx.selection.right, &length);
  if (!contents) return;
  // The zeroed record starts with a null atom array and zero counts, which GrowAtoms and the
  // appending loop depend on.
  auto* salt =
      reinterpret_cast<KivTextSaltedSelection*>(XtCalloc(1, sizeof(KivTextSaltedSelection)));
  salt->selection.left = ctx.selection.left;
  salt->selection.right = ctx.selection.right;
  salt->selection.type = ctx.selection.type;
  salt->contents = contents;
  salt->length = static_cast<int>(length);
  salt->next = ctx.salted;
  ctx.salted = salt;
  GrowAtoms(salt->selection, count);
  for (int i = 0; i < count; ++i) {
    if (IsCutBuffer(atoms[i])) continue;
    // The name is entered before ownership is claimed, so a request for it finds the record.
    salt->selection.atoms[salt->selection.atoms_used++] = atoms[i];
    XtOwnSelection(w, atoms[i], ctx.time, ConvertSelection, LoseSelectionProc, nullptr);
  }
  // Cut buffers hold their own copy: a record without other names is not kept.
  if (salt->selection.atoms_used == 0) {
    // The record is still the head of the list: with no atom stored, nothing was claimed since it
    // was linked in.
    ctx.salted = salt->next;
    FreeSalted(salt);
  }
}

}  // extern "C"
