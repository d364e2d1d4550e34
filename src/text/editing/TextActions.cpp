// SPDX-License-Identifier: MIT
// The Text widget's editing actions.  Every action that edits or moves runs
// in an action frame: the prologue opens the widget's update batch and notes
// the event's time, the epilogue lets the widget grow, repaints once and
// consumes the repeat multiplier.
#include <X11/Xatom.h>
#include <X11/Xmu/CharSet.h>
#include <X11/Xutil.h>
#include <kiv/InputMethod.h>
#include <kiv/MultiSrc.h>
#include <kiv/TextP.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrc.h>

#include "text/widget/TextInternal.h"
#include "text/editing/TextPopup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/EventPoint.h"
#include "init/Messages.h"
#include "text/editing/Editing.h"
#include "scrolling/Wheel.h"
#include "shell/FocusTraversal.h"
#include "text/model/Surrogates.h"

namespace {

// Turns named actions into scans, edits and selection changes on the one text record that Ctx
// returns. Motions and deletions find their target with Scan; insertions build a Text in the
// widget's format and hand it to Replace, and the insertion point moves only once the edit is
// reported done. Kills pass through SaveKill before the text goes. An action that returns before
// opening a frame leaves the repeat multiplier for the next one, which is how multiply and bare
// modifier keys can precede the action they apply to.
TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

// The multiplier saturates instead of wrapping: repeated "multiply" actions
// stop growing it here, so that no action repeats for hours.
constexpr int kMaxMultiplier = 32767;

bool IsWide(Widget w) { return _KivTextFormat(w) == KivFmtWide; }

// With no source the position comes back unchanged, so callers see a scan that did not move.
// `include` says whether the boundary that was found is itself stepped over.
KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type, KivTextScanDirection dir,
                     int count, Boolean include) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, pos, type, dir, count, include) : pos;
}

void StartAction(Widget w, XEvent* event) {
  // The position callback waits for the end of the action.
  kiv::text::HoldPositionReports(w);
  _KivTextPrepareToUpdate(w);
  // Whatever the action changes is one step of the source's undo history.
  if (Ctx(w).source) _KivTextSourceBeginUndoGroup(Ctx(w).source);
  if (const auto at = kiv::PointOf(event)) Ctx(w).time = at->time;
}

void EndAction(Widget w) {
  if (Ctx(w).source) _KivTextSourceEndUndoGroup(Ctx(w).source);
  _KivTextCheckResize(w);
  _KivTextExecuteUpdate(w);
  Ctx(w).repeat_count = 1;
  kiv::text::ReleasePositionReports(w);
}

// Runs body between the prologue and the epilogue of the action frame.
template <typename Body>
void Framed(Widget w, XEvent* event, Body body) {
  StartAction(w, event);
  // A return inside the body leaves only the lambda, so EndAction still runs after a refused edit.
  body(Ctx(w));
  EndAction(w);
}

void Bell(Widget w, int percent) { XBell(XtDisplay(w), percent); }

// The event's point (a key's: the middle of the caret) for pointer selection.
void NoteEventPosition(Widget w, XEvent* event) {
  TextPart& ctx = Ctx(w);
  const auto at = kiv::PointOf(event);
  if (!at) return;
  if (at->key) {
    XRectangle cursor{};
    if (ctx.sink) KivTextSinkGetCursorBounds(ctx.sink, &cursor);
    ctx.event_x = static_cast<Position>(cursor.x + static_cast<unsigned>(cursor.width) / 2);
    ctx.event_y = static_cast<Position>(cursor.y + static_cast<unsigned>(cursor.height) / 2);
  } else {
    ctx.event_x = static_cast<Position>(at->x);
    ctx.event_y = static_cast<Position>(at->y);
  }
}

// A block of `text` in the widget's format (wide text holds 16-bit units).
struct Text {
  std::string bytes;  // 8-bit characters, or KivWideChar units
  int length = 0;     // in characters
  // The block points into `bytes`, so this Text must outlive it and stay unchanged while it is in
  // use. For wide text `bytes` holds two bytes for each unit counted in `length`; code that fills
  // one has to keep both in step.
  KivTextBlock Block(Widget w) { return KivTextBlock{0, length, bytes.data(), _KivTextFormat(w)}; }
};

// `count` copies of the single-byte character c in the widget's format.
Text Repeated(Widget w, char c, int count) {
  Text t;
  // A multiplier can be negative; it then yields an empty text instead of a huge size in the cast
  // below.
  count = std::max(count, 0);
  if (IsWide(w)) {
    wchar_t wc = 0;
    // If the locale cannot convert the byte, its own value serves as the wide unit.
    const KivWideChar unit = static_cast<KivWideChar>(std::mbtowc(&wc, &c, 1) > 0 ? wc : c);
    for (int i = 0; i < count; ++i) t.bytes.append(reinterpret_cast<const char*>(&unit), 2);
  } else {
    t.bytes.assign(static_cast<size_t>(count), c);
  }
  t.length = count;
  return t;
}

// The characters of a text: a surrogate pair is one.
int Characters(Widget w, const Text& text) {
  if (!IsWide(w)) return text.length;
  int n = 0;
  for (int i = 0; i < text.length; ++i) {
    KivWideChar unit;
    std::memcpy(&unit, text.bytes.data() + 2 * i, sizeof unit);
    n += !kiv::IsLowSurrogate(unit);
  }
  return n;
}

// Inserts when start equals end and deletes when the text is empty. It neither rings the bell nor
// moves the insertion point; callers do both according to the returned status.
int Replace(Widget w, KivTextPosition start, KivTextPosition end, Text& text) {
  KivTextBlock block = text.Block(w);
  return _KivTextReplace(w, start, end, &block);
}

// Bytes in the locale's encoding as a text in the widget's format; for wide
// text false when they do not convert.
bool FromLocale(Widget w, const char* bytes, size_t length, Text* text) {
  if (!IsWide(w)) {
    text->bytes.assign(bytes, length);
    text->length = static_cast<int>(length);
    return true;
  }
  std::string copy(bytes, length);
  // Goes in as the number of bytes and comes back as the number of wide units.
  int n = static_cast<int>(length);
  KivWideChar* wide = _KivTextMBToWC(XtDisplay(w), copy.data(), &n);
  const bool converted = wide && n > 0;
  if (converted) {
    text->bytes.assign(reinterpret_cast<char*>(wide), static_cast<size_t>(n) * 2);
    text->length = n;
  }
  // Runs whether or not the conversion worked; XtFree accepts null.
  XtFree(reinterpret_cast<char*>(wide));
  return converted;
}

// Deletes start..end; the insertion point goes to start.  A kill first keeps
// the text on the kill list; when it cannot, nothing is deleted.
void DeleteOrKill(Widget w, KivTextPosition start, KivTextPosition end, Boolean kill) {
  TextPart& ctx = Ctx(w);
  // The order matters: once Replace has run, the killed text can no longer be read from the
  // source.
  if (kill && start < end && !kiv::text::SaveKill(w, start, end)) return;
  Text empty;
  // A refused edit leaves the insertion point where it was. For a kill, the entry saved above
  // stays on the list.
  if (Replace(w, start, end, empty) != KivEditDone) {
    Bell(w, 50);
    return;
  }
  ctx.insertion_point = start;
  ctx.show_insertion = True;
}

// ---------------------------------------------------------------------------
// Motion

bool HasParameter(String* params, Cardinal* num_params, const char* word) {
  for (Cardinal i = 0; i < (num_params ? *num_params : 0); ++i)
    if (XmuCompareISOLatin1(params[i], word) == 0) return true;
  return false;
}

// The insertion point moved from `from`.  With "extend" the selection runs
// from its anchor to the new insertion point: its other end when the
// insertion point was at one of its ends, else where the insertion point
// was.  Without, the modern bindings drop the selection.
void Moved(Widget w, KivTextPosition from, bool extend) {
  TextPart& ctx = Ctx(w);
  const KivTextSelection& sel = ctx.selection;
  const bool selected = sel.left < sel.right;
  if (!extend) {
    if (selected && kiv::text::IsModern(w)) KivTextUnsetSelection(w);
    return;
  }
  KivTextPosition anchor = from;
  if (selected && from == sel.left) anchor = sel.right;
  if (selected && from == sel.right) anchor = sel.left;
  const KivTextPosition to = ctx.insertion_point;
  if (anchor == to)
    KivTextUnsetSelection(w);
  else
    _KivTextSetSelection(w, std::min(anchor, to), std::max(anchor, to), nullptr, 0);
}

template <KivTextScanDirection dir, KivTextScanType type, bool include = false>
void Move(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Framed(w, event, [&](TextPart& ctx) {
    const KivTextPosition from = ctx.insertion_point;
    ctx.insertion_point = Scan(w, from, type, dir, ctx.repeat_count, include);
    Moved(w, from, HasParameter(params, num_params, "extend"));
  });
}

void MoveLine(Widget w, XEvent* event, KivTextScanDirection dir, bool extend) {
  Framed(w, event, [&](TextPart& ctx) {
    const KivTextPosition from = ctx.insertion_point;
    int count = ctx.repeat_count;
    if (dir == KivScanLeft) ++count;
    const KivTextPosition line_start =
        Scan(w, ctx.insertion_point, KivScanEOL, KivScanLeft, 1, False);
    int column = 0, height = 0;
    KivTextPosition reached;
    if (ctx.sink)
      KivTextSinkFindDistance(ctx.sink, line_start, ctx.margin.left, ctx.insertion_point, &column,
                              &reached, &height);
    const KivTextPosition new_line =
        Scan(w, ctx.insertion_point, KivScanEOL, dir, count, dir == KivScanRight);
    const KivTextPosition next_end = Scan(w, new_line, KivScanEOL, KivScanRight, 1, False);
    KivTextPosition pos = new_line;
    int width = 0;
    if (ctx.sink)
      KivTextSinkFindPosition(ctx.sink, new_line, ctx.margin.left, column, False, &pos, &width,
                              &height);
    ctx.insertion_point = std::min(pos, next_end);
    Moved(w, from, extend);
  });
}

void NextLine(Widget w, XEvent* e, String* p, Cardinal* n) {
  MoveLine(w, e, KivScanRight, HasParameter(p, n, "extend"));
}
void PreviousLine(Widget w, XEvent* e, String* p, Cardinal* n) {
  MoveLine(w, e, KivScanLeft, HasParameter(p, n, "extend"));
}

void MovePage(Widget w, XEvent* event, int sign, bool extend) {
  Framed(w, event, [&](TextPart& ctx) {
    const KivTextPosition from = ctx.insertion_point;
    const int amount = std::max(ctx.line_table.lines - 2, 1);
    _KivTextVScroll(w, sign * amount);
    ctx.insertion_point = ctx.line_table.top;
    Moved(w, from, extend);
  });
}

void NextPage(Widget w, XEvent* e, String* p, Cardinal* n) {
  MovePage(w, e, 1, HasParameter(p, n, "extend"));
}
void PreviousPage(Widget w, XEvent* e, String* p, Cardinal* n) {
  MovePage(w, e, -1, HasParameter(p, n, "extend"));
}

void ScrollUp(Widget w, XEvent* e, String*, Cardinal*) {
  // A positive amount moves forward in the text. The insertion point is not set here, unlike in
  // MovePage.
  Framed(w, e, [&](TextPart& ctx) { _KivTextVScroll(w, ctx.repeat_count); });
}
void ScrollDown(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart& ctx) { _KivTextVScroll(w, -ctx.repeat_count); });
}

// ---------------------------------------------------------------------------
// Deletion

template <KivTextScanDirection dir, KivTextScanType type, bool include, bool kill>
void Delete(Widget w, XEvent* event, String*, Cardinal*) {
  Framed(w, event, [&](TextPart& ctx) {
    const KivTextPosition ip = ctx.insertion_point;
    KivTextPosition start, end;
    if (!kill && kiv::text::PendingDelete(w, &start, &end)) {
      DeleteOrKill(w, start, end, False);
      _KivTextSetScrollBars(w);
      return;
    }
    KivTextPosition other = Scan(w, ip, type, dir, ctx.repeat_count, include);
    if (other == ip) other = Scan(w, ip, type, dir, ctx.repeat_count + 1, include);
    if (dir == KivScanLeft)
      DeleteOrKill(w, other, ip, kill);
    else
      DeleteOrKill(w, ip, other, kill);
    _KivTextSetScrollBars(w);
  });
}

void KillToEndOfLine(Widget w, XEvent* event, String*, Cardinal*) {
  Framed(w, event, [&](TextPart& ctx) {
    const KivTextPosition ip = ctx.insertion_point;
    KivTextPosition end = Scan(w, ip, KivScanEOL, KivScanRight, ctx.repeat_count, False);
    // At the end of a line the line break itself is killed. In "abc\ndef" a kill at 1 takes "bc"
    // up to 3; a second kill at 1 finds the break right there and joins the lines.
    if (end == ip) end = Scan(w, ip, KivScanEOL, KivScanRight, ctx.repeat_count, True);
    DeleteOrKill(w, ip, end, True);
    _KivTextSetScrollBars(w);
  });
}

// Not wrapped in Framed, because _KivTextZapSelection opens a frame of its own.
void DeleteSelection(Widget w, XEvent* e, String*, Cardinal*) { _KivTextZapSelection(w, e, False); }
void KillSelection(Widget w, XEvent* e, String*, Cardinal*) { _KivTextZapSelection(w, e, True); }

// ---------------------------------------------------------------------------
// New lines and insertion

bool InsertNewLines(Widget w) {
  TextPart& ctx = Ctx(w);
  Text lines = Repeated(w, '\n', ctx.repeat_count);
  if (Replace(w, ctx.insertion_point, ctx.insertion_point, lines) != KivEditDone) {
    Bell(w, 50);
    return false;
  }
  ctx.show_insertion = True;
  return true;
}

void NewlineAndBackup(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart&) {
    InsertNewLines(w);
    _KivTextSetScrollBars(w);
  });
}

void Newline(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart& ctx) {
    if (!InsertNewLines(w)) return;
    // Moves by the same repeat_count that InsertNewLines used, which still holds because the frame
    // is open.
    ctx.insertion_point =
        Scan(w, ctx.insertion_point, KivScanPositions, KivScanRight, ctx.repeat_count, True);
    _KivTextSetScrollBars(w);
  });
}

void NewlineAndIndent(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart& ctx) {
    const KivTextPosition ip = ctx.insertion_point;
    const KivTextPosition line_start = Scan(w, ip, KivScanEOL, KivScanLeft, 1, False);
    // Only the part of the line before the caret is read, so a caret within the indentation copies
    // just the blanks to its left. With four leading blanks and the caret at column 2, the new
    // line gets two.
    char* line = _KivTextGetText(w, line_start, ip);
    Text text = Repeated(w, '\n', 1);
    if (IsWide(w)) {
      const KivWideChar tab = Repeated(w, '\t', 1).bytes[0] |
                              (static_cast<unsigned char>(Repeated(w, '\t', 1).bytes[1]) << 8);
      for (auto* c = reinterpret_cast<KivWideChar*>(line); *c; ++c) {
        // std::isspace is defined only for values that fit an unsigned char, so larger units are
        // kept away from it.
        if (!((*c < 128 && std::isspace(*c)) || *c == tab)) break;
        text.bytes.append(reinterpret_cast<const char*>(c), 2);
        ++text.length;
      }
    } else {
      for (const char* c = line; *c; ++c) {
        if (!std::isspace(static_cast<unsigned char>(*c)) && *c != '\t') break;
        text.bytes += *c;
        ++text.length;
      }
    }
    XtFree(line);
    if (Replace(w, ip, ip, text) != KivEditDone) {
      Bell(w, 50);
      return;
    }
    // text.length counts the line break and the copied blanks, so the caret ends up behind the new
    // indentation.
    ctx.insertion_point = Scan(w, ip, KivScanPositions, KivScanRight, text.length, True);
    _KivTextSetScrollBars(w);
  });
}

// Carries a half-typed compose sequence from one key event to the next, so it has to outlive the
// call. All Text widgets that take the XLookupString path share it.
XComposeStatus composeStatus;

void InsertChar(Widget w, XEvent* event, String*, Cardinal*) {
  TextPart& ctx = Ctx(w);
  if (!event || (event->type != KeyPress && event->type != KeyRelease)) return;
  char buffer[5120];
  KeySym keysym;
  Text one;
  if (ctx.source && XtIsSubclass(ctx.source, multiSrcObjectClass)) {
    // The input method has seen the event already (XtDispatchEvent filters it).
    KivWideChar* wide = reinterpret_cast<KivWideChar*>(buffer);
    Status status = 0;
    const int n = _KivImWcLookupString(
        w, &event->xkey, wide, static_cast<int>(sizeof buffer / sizeof *wide), &keysym, &status);
    if (n <= 0) return;
    one.bytes.assign(buffer, static_cast<size_t>(n) * sizeof *wide);
    one.length = n;
  } else {
    const int n = XLookupString(&event->xkey, buffer, sizeof buffer - 1, &keysym, &composeStatus);
    if (n <= 0) return;
    if (!FromLocale(w, buffer, static_cast<size_t>(n), &one)) return;
  }
  Text text;
  for (int i = 0; i < ctx.repeat_count; ++i) {
    text.bytes += one.bytes;
    text.length += one.length;
  }
  StartAction(w, event);
  // Overwriting: the characters typed replace as many of the line's, and
  // go in before its newline.
  KivTextPosition start = ctx.insertion_point, end = start;
  if (kiv::text::PendingDelete(w, &start, &end)) {
    // the characters typed take the selection's place
  } else if (ctx.overwrite_mode) {
    end = std::min(Scan(w, end, KivScanPositions, KivScanRight, Characters(w, text), True),
                   Scan(w, end, KivScanEOL, KivScanRight, 1, False));
    if (end > start && ctx.source) _KivTextSourceMarkOvertyping(ctx.source);
  }
  // (An append-only source moves an insertion at the insertion point to
  // the end, and the insertion point with it.)
  const bool at_insertion_point = start == ctx.insertion_point;
  if (Replace(w, start, end, text) == KivEditDone) {
    ctx.insertion_point = Scan(w, at_insertion_point ? ctx.insertion_point : start,
                               KivScanPositions, KivScanRight, text.length, True);
    kiv::text::AutoFill(w);
  } else {
    Bell(w, 50);
  }
  _KivTextSetScrollBars(w);
  EndAction(w);
}

// A parameter "0x" followed by an even number of hexadecimal digits is the
// bytes they spell (up to a zero byte); anything else is itself.
std::string DecodeParameter(const char* param) {
  static char hex_buffer[100];
  const size_t length = std::strlen(param);
  if (length > 2 && param[0] == '0' && (param[1] == 'x' || param[1] == 'X')) {
    const char* digits = param + 2;
    const size_t count = length - 2;
    auto value = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // At most 99 bytes are decoded; a longer digit string is taken literally. The digits are all
    // checked before the first byte is written.
    bool valid = count % 2 == 0 && count / 2 < sizeof hex_buffer;
    for (size_t i = 0; valid && i < count; ++i) valid = value(digits[i]) >= 0;
    if (valid) {
      size_t bytes = 0;
      for (; bytes < count / 2; ++bytes) {
        hex_buffer[bytes] =
            static_cast<char>(value(digits[2 * bytes]) * 16 + value(digits[2 * bytes + 1]));
        if (hex_buffer[bytes] == '\0') break;
      }
      return std::string(hex_buffer, bytes);
    }
  }
  return param;
}

void ParameterError(Widget w, const char* param) {
  kiv::Warning(w, {"parameterError", "textAction", kiv::kErrorClass}, "Widget: %s Parameter: %s",
               {XtName(w), param});
  Bell(w, 50);
}

// Each parameter is a separate insertion, but one frame spans them all, so they undo as one step.
// The multiplier is not applied, only reset at the end.
void InsertString(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  TextPart& ctx = Ctx(w);
  StartAction(w, event);
  for (Cardinal i = 0; i < (num_params ? *num_params : 0); ++i) {
    std::string bytes = DecodeParameter(params[i]);
    // Covers an empty parameter as well as hexadecimal digits that begin with a zero byte.
    if (bytes.empty()) continue;
    Text text;
    const bool converted = FromLocale(w, bytes.data(), bytes.size(), &text);
    bool legal = converted;
    if (converted && IsWide(w)) {
      // The wide text must also convert back.
      std::string units = text.bytes;
      // Adds a terminating zero unit to a copy, so the text to be inserted keeps its length.
      units.append(2, '\0');
      int back = 0;
      char* check =
          _KivTextWCToMB(XtDisplay(w), reinterpret_cast<KivWideChar*>(units.data()), &back);
      legal = check != nullptr;
      XtFree(check);
    }
    if (!legal) {
      kiv::Warning(w, {"insertString", "textAction", kiv::kErrorClass},
                   "insert-string()'s parameter contents not legal in this locale.");
      ParameterError(w, params[i]);
      // An illegal parameter is skipped and later ones are still inserted, whereas a refused edit
      // below ends the loop.
      continue;
    }
    if (Replace(w, ctx.insertion_point, ctx.insertion_point, text) != KivEditDone) {
      Bell(w, 50);
      break;
    }
    // The next parameter is inserted at this point, so the pieces follow one another in order.
    ctx.insertion_point =
        Scan(w, ctx.insertion_point, KivScanPositions, KivScanRight, text.length, True);
  }
  EndAction(w);
}

// ---------------------------------------------------------------------------
// Selections

void SelectWord(Widget w, XEvent* e, String* params, Cardinal* num_params) {
  Framed(w, e, [&](TextPart& ctx) {
    const KivTextPosition left =
        Scan(w, ctx.insertion_point, KivScanWhiteSpace, KivScanLeft, 1, False);
    // Scans from the left edge just found rather than from the caret, so both edges belong to the
    // same word.
    const KivTextPosition right = Scan(w, left, KivScanWhiteSpace, KivScanRight, 1, False);
    _KivTextSetSelection(w, left, right, params, num_params ? *num_params : 0);
  });
}

void SelectAll(Widget w, XEvent* e, String* params, Cardinal* num_params) {
  Framed(w, e, [&](TextPart& ctx) {
    // The parameters name the selections to own; a missing count is treated as none.
    _KivTextSetSelection(w, 0, ctx.text_length, params, num_params ? *num_params : 0);
  });
}

template <KivTextSelectionMode mode, KivTextSelectionAction action>
void PointerSelect(Widget w, XEvent* e, String* params, Cardinal* num_params) {
  Framed(w, e, [&](TextPart&) {
    // Noted before the selection is altered, so that the record holds this event's point and not
    // that of an earlier one.
    NoteEventPosition(w, e);
    _KivTextAlterSelection(w, mode, action, params, num_params);
  });
}

void SelectSave(Widget w, XEvent* e, String* params, Cardinal* num_params) {
  Framed(w, e, [&](TextPart&) {
    // No more than 256 names are used; the rest are ignored.
    const Cardinal count = std::min<Cardinal>(num_params ? *num_params : 0, 256);
    std::vector<Atom> atoms;
    for (Cardinal i = 0; i < count; ++i)
      atoms.push_back(XInternAtom(XtDisplay(w), params[i], False));
    _KivTextSaltAwaySelection(w, atoms.data(), static_cast<int>(atoms.size()));
  });
}

// Pastes the first of the named selections or cut buffers that has text;
// the answer arrives after the frame has closed.
void InsertSelection(Widget w, XEvent* e, String* params, Cardinal* num_params) {
  String primary = const_cast<char*>("PRIMARY");
  const Cardinal count = num_params ? *num_params : 0;
  StartAction(w, e);
  const Time time = Ctx(w).time;
  EndAction(w);
  if (w->core.being_destroyed) return;  // by a position callback
  if (count == 0)
    kiv::text::FetchSelection(w, &primary, 1, time);
  else
    kiv::text::FetchSelection(w, params, count, time);
}

// ---------------------------------------------------------------------------
// Display, multiplier, transposition, focus

void RedrawDisplay(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart&) { _KivTextClearAndCenterDisplay(w); });
}

void DisplayCaret(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  TextPart& ctx = Ctx(w);
  const Cardinal count = num_params ? *num_params : 0;
  // With "always" as second parameter, a crossing event that does not carry the focus is ignored.
  if (event && (event->type == EnterNotify || event->type == LeaveNotify) && count >= 2 &&
      std::strcmp(params[1], "always") == 0 && !event->xcrossing.focus)
    return;
  Boolean wanted = True;
  if (count >= 1) {
    XrmValue from{static_cast<unsigned>(std::strlen(params[0]) + 1), params[0]};
    XrmValue to{0, nullptr};
    XtConvert(w, XtRString, &from, XtRBoolean, &to);
    // If the conversion fails there is no address, and the caret is wanted, as it is without
    // parameters.
    if (to.addr) wanted = *reinterpret_cast<Boolean*>(to.addr);
    // No change means no frame: nothing is repainted and the multiplier survives.
    if (wanted == ctx.display_caret) return;
  }
  Framed(w, event, [&](TextPart& c) { c.display_caret = wanted; });
}

// Runs outside a frame, because EndAction would put repeat_count back to 1. Successive calls
// multiply: 4 and then 4 again give 16.
void Multiply(Widget w, XEvent*, String* params, Cardinal* num_params) {
  TextPart& ctx = Ctx(w);
  if (!num_params || *num_params != 1)
    kiv::Error(w, {"badParameters", "multiply", kiv::kErrorClass},
               "Kiv Text Widget: multiply() takes exactly one argument.");
  if (params[0][0] == 'r' || params[0][0] == 'R') {
    Bell(w, 0);
    ctx.repeat_count = 1;
    return;
  }
  // atoi gives 0 for text that is not a number, so that case and a literal 0 share the error
  // below.
  const int factor = std::atoi(params[0]);
  if (factor == 0)
    kiv::Error(w, {"badArgument", "multiply", kiv::kErrorClass}, "%s %s",
               {"Kiv Text Widget: multiply() argument",
                "must be a number greater than zero, or 'Reset'."});
  const long product = static_cast<long>(ctx.repeat_count) * factor;
  // repeat_count is a short, so the clamp has to come before the cast: 20000 times 4 is 80000 and
  // becomes 32767.
  ctx.repeat_count = static_cast<short>(std::clamp<long>(product, -kMaxMultiplier, kMaxMultiplier));
}

// Moves the character before the caret over the next repeat_count characters. In "abcd" with the
// caret at 1, a multiplier of 1 gives "bacd" with the caret at 2, and 3 gives "bcda" with the
// caret at 4.
void TransposeCharacters(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart& ctx) {
    const KivTextPosition ip = ctx.insertion_point;
    const KivTextPosition start = Scan(w, ip, KivScanPositions, KivScanLeft, 1, True);
    const KivTextPosition end = Scan(w, ip, KivScanPositions, KivScanRight, ctx.repeat_count, True);
    // There is no character to move at the start of the text and none to pass at its end.
    if (start == ip || end == ip) {
      Bell(w, 0);
      return;
    }
    char* chars = _KivTextGetText(w, start, end);
    const size_t unit = IsWide(w) ? 2 : 1;
    // The character moved may be a surrogate pair, two units.
    const size_t first =
        static_cast<size_t>(Scan(w, start, KivScanPositions, KivScanRight, 1, True) - start) * unit;
    Text text;
    text.length = end - start;
    // `first` is a number of bytes, as is the length times unit. The part behind the moved
    // character is copied first and the character itself is appended, so the total size stays the
    // same.
    text.bytes.assign(chars + first, static_cast<size_t>(text.length) * unit - first);
    text.bytes.append(chars, first);
    XtFree(chars);
    // A refused edit leaves the insertion point where it was.
    if (Replace(w, start, end, text) == KivEditDone)
      ctx.insertion_point = end;
    else
      Bell(w, 0);
  });
}

void FormParagraph(Widget w, XEvent* e, String*, Cardinal*) {
  Framed(w, e, [&](TextPart&) {
    if (!kiv::text::FormParagraph(w)) Bell(w, 0);
    _KivTextSetScrollBars(w);
  });
}

// Has no frame, so apart from the optional bell it leaves everything as it was, the multiplier
// included.
void NoOp(Widget w, XEvent*, String* params, Cardinal* num_params) {
  if (num_params && *num_params == 1 && (params[0][0] == 'r' || params[0][0] == 'R')) Bell(w, 0);
}

void TextFocusIn(Widget w, XEvent* event, String*, Cardinal*) {
  _KivImSetFocusValues(w, nullptr, 0);
  // With NotifyPointer the focus is only implied by where the pointer is, so has_focus stays as it
  // was; the input method is told in either case. CrossingMovesFocus relies on this difference.
  if (!event || event->xfocus.detail != NotifyPointer) Ctx(w).has_focus = True;
}

void TextFocusOut(Widget w, XEvent* event, String*, Cardinal*) {
  _KivImUnsetFocus(w);
  if (!event || event->xfocus.detail != NotifyPointer) Ctx(w).has_focus = False;
}

// A crossing that carries the keyboard focus (the pointer brings it to a
// widget that has no explicit focus) passes it to the input method.
bool CrossingMovesFocus(Widget w, XEvent* event) {
  // Crossings to or from a child window (NotifyInferior) do not count, and a widget with has_focus
  // set is left to TextFocusIn and TextFocusOut.
  return event && (event->type == EnterNotify || event->type == LeaveNotify) &&
         event->xcrossing.detail != NotifyInferior && event->xcrossing.focus && !Ctx(w).has_focus;
}

void EnterWindow(Widget w, XEvent* event, String*, Cardinal*) {
  if (CrossingMovesFocus(w, event)) _KivImSetFocusValues(w, nullptr, 0);
}

void LeaveWindow(Widget w, XEvent* event, String*, Cardinal*) {
  if (CrossingMovesFocus(w, event)) _KivImUnsetFocus(w);
}

void ReconnectIm(Widget w, XEvent*, String*, Cardinal*) { _KivImReconnect(w); }

// "undo": steps back through the source's history; repeated, further back.
// The insertion point goes to the undone change, which is shown (every
// widget showing the source shows the change); with nothing to undo (or
// undo off), the bell.  "redo" redoes the latest undo the same way.
template <bool redo>
void Undo(Widget w, XEvent* event, String*, Cardinal*) {
  Framed(w, event, [&](TextPart& ctx) {
    KivTextPosition from = 0, to = 0;
    if (!ctx.source || !(redo ? KivTextSourceRedo(ctx.source, &from, &to)
                              : KivTextSourceUndo(ctx.source, &from, &to))) {
      Bell(w, 0);
      return;
    }
    KivTextSetInsertionPoint(w, to);
    _KivTextShowPosition(w);
  });
}

// "scroll-wheel": a notch of the wheel scrolls "wheelLines" lines, or as
// many line heights sideways in a text that scrolls sideways (not past its
// widest line shown).  The insertion point stays.
void ScrollWheel(Widget w, XEvent* event, String*, Cardinal*) {
  const std::optional<kiv::wheel::Notch> notch = kiv::wheel::NotchOf(event);
  if (!notch) return;
  TextPart& ctx = Ctx(w);
  const int lines = std::max(ctx.wheel_lines, 1);
  if (notch->dy != 0) {
    _KivTextPrepareToUpdate(w);
    _KivTextVScroll(w, notch->dy * lines);
    _KivTextExecuteUpdate(w);
    return;
  }
  if (ctx.horizontal_bar == nullptr || ctx.wrap != KivWrapNever || ctx.sink == nullptr) return;
  int pixels = notch->dx * lines * std::max<int>(KivTextSinkMaxHeight(ctx.sink, 1), 1);
  if (pixels > 0) {
    int widest = 0;
    for (int i = 0; i < ctx.line_table.lines; ++i)
      widest = std::max<int>(widest, ctx.line_table.info[i].text_width);
    const int beyond = ctx.margin.left + widest - (w->core.width - ctx.margin.right);
    pixels = std::min(pixels, std::max(beyond, 0));
  }
  if (pixels != 0)
    XtCallCallbacks(ctx.horizontal_bar, XtNscrollProc,
                    reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(pixels)));
}

// "activate": calls "activateCallback" (call data NULL).
void Activate(Widget w, XEvent*, String*, Cardinal*) {
  XtCallCallbackList(w, Ctx(w).activate_callbacks, nullptr);
}

// "newline-or-activate": Return of the modern bindings.  A one-line text
// calls "activateCallback"; any other gets a new line, in place of the
// selection that holds the insertion point.
void NewlineOrActivate(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (kiv::text::IsOneLine(w)) {
    Activate(w, event, params, num_params);
    return;
  }
  Framed(w, event, [&](TextPart& ctx) {
    KivTextPosition start, end;
    if (kiv::text::PendingDelete(w, &start, &end)) DeleteOrKill(w, start, end, False);
    if (!InsertNewLines(w)) return;
    ctx.insertion_point =
        Scan(w, ctx.insertion_point, KivScanPositions, KivScanRight, ctx.repeat_count, True);
    _KivTextSetScrollBars(w);
  });
}

// "toggle-overwrite": typed characters replace the ones under the caret
// (never a newline), or go in before them again.
void ToggleOverwrite(Widget w, XEvent* event, String*, Cardinal*) {
  Framed(w, event, [&](TextPart& ctx) {
    ctx.overwrite_mode = !ctx.overwrite_mode;
    kiv::text::PositionChanged(w);
  });
}

// "set-keyboard-focus": keys typed anywhere in the widget's shell come here.
void SetKeyboardFocus(Widget w, XEvent*, String*, Cardinal*) {
  if (kiv::focus::Take(w)) return;  // the shell's traversal follows
  Widget shell = XtParent(w);
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell) XtSetKeyboardFocus(shell, w);
}

// "keyboard-reset": forgets a pending multiplier and a half-typed compose
// sequence.
void KeyboardReset(Widget w, XEvent*, String*, Cardinal*) {
  Ctx(w).repeat_count = 1;
  composeStatus = XComposeStatus{};
}

// The indentation "indent" inserts: a tab, or with a number N for its
// parameter N spaces; the multiplier repeats it.  Empty for a bad parameter.
Text Indentation(Widget w, String* params, Cardinal count, int repeat) {
  if (count == 0) return Repeated(w, '\t', repeat);
  char* end = nullptr;
  const long spaces = std::strtol(params[0], &end, 10);
  if (count > 1 || end == params[0] || *end != '\0' || spaces <= 0 || spaces > 256) {
    ParameterError(w, params[0]);
    return Text{};
  }
  return Repeated(w, ' ', static_cast<int>(spaces) * repeat);
}

// "indent": indents the insertion point's line, or, when text is selected,
// each line the selection touches that is not empty; the selection then
// covers those lines whole.
void Indent(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Framed(w, event, [&](TextPart& ctx) {
    Text indent = Indentation(w, params, num_params ? *num_params : 0, ctx.repeat_count);
    if (indent.length == 0) return;
    const KivTextPosition left = ctx.selection.left, right = ctx.selection.right;
    const bool selected = left < right;
    std::vector<KivTextPosition> starts;
    for (KivTextPosition line =
             Scan(w, selected ? left : ctx.insertion_point, KivScanEOL, KivScanLeft, 1, False);
         ;) {
      const KivTextPosition end = Scan(w, line, KivScanEOL, KivScanRight, 1, False);
      if (!selected || end > line) starts.push_back(line);
      const KivTextPosition next = Scan(w, end, KivScanPositions, KivScanRight, 1, True);
      if (!selected || next <= end || next >= right) break;
      line = next;
    }
    // From the last line up, so that the places of the others stay.
    KivTextPosition ip = ctx.insertion_point;
    int indented = 0;
    for (auto line = starts.rbegin(); line != starts.rend(); ++line) {
      if (Replace(w, *line, *line, indent) != KivEditDone) {
        Bell(w, 50);
        break;
      }
      ++indented;
      if (*line <= ip) ip += indent.length;
    }
    ctx.insertion_point = ip;
    if (selected && indented > 0)
      _KivTextSetSelection(w, starts.front(), right + indented * indent.length, nullptr, 0);
  });
}

}  // namespace

extern "C" {

// Binds the names used in translations to the functions. Delete and kill variants of a motion
// differ only in the last template argument, and the argument before it says whether the boundary
// is included. The casts are needed because Xt declares the name as a non-const String.
XtActionsRec _KivTextActionsTable[] = {
    {const_cast<char*>("forward-character"), Move<KivScanRight, KivScanPositions, true>},
    {const_cast<char*>("backward-character"), Move<KivScanLeft, KivScanPositions, true>},
    {const_cast<char*>("forward-word"), Move<KivScanRight, KivScanWhiteSpace>},
    {const_cast<char*>("backward-word"), Move<KivScanLeft, KivScanWhiteSpace>},
    {const_cast<char*>("forward-paragraph"), Move<KivScanRight, KivScanParagraph>},
    {const_cast<char*>("backward-paragraph"), Move<KivScanLeft, KivScanParagraph>},
    {const_cast<char*>("beginning-of-line"), Move<KivScanLeft, KivScanEOL>},
    {const_cast<char*>("end-of-line"), Move<KivScanRight, KivScanEOL>},
    {const_cast<char*>("next-line"), NextLine},
    {const_cast<char*>("previous-line"), PreviousLine},
    {const_cast<char*>("next-page"), NextPage},
    {const_cast<char*>("previous-page"), PreviousPage},
    {const_cast<char*>("beginning-of-file"), Move<KivScanLeft, KivScanAll, true>},
    {const_cast<char*>("end-of-file"), Move<KivScanRight, KivScanAll, true>},
    {const_cast<char*>("scroll-one-line-up"), ScrollUp},
    {const_cast<char*>("scroll-one-line-down"), ScrollDown},
    {const_cast<char*>("delete-next-character"),
     Delete<KivScanRight, KivScanPositions, true, false>},
    {const_cast<char*>("delete-previous-character"),
     Delete<KivScanLeft, KivScanPositions, true, false>},
    {const_cast<char*>("delete-next-word"), Delete<KivScanRight, KivScanWhiteSpace, false, false>},
    {const_cast<char*>("delete-previous-word"),
     Delete<KivScanLeft, KivScanWhiteSpace, false, false>},
    {const_cast<char*>("delete-selection"), DeleteSelection},
    {const_cast<char*>("kill-word"), Delete<KivScanRight, KivScanWhiteSpace, false, true>},
    {const_cast<char*>("backward-kill-word"), Delete<KivScanLeft, KivScanWhiteSpace, false, true>},
    {const_cast<char*>("kill-selection"), KillSelection},
    {const_cast<char*>("kill-to-end-of-line"), KillToEndOfLine},
    {const_cast<char*>("kill-to-end-of-paragraph"),
     Delete<KivScanRight, KivScanParagraph, false, true>},
    {const_cast<char*>("newline-and-indent"), NewlineAndIndent},
    {const_cast<char*>("newline-and-backup"), NewlineAndBackup},
    {const_cast<char*>("newline"), Newline},
    {const_cast<char*>("select-word"), SelectWord},
    {const_cast<char*>("select-all"), SelectAll},
    {const_cast<char*>("select-start"), PointerSelect<KivSelectModeSelect, KivSelectActionStart>},
    {const_cast<char*>("select-adjust"), PointerSelect<KivSelectModeSelect, KivSelectActionAdjust>},
    {const_cast<char*>("select-end"), PointerSelect<KivSelectModeSelect, KivSelectActionEnd>},
    {const_cast<char*>("select-save"), SelectSave},
    {const_cast<char*>("extend-start"), PointerSelect<KivSelectModeExtend, KivSelectActionStart>},
    {const_cast<char*>("extend-adjust"), PointerSelect<KivSelectModeExtend, KivSelectActionAdjust>},
    {const_cast<char*>("extend-end"), PointerSelect<KivSelectModeExtend, KivSelectActionEnd>},
    {const_cast<char*>("insert-selection"), InsertSelection},
    {const_cast<char*>("redraw-display"), RedrawDisplay},
    {const_cast<char*>("insert-file"), _KivTextInsertFile},
    {const_cast<char*>("search"), _KivTextSearch},
    {const_cast<char*>("insert-char"), InsertChar},
    {const_cast<char*>("insert-string"), InsertString},
    {const_cast<char*>("focus-in"), TextFocusIn},
    {const_cast<char*>("focus-out"), TextFocusOut},
    {const_cast<char*>("enter-window"), EnterWindow},
    {const_cast<char*>("leave-window"), LeaveWindow},
    {const_cast<char*>("display-caret"), DisplayCaret},
    {const_cast<char*>("multiply"), Multiply},
    {const_cast<char*>("form-paragraph"), FormParagraph},
    {const_cast<char*>("transpose-characters"), TransposeCharacters},
    {const_cast<char*>("no-op"), NoOp},
    {const_cast<char*>("InsertFileAction"), _KivTextInsertFileAction},
    {const_cast<char*>("DoSearchAction"), _KivTextDoSearchAction},
    {const_cast<char*>("DoReplaceAction"), _KivTextDoReplaceAction},
    {const_cast<char*>("SetField"), _KivTextSetField},
    {const_cast<char*>("PopdownSearchAction"), _KivTextPopdownSearchAction},
    {const_cast<char*>("reconnect-im"), ReconnectIm},
};

// Computed from the array, so an added entry is counted without further change; code that sees the
// table only as extern needs this number.
int _KivTextActionsTableCount = XtNumber(_KivTextActionsTable);

}  // extern "C"

// Beyond the exported table: the Text class's own actions, and the bindings
// that come before the default ones.
const XtActionsRec kiv::text::kExtraActions[] = {
    {const_cast<char*>("undo"), Undo<false>},
    {const_cast<char*>("redo"), Undo<true>},
    {const_cast<char*>("scroll-wheel"), ScrollWheel},
    {const_cast<char*>("activate"), Activate},
    {const_cast<char*>("newline-or-activate"), NewlineOrActivate},
    {const_cast<char*>("copy-clipboard"), kiv::text::CopyClipboard},
    {const_cast<char*>("cut-clipboard"), kiv::text::CutClipboard},
    {const_cast<char*>("paste-clipboard"), kiv::text::PasteClipboard},
    {const_cast<char*>("toggle-overwrite"), ToggleOverwrite},
    {const_cast<char*>("set-keyboard-focus"), SetKeyboardFocus},
    {const_cast<char*>("keyboard-reset"), KeyboardReset},
    {const_cast<char*>("indent"), Indent},
};
const Cardinal kiv::text::kExtraActionCount = XtNumber(kiv::text::kExtraActions);
const char kiv::text::kExtraTranslations[] =
    "Ctrl Meta<Key>underscore:\tredo() \n"
    "Ctrl<Key>underscore:\tundo() \n"
    "<Key>Insert:\ttoggle-overwrite() \n"
    ":<Key>KP_Insert:\ttoggle-overwrite() \n";
const char kiv::text::kTrailingTranslations[] = "<BtnDown>:\tscroll-wheel() ";

extern "C" {

// Opens its own frame, so it must not be called from inside another action's body. A kill that
// cannot be saved leaves the selected text in place.
void _KivTextZapSelection(Widget w, XEvent* event, Boolean kill) {
  Framed(w, event, [&](TextPart& ctx) {
    DeleteOrKill(w, ctx.selection.left, ctx.selection.right, kill);
    _KivTextSetScrollBars(w);
  });
}

}  // extern "C"
