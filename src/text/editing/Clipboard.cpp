// SPDX-License-Identifier: MIT
// The CLIPBOARD.  "copy-clipboard" keeps its own copy of the selected text
// (in the widget's transfer form) and owns CLIPBOARD for it: the text may
// change and the selection move on, and the clipboard keeps what was copied
// until another client (or widget) owns it.  Requests are answered by the
// text's one conversion routine, as the selection's and the kill list's
// are.  "paste-clipboard" asks for the owner's text (InsertSelection.cpp).
//
// A clipboard manager (the owner of CLIPBOARD_MANAGER) keeps the text when
// the program goes: when the program exits, or the widget holding the copy
// is destroyed, the text is handed over by asking the manager for
// SAVE_TARGETS, and answering its requests until it says it is done.
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/EventPoint.h"
#include "text/editing/Editing.h"
#include "text/widget/TextInternal.h"

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

// The copy a widget of this process offers as CLIPBOARD, one per display.
struct Copy {
  Widget owner;
  std::string transfer;  // the text in the owner's transfer form
  long characters;
};

std::vector<Copy>& Copies() {
  static std::vector<Copy> copies;
  return copies;
}

Copy* CopyOf(Widget w) {
  for (Copy& copy : Copies())
    if (copy.owner == w) return &copy;
  return nullptr;
}

void Forget(Widget w) {
  auto& copies = Copies();
  copies.erase(std::remove_if(copies.begin(), copies.end(),
                              [w](const Copy& copy) { return copy.owner == w; }),
               copies.end());
}

Time TimeOf(Widget w, XEvent* event) {
  if (const auto at = kiv::PointOf(event)) return at->time;
  return XtLastTimestampProcessed(XtDisplay(w));
}

bool Editable(Widget w) {
  KivTextEditType mode = KivEditModeRead;
  XtVaGetValues(w, XtNeditType, &mode, nullptr);
  return mode == KivEditModeEdit;
}

Boolean Convert(Widget w, Atom* selection, Atom* target, Atom* type, XtPointer* value,
                unsigned long* length, int* format) {
  const Copy* copy = CopyOf(w);
  if (copy == nullptr)
    return kiv::text::ConvertOffer(w, nullptr, selection, target, type, value, length, format);
  kiv::text::TextOffer offer;
  offer.transfer = [copy](unsigned long* n) {
    return kiv::text::CopyOfBytes(copy->transfer.data(), static_cast<int>(copy->transfer.size()),
                                  n);
  };
  offer.characters = copy->characters;
  return kiv::text::ConvertOffer(w, &offer, selection, target, type, value, length, format);
}

void HandOver(Widget w);

void OwnerDestroyed(Widget w, XtPointer, XtPointer) {
  HandOver(w);
  Forget(w);
}

void Lose(Widget w, Atom*) {
  Forget(w);
  XtRemoveCallback(w, XtNdestroyCallback, OwnerDestroyed, nullptr);
}

// ---------------------------------------------------------------------------
// The hand-over to a clipboard manager

// Long enough for a manager to fetch a large text, short enough not to keep
// a program from ending when the manager does not answer.
constexpr auto kHandOverTime = std::chrono::seconds(5);

// Whether the manager has answered SAVE_TARGETS; kept past a hand-over that
// gave up, should the answer come later.
struct HandOverState {
  bool done = false;
};

void Saved(Widget, XtPointer client, Atom*, Atom*, XtPointer value, unsigned long*, int*) {
  static_cast<HandOverState*>(client)->done = true;
  XtFree(static_cast<char*>(value));
}

// Asks the manager to keep the text w offers, and answers its requests (the
// events of the display only) until it has, or gives up after a while.
void HandOver(Widget w) {
  Display* dpy = XtDisplay(w);
  const Atom manager = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
  if (CopyOf(w) == nullptr || XGetSelectionOwner(dpy, manager) == None ||
      XGetSelectionOwner(dpy, XA_CLIPBOARD(dpy)) != XtWindow(w))
    return;
  auto* state = new HandOverState;
  XtGetSelectionValue(w, manager, XInternAtom(dpy, "SAVE_TARGETS", False), Saved, state,
                      XtLastTimestampProcessed(dpy));
  XtAppContext app = XtWidgetToApplicationContext(w);
  const auto deadline = std::chrono::steady_clock::now() + kHandOverTime;
  XFlush(dpy);
  while (!state->done && std::chrono::steady_clock::now() < deadline) {
    if (XtAppPending(app) & XtIMXEvent) {
      XtAppProcessEvent(app, XtIMXEvent);
      continue;
    }
    pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
    poll(&connection, 1, 50);
  }
  if (state->done) delete state;
}

// At exit, the copies still owned go to the manager.
void HandOverAtExit() {
  const std::vector<Copy> copies = Copies();
  for (const Copy& copy : copies)
    if (!copy.owner->core.being_destroyed) HandOver(copy.owner);
}

// Copies the selection to the clipboard; false when there is none or it
// could not be taken.
bool CopySelection(Widget w, XEvent* event) {
  const TextPart& ctx = Ctx(w);
  if (ctx.selection.left >= ctx.selection.right) return false;
  unsigned long length = 0;
  char* transfer = kiv::text::TransferText(w, ctx.selection.left, ctx.selection.right, &length);
  if (transfer == nullptr) return false;
  std::string text(transfer, length);
  XtFree(transfer);
  Display* dpy = XtDisplay(w);
  // Before the Intrinsics' own callback, which gives the selection up.
  const bool owned_before = CopyOf(w) != nullptr;
  if (!owned_before) XtAddCallback(w, XtNdestroyCallback, OwnerDestroyed, nullptr);
  if (!XtOwnSelection(w, XA_CLIPBOARD(dpy), TimeOf(w, event), Convert, Lose, nullptr)) {
    if (!owned_before) XtRemoveCallback(w, XtNdestroyCallback, OwnerDestroyed, nullptr);
    return false;
  }
  // Another widget of this process that held the clipboard has lost it
  // (the Intrinsics told it): this one's copy takes the display's place.
  if (Copy* copy = CopyOf(w)) {
    copy->transfer = std::move(text);
    copy->characters = ctx.selection.right - ctx.selection.left;
  } else {
    Copies().push_back({w, std::move(text), ctx.selection.right - ctx.selection.left});
  }
  static const bool at_exit = std::atexit(HandOverAtExit) == 0;
  (void)at_exit;
  return true;
}

}  // namespace

// "copy-clipboard": the selected text becomes the clipboard's.
void kiv::text::CopyClipboard(Widget w, XEvent* event, String*, Cardinal*) {
  const TextPart& ctx = Ctx(w);
  if (ctx.selection.left < ctx.selection.right && !CopySelection(w, event)) XBell(XtDisplay(w), 0);
}

// "cut-clipboard": the selected text becomes the clipboard's and goes from
// the text; in a text that cannot be edited the bell, and nothing changes.
void kiv::text::CutClipboard(Widget w, XEvent* event, String*, Cardinal*) {
  const TextPart& ctx = Ctx(w);
  if (ctx.selection.left >= ctx.selection.right) return;
  if (!Editable(w) || !CopySelection(w, event)) {
    XBell(XtDisplay(w), 0);
    return;
  }
  _KivTextZapSelection(w, event, False);
}

// "paste-clipboard": the clipboard's text goes in at the insertion point
// (in place of the selection, with the modern bindings); in a text that
// cannot be edited the bell.
void kiv::text::PasteClipboard(Widget w, XEvent* event, String*, Cardinal*) {
  if (!Editable(w)) {
    XBell(XtDisplay(w), 0);
    return;
  }
  kiv::text::FetchClipboard(w, TimeOf(w, event));
}
