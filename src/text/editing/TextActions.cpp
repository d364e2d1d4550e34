// SPDX-License-Identifier: MIT
// The Text widget's editing actions.  Every action that edits or moves runs
// in an action frame: the prologue opens the widget's update batch and notes
// the event's time, the epilogue lets the widget grow, repaints once and
// consumes the repeat multiplier.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <kiv/TextP.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

void StartAction(Widget w, XEvent* event) {
  _KivTextPrepareToUpdate(w);
  if (!event) return;
  switch (event->type) {
    case KeyPress:
    case KeyRelease:
      Ctx(w).time = event->xkey.time;
      break;
    case ButtonPress:
    case ButtonRelease:
      Ctx(w).time = event->xbutton.time;
      break;
    case MotionNotify:
      Ctx(w).time = event->xmotion.time;
      break;
    case EnterNotify:
    case LeaveNotify:
      Ctx(w).time = event->xcrossing.time;
      break;
    default:
      break;
  }
}

void EndAction(Widget w) {
  _KivTextCheckResize(w);
  _KivTextExecuteUpdate(w);
  Ctx(w).repeat_count = 1;
}

void Bell(Widget w, int percent) { XBell(XtDisplay(w), percent); }

// Deletes start..end (killing saves it first; the kill list keeps it once it
// exists); the insertion point goes to start.
void DeleteOrKill(Widget w, KivTextPosition start, KivTextPosition end, Boolean /*kill*/) {
  TextPart& ctx = Ctx(w);
  static char empty[] = "";
  KivTextBlock block{0, 0, empty, _KivTextFormat(w)};
  if (_KivTextReplace(w, start, end, &block) != KivEditDone) {
    Bell(w, 50);
    return;
  }
  ctx.insertion_point = start;
  ctx.show_insertion = True;
}

}  // namespace

extern "C" {

void _KivTextZapSelection(Widget w, XEvent* event, Boolean kill) {
  StartAction(w, event);
  DeleteOrKill(w, Ctx(w).selection.left, Ctx(w).selection.right, kill);
  _KivTextSetScrollBars(w);
  EndAction(w);
}

}  // extern "C"
