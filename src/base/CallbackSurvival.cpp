// SPDX-License-Identifier: MIT
#include "base/CallbackSurvival.h"

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>

#include <vector>

namespace kiv {

namespace {

void MarkDestroyed(Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }

}  // namespace

bool CallCallbacksAndSurvive(Widget w, const char* name, XtPointer call_data) {
  if (XtHasCallbacks(w, name) != XtCallbackHasSome) return !w->core.being_destroyed;
  // The list the Intrinsics give is theirs and goes with w: the calls are
  // made from a copy.
  XtCallbackList list = nullptr;
  Arg arg;
  XtSetArg(arg, const_cast<String>(name), &list);
  XtGetValues(w, &arg, 1);
  std::vector<XtCallbackRec> calls;
  for (XtCallbackList entry = list; entry != nullptr && entry->callback != nullptr; ++entry)
    calls.push_back(*entry);

  bool destroyed = false;
  XtAddCallback(w, XtNdestroyCallback, MarkDestroyed, &destroyed);
  for (const XtCallbackRec& call : calls) {
    call.callback(w, call.closure, call_data);
    if (destroyed) return false;
  }
  XtRemoveCallback(w, XtNdestroyCallback, MarkDestroyed, &destroyed);
  return !w->core.being_destroyed;
}

}  // namespace kiv
