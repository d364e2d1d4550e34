// SPDX-License-Identifier: MIT
// The kill list: every kill keeps the text it deleted in an entry at the head
// of the widget's list, and the widget owns SECONDARY for the latest entry so
// that the killed text can be pasted back here or in another client.
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/StdSel.h>
#include <X11/Xutil.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/editing/Editing.h"
#include "text/widget/TextInternal.h"

// Keeps text that is about to be deleted and serves it to selection requests. SaveKill copies the
// range, puts an entry at the head of kill_ring and registers ConvertKill and LoseKill with Xt,
// which calls them later. ConvertKill answers from the first entry that still holds the requested
// atom; LoseKill takes atoms away and frees entries left without one, and FreeKillList releases
// the rest. An entry owns its atom array and its contents, both released with XtFree.
struct _KivTextKillRing {
  struct _KivTextKillRing* next;
  KivTextSelection selection;  // left, right and the atoms held
  char* contents;              // bytes, or compound text for wide text
  // Bytes in contents without the closing NUL. For wide text these are compound text bytes, so the
  // number of characters comes from selection.right - selection.left instead.
  int length;
};

namespace {

using Entry = _KivTextKillRing;
using kiv::text::ConvertTargets;
using kiv::text::Holds;
using kiv::text::Longs;

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

bool IsWide(Widget w) { return _KivTextFormat(w) == KivFmtWide; }

// Does not touch the list, so an entry that is linked must be unlinked before it comes here.
void FreeEntry(Entry* entry) {
  XtFree(reinterpret_cast<char*>(entry->selection.atoms));
  XtFree(entry->contents);
  XtFree(reinterpret_cast<char*>(entry));
}

// Clears the lost atom from every entry and frees the entries left with none.
void LoseKill(Widget w, Atom* lost) {
  // Walking the links rather than the entries lets the head and a middle entry be removed by the
  // same assignment.
  Entry** link = &Ctx(w).kill_ring;
  while (Entry* entry = *link) {
    Atom* atoms = entry->selection.atoms;
    int& used = entry->selection.atoms_used;
    std::replace(atoms, atoms + used, *lost, Atom{None});
    auto trim = [&] {
      while (used > 0 && atoms[used - 1] == None) --used;
    };
    // Trimming first makes the last used slot a real atom, so the loop can move it into a gap.
    // With {A, lost, B}, slot 1 takes B and used drops from 3 to 2.
    trim();
    for (int i = 0; i < used; ++i) {
      if (atoms[i] != None) continue;
      atoms[i] = atoms[used - 1];
      --used;
      trim();
    }
    if (used == 0) {
      *link = entry->next;
      FreeEntry(entry);
    } else {
      link = &entry->next;
    }
  }
}

Boolean ConvertKill(Widget w, Atom* selection, Atom* target, Atom* type, XtPointer* value,
                    unsigned long* length, int* format) {
  Display* dpy = XtDisplay(w);
  TextPart& ctx = Ctx(w);
  // The text source gets the first chance to answer; the kill list is consulted only when it
  // declines.
  if (ctx.source &&
      KivTextSourceConvertSelection(ctx.source, selection, target, type, value, length, format))
    return True;
  if (*target == XA_TARGETS(dpy)) return ConvertTargets(w, selection, type, value, length, format);
  const Entry* entry = ctx.kill_ring;
  while (entry && !Holds(entry->selection, *selection)) entry = entry->next;
  if (!entry) return False;

  const Atom utf8 = XA_UTF8_STRING(dpy);
  if (*target == XA_STRING || *target == XA_TEXT(dpy) || *target == XA_COMPOUND_TEXT(dpy) ||
      *target == utf8) {
    const bool wide = IsWide(w);
    *type = *target == XA_TEXT(dpy) ? (wide ? XA_COMPOUND_TEXT(dpy) : XA_STRING) : *target;
    unsigned long n = static_cast<unsigned long>(entry->length);
    char* text = XtMalloc(static_cast<Cardinal>(n + 1));
    std::memcpy(text, entry->contents, n);
    // The extra NUL is not counted in n. Xt frees the answer itself because SaveKill registers no
    // done procedure, so the value has to be Xt memory.
    text[n] = '\0';
    char* converted = text;
    if (wide && *type == XA_STRING)
      converted = kiv::text::ReencodedCompound(dpy, text, n, XStringStyle, &n);
    else if (*type == utf8)
      converted = wide ? kiv::text::ReencodedCompound(dpy, text, n, XUTF8StringStyle, &n)
                       : kiv::text::Utf8FromLocale(dpy, text, &n);
    if (converted != text) XtFree(text);
    if (!converted) return False;
    *value = converted;
    *length = n;
    *format = 8;
    return True;
  }
  // A kill of positions 10 to 25 answers LENGTH with 15; LIST_LENGTH is 1.
  if (*target == XA_LENGTH(dpy) || *target == XA_LIST_LENGTH(dpy)) {
    *value =
        Longs({*target == XA_LENGTH(dpy) ? entry->selection.right - entry->selection.left : 1L});
    *type = XA_INTEGER;
    *length = 1;
    *format = 32;
    return True;
  }
  // The span is counted from 1 with an inclusive end: positions 10 to 25 are reported as 11 and
  // 25.
  if (*target == XA_CHARACTER_POSITION(dpy)) {
    *value = Longs({entry->selection.left + 1L, static_cast<long>(entry->selection.right)});
    *type = XA_SPAN(dpy);
    *length = 2;
    *format = 32;
    return True;
  }
  if (*target == XA_DELETE(dpy)) {  // the killed text is already gone
    *value = nullptr;
    *type = XA_NULL(dpy);
    *length = 0;
    *format = 32;
    return True;
  }
  XPointer standard = nullptr;
  if (!XmuConvertStandardSelection(w, ctx.time, selection, target, type, &standard, length, format))
    return False;
  *value = standard;
  return True;
}

}  // namespace

// Must run before the deletion, while start..end can still be read from the source. False means
// nothing was kept, and DeleteOrKill then leaves the text alone; an empty range counts as success.
bool kiv::text::SaveKill(Widget w, KivTextPosition start, KivTextPosition end) {
  if (start >= end) return true;
  TextPart& ctx = Ctx(w);
  Atom secondary = XInternAtom(XtDisplay(w), "SECONDARY", False);
  // Takes SECONDARY from older entries so that only the new one answers for it; an entry that held
  // no other atom is freed here.
  LoseKill(w, &secondary);
  auto* entry = reinterpret_cast<Entry*>(XtCalloc(1, sizeof(Entry)));
  entry->selection.atoms = reinterpret_cast<Atom*>(XtMalloc(sizeof(Atom)));
  entry->selection.atoms_capacity = 1;
  entry->selection.left = start;
  entry->selection.right = end;
  entry->contents = _KivTextGetString(w, start, end);
  if (IsWide(w)) {
    std::vector<wchar_t> wide;
    for (auto* wc = reinterpret_cast<const KivWideChar*>(entry->contents); *wc; ++wc)
      wide.push_back(*wc);
    wide.push_back(0);
    wchar_t* list[] = {wide.data()};
    XTextProperty prop;
    // Only a negative status is a failure. A positive one counts characters that could not be
    // converted, and the kill goes ahead with the text obtained.
    if (XwcTextListToTextProperty(XtDisplay(w), list, 1, XCompoundTextStyle, &prop) < Success) {
      FreeEntry(entry);
      return false;
    }
    XtFree(entry->contents);
    entry->contents = XtMalloc(static_cast<Cardinal>(prop.nitems + 1));
    std::memcpy(entry->contents, prop.value, prop.nitems);
    entry->contents[prop.nitems] = '\0';
    entry->length = static_cast<int>(prop.nitems);
    XFree(prop.value);
  } else {
    entry->length = static_cast<int>(std::strlen(entry->contents));
  }
  entry->next = ctx.kill_ring;
  ctx.kill_ring = entry;
  entry->selection.atoms[0] = secondary;
  XtOwnSelection(w, secondary, ctx.time, ConvertKill, LoseKill, nullptr);
  entry->selection.atoms_used = 1;
  return true;
}

void kiv::text::FreeKillList(Widget w) {
  TextPart& ctx = Ctx(w);
  // The head moves on before its entry is freed, so kill_ring never points at released memory.
  while (Entry* entry = ctx.kill_ring) {
    ctx.kill_ring = entry->next;
    FreeEntry(entry);
  }
}
