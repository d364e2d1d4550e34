// SPDX-License-Identifier: MIT
// The selection-request guard: a raw handler at the head of the owner's
// event handlers checks what a foreign client put into the request, reading
// the MULTIPLE pairs under an error trap (the requestor's window may be gone
// by now), and answers a malformed request itself.
#include "base/SelectionGuard.h"

#include "init/ErrorTrap.h"

#include <climits>
#include <vector>

namespace {

// Whether every atom is one the server knows (None is none).
bool AllKnown(Display* dpy, std::vector<Atom> atoms) {
  for (Atom atom : atoms)
    if (atom == None) return false;
  if (atoms.empty()) return true;
  std::vector<char*> names(atoms.size(), nullptr);
  kiv::ErrorTrap trap(dpy);
  const Status ok = XGetAtomNames(dpy, atoms.data(), static_cast<int>(atoms.size()), names.data());
  for (char* name : names)
    if (name) XFree(name);
  return ok && !trap.Failed();
}

// The atom pairs of a MULTIPLE request, read from the requestor's window;
// false when they cannot be read or are no whole pairs.
bool ReadPairs(const XSelectionRequestEvent& request, std::vector<Atom>* pairs) {
  if (request.property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  kiv::ErrorTrap trap(request.display);
  const int status =
      XGetWindowProperty(request.display, request.requestor, request.property, 0, LONG_MAX / 4,
                         False, AnyPropertyType, &type, &format, &count, &after, &data);
  const bool read = status == Success && !trap.Failed() && format == 32 && count % 2 == 0;
  if (read && data) {
    const auto* atoms = reinterpret_cast<const long*>(data);
    pairs->assign(atoms, atoms + count);
  }
  if (data) XFree(data);
  return read;
}

bool IsSound(const XSelectionRequestEvent& request) {
  Display* dpy = request.display;
  // The properties the answers go into.  The server checked the property of
  // a request it made itself; an unknown target only fails its conversion.
  std::vector<Atom> properties;
  if (request.send_event && request.property != None) properties.push_back(request.property);
  if (request.target == XInternAtom(dpy, "MULTIPLE", False)) {
    // Pairs of a target and the property for its answer; None is no
    // property.
    std::vector<Atom> pairs;
    if (!ReadPairs(request, &pairs) || pairs.empty()) return false;
    for (std::size_t i = 1; i < pairs.size(); i += 2) properties.push_back(pairs[i]);
  }
  return AllKnown(dpy, std::move(properties));
}

// Tells the requestor that nothing was converted.
void Refuse(const XSelectionRequestEvent& request) {
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.display = request.display;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = None;
  notify.xselection.time = request.time;
  kiv::ErrorTrap trap(request.display);
  XSendEvent(request.display, request.requestor, False, NoEventMask, &notify);
}

void CheckRequest(Widget, XtPointer, XEvent* event, Boolean* continue_to_dispatch) {
  if (event->type != SelectionRequest || IsSound(event->xselectionrequest)) return;
  Refuse(event->xselectionrequest);
  *continue_to_dispatch = False;
}

}  // namespace

void kiv::GuardSelectionRequests(Widget w) {
  XtInsertRawEventHandler(w, NoEventMask, True, CheckRequest, nullptr, XtListHead);
}
