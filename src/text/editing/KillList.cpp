// SPDX-License-Identifier: MIT
// The kill list: every kill keeps the text it deleted in an entry at the head
// of the widget's list, and the widget owns SECONDARY for the latest entry so
// that the killed text can be pasted back here or in another client.
#include <kiv/TextP.h>

#include <algorithm>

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
using kiv::text::ConvertOffer;
using kiv::text::Holds;

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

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

// The first entry that holds the selection name.  Its text is gone from
// the widget already: DELETE answers without deleting anything.
Boolean ConvertKill(Widget w, Atom* selection, Atom* target, Atom* type, XtPointer* value,
                    unsigned long* length, int* format) {
  const Entry* entry = Ctx(w).kill_ring;
  while (entry && !Holds(entry->selection, *selection)) entry = entry->next;
  if (!entry) return ConvertOffer(w, nullptr, selection, target, type, value, length, format);
  kiv::text::TextOffer offer;
  offer.transfer = [entry](unsigned long* n) {
    return kiv::text::CopyOfBytes(entry->contents, entry->length, n);
  };
  offer.characters = entry->selection.right - entry->selection.left;
  offer.span = {entry->selection.left, entry->selection.right};
  offer.erase = [] { return true; };
  return ConvertOffer(w, &offer, selection, target, type, value, length, format);
}

}  // namespace

bool kiv::text::SaveKill(Widget w, KivTextPosition start, KivTextPosition end) {
  if (start >= end) return true;
  TextPart& ctx = Ctx(w);
  Atom secondary = XInternAtom(XtDisplay(w), "SECONDARY", False);
  LoseKill(w, &secondary);
  auto* entry = reinterpret_cast<Entry*>(XtCalloc(1, sizeof(Entry)));
  entry->selection.atoms = reinterpret_cast<Atom*>(XtMalloc(sizeof(Atom)));
  entry->selection.atoms_capacity = 1;
  entry->selection.left = start;
  entry->selection.right = end;
  unsigned long length = 0;
  entry->contents = kiv::text::TransferText(w, start, end, &length);
  if (!entry->contents) {
    FreeEntry(entry);
    return false;
  }
  entry->length = static_cast<int>(length);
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
