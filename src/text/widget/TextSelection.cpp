// SPDX-License-Identifier: MIT
// The Text widget's selections: the current selection, owned under its names
// or written into the root window's cut buffers, converted for requestors,
// lost and unset; the salted selections that keep a copy of older text under
// names of their own; and the pointer-driven selection with its multi-click
// unit cycle and extending at either end.
#include <X11/Xatom.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "init/Messages.h"
#include "text/widget/TextInternal.h"

using kiv::text::Holds;
using kiv::text::TransferText;

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

// The eight cut buffer atoms are predefined with consecutive values, so a range test is enough.
// They name root window properties that are written rather than owned, which is why the code below
// leaves them out when it owns or disowns selections.
bool IsCutBuffer(Atom atom) { return atom >= XA_CUT_BUFFER0 && atom <= XA_CUT_BUFFER7; }

// Without a source the position comes back unchanged, so callers get an empty unit rather than a
// failure.
KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type, KivTextScanDirection dir,
                     int count, Boolean include) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, pos, type, dir, count, include) : pos;
}

// Drops the cleared (None) entries: trailing ones first, each inner one
// replaced by the last entry.
void Compact(Atom* atoms, int* used) {
  auto trim = [&] {
    while (*used > 0 && atoms[*used - 1] == None) --*used;
  };
  // Trimming first makes sure that the last entry is a real atom whenever it is used as a
  // replacement. None, A, None, B, None is trimmed to four entries, B moves to the front, and
  // another trim leaves B, A: the order is not kept.
  trim();
  for (int i = 0; i < *used; ++i) {
    if (atoms[i] != None) continue;
    atoms[i] = atoms[*used - 1];
    --*used;
    trim();
  }
}

// Raises the capacity but leaves atoms_used alone. It also works on a zeroed record, since
// XtRealloc allocates when given a null pointer.
void GrowAtoms(KivTextSelection& selection, int count) {
  if (count <= selection.atoms_capacity) return;
  selection.atoms = reinterpret_cast<Atom*>(XtRealloc(reinterpret_cast<char*>(selection.atoms),
                                                      static_cast<Cardinal>(sizeof(Atom) * count)));
  selection.atoms_capacity = count;
}

// Declared ahead because SetSelection registers both procedures, and losing a selection leads back
// to SetSelection.
Boolean ConvertSelection(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*);
void LoseSelectionProc(Widget, Atom*);

// ---------------------------------------------------------------------------
// Cut buffers

// Displays whose eight cut buffers this process made exist.
std::vector<Display*>& DisplaysWithCutBuffers() {
  static std::vector<Display*> displays;
  return displays;
}

void WriteCutBuffer(Widget w, Atom buffer) {
  const TextPart& ctx = Ctx(w);
  unsigned long length = 0;
  char* text = kiv::text::EncodedAs(
      w, XA_STRING, TransferText(w, ctx.selection.left, ctx.selection.right, &length), &length);
  if (!text) return;
  Display* dpy = XtDisplay(w);
  Window root = RootWindow(dpy, 0);
  // Writing buffer 0 first shifts the older contents up by one. XRotateBuffers fails unless all
  // eight properties exist, so they are created once per display; appending zero bytes does that
  // without changing a buffer that already has text.
  if (buffer == XA_CUT_BUFFER0) {
    auto& displays = DisplaysWithCutBuffers();
    if (std::find(displays.begin(), displays.end(), dpy) == displays.end()) {
      for (Atom b = XA_CUT_BUFFER0; b <= XA_CUT_BUFFER7; ++b)
        XChangeProperty(dpy, root, b, XA_STRING, 8, PropModeAppend, nullptr, 0);
      displays.push_back(dpy);
    }
    XRotateBuffers(dpy, 1);
  }
  // XMaxRequestSize counts units of four bytes, so using the number as bytes stays well below the
  // limit. With 65535 units, 150000 bytes go out as 65471, 65471 and 19058.
  const unsigned long chunk = std::max(1L, XMaxRequestSize(dpy) - 64);
  unsigned long done = 0;
  int mode = PropModeReplace;
  // The body runs at least once, so an empty text still replaces what the buffer held. The first
  // piece replaces and the later ones append.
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
  // Marks only the text whose highlighting changes. Going from 10-20 to 15-30 marks 10-15 and
  // 20-30; the min and max keep the gap out when the ranges do not touch, so 10-20 to 30-40 marks
  // just those two.
  if (left < old_left) _KivTextNeedsUpdating(w, left, std::min(right, old_left));
  if (old_left < left) _KivTextNeedsUpdating(w, old_left, std::min(left, old_right));
  if (right < old_right) _KivTextNeedsUpdating(w, std::max(right, old_left), old_right);
  if (old_right < right) _KivTextNeedsUpdating(w, std::max(old_right, left), right);
  ctx.selection.left = left;
  ctx.selection.right = right;
  if (ctx.source) KivTextSourceSetSelection(ctx.source, left, right, count > 0 ? atoms[0] : None);
  // An empty range cannot be owned, so the names are given up. KivTextUnsetSelection may come back
  // here through LoseSelection and ChangeRange, but by then the atom list is empty and its loop
  // ends at once.
  if (left >= right) {
    KivTextUnsetSelection(w);
    return;
  }
  // Going backward makes atoms[0], the name the source was told, the last to be claimed.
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
  if (left == right) Ctx(w).insertion_point = left;
  // With a count of 0 and a nonempty range no ownership changes: names already held stay in the
  // list and answer with the new range while the pointer is dragged.
  SetSelection(w, left, right, nullptr, 0);
}

// Frees the atom list, the text and the record itself. The caller has to take the record off the
// list beforehand.
void FreeSalted(KivTextSaltedSelection* salt) {
  XtFree(reinterpret_cast<char*>(salt->selection.atoms));
  XtFree(salt->contents);
  XtFree(reinterpret_cast<char*>(salt));
}

void LoseSelection(Widget w, Atom lost) {
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  KivTextSelection& sel = ctx.selection;
  // Cut buffer names go with any lost selection. No owner change is reported for them, so they
  // would otherwise keep the list from becoming empty.
  for (int i = 0; i < sel.atoms_used; ++i)
    if (sel.atoms[i] == lost || IsCutBuffer(sel.atoms[i])) sel.atoms[i] = None;
  Compact(sel.atoms, &sel.atoms_used);
  // With the last name gone the range collapses at the insertion point, which also removes the
  // highlighting.
  if (sel.atoms_used == 0) ChangeRange(w, ctx.insertion_point, ctx.insertion_point);
  _KivTextExecuteUpdate(w);

  // Walks by the address of the link, so a record can be removed at the head or in the middle
  // alike; link advances only past records that stay.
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

// The current selection when it holds the selection name, else the first
// salted copy that does.  DELETE deletes the current selection's text; a
// salted copy's text is no longer there to delete.
Boolean ConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type, XtPointer* value,
                         unsigned long* length, int* format) {
  const TextPart& ctx = Ctx(w);
  kiv::text::TextOffer offer;
  const KivTextSelection* sel = &ctx.selection;
  if (Holds(ctx.selection, *selection)) {
    // The range is read through the pointer when the text is asked for, not when the offer is
    // made.
    offer.transfer = [w, sel](unsigned long* n) {
      return TransferText(w, sel->left, sel->right, n);
    };
    // Done only when the text is gone: a source that refuses the edit
    // refuses the request.
    offer.erase = [w] {
      const KivTextPosition before = Ctx(w).text_length;
      _KivTextZapSelection(w, nullptr, True);
      return Ctx(w).text_length != before;
    };
  } else {
    // SaltAway puts new records at the front, so the most recent copy holding the name is found
    // first.
    const KivTextSaltedSelection* salt = ctx.salted;
    while (salt && !Holds(salt->selection, *selection)) salt = salt->next;
    if (!salt)
      return kiv::text::ConvertOffer(w, nullptr, selection, target, type, value, length, format);
    sel = &salt->selection;
    // A copy is handed out, so the record's own text remains for later requests.
    offer.transfer = [salt](unsigned long* n) {
      return kiv::text::CopyOfBytes(salt->contents, salt->length, n);
    };
    offer.erase = [] { return true; };
  }
  // For a salted copy the count and span are those recorded when it was put away; the text may
  // have changed since, so they need not match current positions.
  offer.characters = sel->right - sel->left;
  offer.span = {sel->left, sel->right};
  return kiv::text::ConvertOffer(w, &offer, selection, target, type, value, length, format);
}

// ---------------------------------------------------------------------------
// Pointer selection

// The unit around p of a white-space or paragraph scan: (left, right).
std::pair<KivTextPosition, KivTextPosition> UnitAround(Widget w, KivTextPosition p,
                                                       KivTextScanType type) {
  // Each end is found by scanning outward and then once back inward. When p already equals the
  // right end, the left scan outward is left out and the inward one starts from p.
  KivTextPosition right = Scan(w, p, type, KivScanRight, 1, False);
  right = Scan(w, right, type, KivScanLeft, 1, False);
  KivTextPosition left = p == right ? p : Scan(w, p, type, KivScanLeft, 1, False);
  left = Scan(w, left, type, KivScanRight, 1, False);
  // The two inward scans can pass each other, and callers rely on left not exceeding right.
  if (left > right) std::swap(left, right);
  return {left, right};
}

KivTextSelectType NextUnit(const TextPart& ctx, KivTextPosition p) {
  const KivTextSelectType* cycle = ctx.select_cycle;
  if (!cycle) return KivSelectNull;
  // Time is unsigned, so the smaller value is subtracted from the larger; otherwise a click with
  // an earlier time stamp would give a huge gap.
  const Time gap = ctx.time > ctx.last_click_time ? ctx.time - ctx.last_click_time
                                                  : ctx.last_click_time - ctx.time;
  // The cycle starts over when the clicks are 500 ms or more apart or the new one lies outside the
  // selection. Both ends of the range still count as inside.
  if (gap > 499 || p < ctx.selection.left || p > ctx.selection.right || cycle[0] == KivSelectNull)
    return cycle[0];
  // Takes the entry after the current type and wraps at the closing KivSelectNull. With a cycle of
  // position, word, line, a click after word gives line and the next one position; a type not in
  // the cycle starts it again.
  for (const KivTextSelectType* t = cycle; *t != KivSelectNull; ++t)
    if (*t == ctx.selection.type) return t[1] != KivSelectNull ? t[1] : cycle[0];
  return cycle[0];
}

void Select(Widget w, KivTextPosition p, bool motion) {
  TextPart& ctx = Ctx(w);
  KivTextSelectType unit = ctx.selection.type;
  // Only the press advances the cycle; motion keeps the unit that the press chose.
  if (!motion) {
    unit = NextUnit(ctx, p);
    ctx.last_click_time = ctx.time;
  }
  KivTextPosition left, right;
  switch (unit) {
    case KivSelectPosition: left = right = p; break;
    case KivSelectChar:
      left = p;
      // At the end of the text there is no character to take, so the range is empty instead of
      // reaching past it.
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
      kiv::Warning(w, {"emptySelectionArray", "textSelection", kiv::kWarningClass},
                   "Text Widget: empty selection array.");
      return;
  }
  // Motion within the same unit changes nothing and causes no redrawing.
  if (left != ctx.selection.left || right != ctx.selection.right || unit != ctx.selection.type) {
    ChangeRange(w, left, right);
    // Set after ChangeRange, which may move the insertion point itself. It goes to the nearer end,
    // and to the right one on a tie: in 10-20, a click at 13 gives 10 and one at 15 gives 20.
    ctx.insertion_point = p - left < right - p ? left : right;
    ctx.selection.type = unit;
  }
  if (!motion) {
    // Remembered so that a later Extend in the same gesture can return to this range when the
    // pointer crosses to its other side.
    ctx.start_selection.left = ctx.selection.left;
    ctx.start_selection.right = ctx.selection.right;
    ctx.start_selection.type = ctx.selection.type;
    const KivTextPosition middle =
        ctx.selection.left + (ctx.selection.right - ctx.selection.left) / 2;
    ctx.extend_direction = p >= middle ? KivScanRight : KivScanLeft;
  }
}

void Extend(Widget w, KivTextPosition p, bool motion) {
  TextPart& ctx = Ctx(w);
  KivTextSelection& sel = ctx.selection;
  if (!motion) {
    // With nothing selected, the extension is measured from the insertion point.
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
    ctx.extend_direction = ctx.extend_direction == KivScanRight ? KivScanLeft : KivScanRight;
    // The pointer has crossed the starting range, so that range is restored before growing the
    // other way. Starting from 10-20 and moving right, a pointer at 8 restores 10-20 and then
    // gives 8-20; without this step the text added on the right would stay selected.
    ChangeRange(w, ctx.start_selection.left, ctx.start_selection.right);
  }
  const bool leftward = ctx.extend_direction == KivScanLeft;
  switch (sel.type) {
    case KivSelectWord:
    case KivSelectParagraph: {
      auto [left, right] =
          UnitAround(w, p, sel.type == KivSelectWord ? KivScanWhiteSpace : KivScanParagraph);
      // The moving end is rounded outward to the whole unit, so words and paragraphs are not
      // split.
      p = leftward ? left : right;
      break;
    }
    case KivSelectLine:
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
  // The insertion point follows the moving end, overriding what ChangeRange may have set.
  ctx.insertion_point = p;
}

}  // namespace

void kiv::text::FreeSaltedSelections(Widget w) {
  TextPart& ctx = Ctx(w);
  while (KivTextSaltedSelection* salt = ctx.salted) {
    // The record is unlinked before it is freed, so ctx.salted is valid at each step and null at
    // the end.
    ctx.salted = salt->next;
    FreeSalted(salt);
  }
}

extern "C" {

// Replaces the widget's list of names without claiming ownership. The array returned belongs to
// the selection and may move the next time it grows, so it is not for the caller to free or keep.
Atom* _KivTextSelectionList(Widget w, String* names, Cardinal count) {
  KivTextSelection& sel = Ctx(w).selection;
  GrowAtoms(sel, static_cast<int>(count));
  for (Cardinal i = 0; i < count; ++i) sel.atoms[i] = XInternAtom(XtDisplay(w), names[i], False);
  sel.atoms_used = static_cast<int>(count);
  return sel.atoms;
}

void _KivTextSetSelection(Widget w, KivTextPosition left, KivTextPosition right, String* names,
                          Cardinal count) {
  // The single name "none" leaves both the range and the present owners untouched.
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
  // Collected before anything is disowned or the list is overwritten by _KivTextSelectionList. If
  // PRIMARY and SECONDARY were held and the new list is just PRIMARY, SECONDARY is given up here.
  std::vector<Atom> dropped;
  for (int i = 0; i < ctx.selection.atoms_used; ++i) {
    const Atom atom = ctx.selection.atoms[i];
    const bool kept = std::any_of(names, names + count, [&](String name) {
      return XInternAtom(XtDisplay(w), name, False) == atom;
    });
    if (!kept && !IsCutBuffer(atom)) dropped.push_back(atom);
  }
  for (Atom atom : dropped) XtDisownSelection(w, atom, ctx.time);
  Atom* atoms = _KivTextSelectionList(w, names, count);
  SetSelection(w, left, right, atoms, static_cast<int>(count));
}

void KivTextUnsetSelection(Widget w) {
  if (!kiv::IsWidgetOf(w, textWidgetClass, "KivTextUnsetSelection")) return;
  TextPart& ctx = Ctx(w);
  // Each round removes at least the last atom, so the loop ends. The range itself is collapsed by
  // LoseSelection when the list becomes empty.
  while (ctx.selection.atoms_used > 0) {
    Atom atom = ctx.selection.atoms[ctx.selection.atoms_used - 1];
    if (!IsCutBuffer(atom)) XtDisownSelection(w, atom, ctx.time);
    LoseSelection(w, atom);
  }
}

void _KivTextAlterSelection(Widget w, KivTextSelectionMode mode, KivTextSelectionAction action,
                            String* params, Cardinal* num_params) {
  TextPart& ctx = Ctx(w);
  // The search popup's first member tells it that the selection changed.
  if (ctx.search) *reinterpret_cast<Boolean*>(ctx.search) = True;
  // The position comes from event_x and event_y, which have to be set from the event before this
  // call.
  const KivTextPosition p = kiv::text::PositionAtPoint(w, ctx.event_x, ctx.event_y);
  const bool motion = action != KivSelectActionStart;
  if (mode == KivSelectModeSelect)
    Select(w, p, motion);
  else
    Extend(w, p, motion);
  // Until the gesture ends only the range changes; the names are claimed and cut buffers written
  // once, at the end. Without parameters the name is PRIMARY.
  if (action == KivSelectActionEnd)
    _KivTextSetSelection(w, ctx.selection.left, ctx.selection.right, params,
                         num_params ? *num_params : 0);
}

void _KivTextSaltAwaySelection(Widget w, Atom* atoms, int count) {
  TextPart& ctx = Ctx(w);
  // The names are first taken from the current selection and from older records, so that the new
  // record alone answers for them.
  for (int i = 0; i < count; ++i) LoseSelection(w, atoms[i]);
  if (count <= 0) return;
  unsigned long length = 0;
  char* contents = TransferText(w, ctx.selection.left, ctx.selection.right, &length);
  if (!contents) return;
  // Zeroed memory matters here: GrowAtoms needs a null array with capacity 0, and atoms_used has
  // to start at 0.
  auto* salt =
      reinterpret_cast<KivTextSaltedSelection*>(XtCalloc(1, sizeof(KivTextSaltedSelection)));
  salt->selection.left = ctx.selection.left;
  salt->selection.right = ctx.selection.right;
  salt->selection.type = ctx.selection.type;
  // The record takes over the transferred text, and FreeSalted releases it.
  salt->contents = contents;
  salt->length = static_cast<int>(length);
  salt->next = ctx.salted;
  // The record is on the list before its names are claimed, so ConvertSelection can find it from
  // the first request on.
  ctx.salted = salt;
  // Room for count atoms is made at once, so the loop can append without checking; skipped cut
  // buffers just leave some unused.
  GrowAtoms(salt->selection, count);
  for (int i = 0; i < count; ++i) {
    if (IsCutBuffer(atoms[i])) continue;
    salt->selection.atoms[salt->selection.atoms_used++] = atoms[i];
    XtOwnSelection(w, atoms[i], ctx.time, ConvertSelection, LoseSelectionProc, nullptr);
  }
  // Cut buffers hold their own copy: a record without other names is not kept.
  if (salt->selection.atoms_used == 0) {
    ctx.salted = salt->next;
    FreeSalted(salt);
  }
}

}  // extern "C"
