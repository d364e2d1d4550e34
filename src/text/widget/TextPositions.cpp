// SPDX-License-Identifier: MIT
// The Text widget's position reports: "positionCallback" with the line and
// column of the insertion point.  The line and column are counted from the
// place last reported, so a report costs the walk from there; a change of
// the text before that place moves it back first, while the characters are
// still there to be counted.
#include <kiv/InputMethod.h>
#include <kiv/TextP.h>
#include <kiv/TextSinkP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "base/CallbackSurvival.h"
#include "text/model/Surrogates.h"
#include "text/widget/TextInternal.h"

namespace {

struct PositionState {
  int holds = 0;           // calls of the library's own under way
  bool due = false;        // the callback is to be called
  bool reporting = false;  // it is being called
  XtIntervalId timer = 0;  // a report made from a zero timeout
  // The line and column of `pos`, whose line starts at `line_start`.
  KivTextPosition pos = 0, line_start = 0;
  int line = 1, column = 0;
};

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }
PositionState& StateOf(Widget w) { return *static_cast<PositionState*>(Ctx(w).positions); }

// The units of from..to with their positions, run by run, until visit
// returns false.
template <typename Visit>
void ForEachUnit(Widget w, KivTextPosition from, KivTextPosition to, Visit visit) {
  Widget source = Ctx(w).source;
  if (!source) return;
  const bool wide = _KivTextFormat(w) == KivFmtWide;
  KivTextPosition pos = from;
  while (pos < to) {
    KivTextBlock block{};
    KivTextSourceRead(source, pos, &block, to - pos);
    if (block.length <= 0 || block.ptr == nullptr) return;
    for (int i = 0; i < block.length; ++i, ++pos) {
      const unsigned unit = wide ? reinterpret_cast<const KivWideChar*>(block.ptr)[i]
                                 : static_cast<unsigned char>(block.ptr[i]);
      if (!visit(pos, unit)) return;
    }
  }
}

struct Units {
  unsigned newline, tab;
  bool wide;
};

Units UnitsOf(Widget w) {
  const bool wide = _KivTextFormat(w) == KivFmtWide;
  return wide ? Units{_Kiv_atowc('\n'), _Kiv_atowc('\t'), true} : Units{'\n', '\t', false};
}

}  // namespace

int kiv::text::ColumnAfterTab(Widget w, int column) {
  if (Widget sink = Ctx(w).sink) {
    const TextSinkPart& part = reinterpret_cast<TextSinkObject>(sink)->text_sink;
    for (int i = 0; i < part.tab_count; ++i)
      if (part.char_tabs[i] > column) return part.char_tabs[i];
  }
  return (column / 8 + 1) * 8;
}

namespace {

// Whether a unit starts a character of its own (the second half of a
// surrogate pair does not).
bool Counts(const Units& units, unsigned unit) {
  return !(units.wide && kiv::IsLowSurrogate(static_cast<KivWideChar>(unit)));
}

KivTextPosition LineStart(Widget w, KivTextPosition pos) {
  Widget source = Ctx(w).source;
  return source ? KivTextSourceScan(source, pos, KivScanEOL, KivScanLeft, 1, False) : 0;
}

int Newlines(Widget w, KivTextPosition from, KivTextPosition to) {
  const Units units = UnitsOf(w);
  int n = 0;
  ForEachUnit(w, from, to, [&](KivTextPosition, unsigned u) {
    n += u == units.newline;
    return true;
  });
  return n;
}

// The characters of from..to when none of them is a tab or newline, else -1.
int PlainCharacters(Widget w, KivTextPosition from, KivTextPosition to) {
  const Units units = UnitsOf(w);
  int n = 0;
  ForEachUnit(w, from, to, [&](KivTextPosition, unsigned u) {
    if (u == units.tab || u == units.newline) {
      n = -1;
      return false;
    }
    n += Counts(units, u);
    return true;
  });
  return n;
}

// Walks the counter forward from its place to pos, a run at a time: the
// newlines are counted, the columns only after the last one.
void WalkTo(Widget w, PositionState& s, KivTextPosition pos) {
  Widget source = Ctx(w).source;
  const Units units = UnitsOf(w);
  auto walk = [&](const auto* run, int length, KivTextPosition at) {
    const auto newline = static_cast<std::remove_pointer_t<decltype(run)>>(units.newline);
    int from = 0;
    if (const auto* last = std::find(std::make_reverse_iterator(run + length),
                                     std::make_reverse_iterator(run), newline)
                               .base();
        last != run) {
      s.line += static_cast<int>(std::count(run, last, newline));
      s.line_start = at + static_cast<KivTextPosition>(last - run);
      s.column = 0;
      from = static_cast<int>(last - run);
    }
    for (int i = from; i < length; ++i) {
      if (run[i] == units.tab)
        s.column = kiv::text::ColumnAfterTab(w, s.column);
      else if (Counts(units, run[i]))
        ++s.column;
    }
  };
  for (KivTextPosition at = s.pos; source && at < pos;) {
    KivTextBlock block{};
    KivTextSourceRead(source, at, &block, pos - at);
    if (block.length <= 0 || block.ptr == nullptr) break;
    if (units.wide)
      walk(reinterpret_cast<const KivWideChar*>(block.ptr), block.length, at);
    else
      walk(reinterpret_cast<const unsigned char*>(block.ptr), block.length, at);
    at += block.length;
  }
  s.pos = pos;
}

// Moves the counter back towards pos, before its place, without reading
// past pos: to pos itself when only plain characters lie between, else to
// the start of pos's line.
void StepBackTo(Widget w, PositionState& s, KivTextPosition pos) {
  if (pos >= s.line_start) {
    const int plain = PlainCharacters(w, pos, s.pos);
    if (plain >= 0) {
      s.column -= plain;
      s.pos = pos;
      return;
    }
  } else {
    const KivTextPosition line_start = LineStart(w, pos);
    s.line -= Newlines(w, line_start, s.line_start);
    s.line_start = line_start;
  }
  s.pos = s.line_start;
  s.column = 0;
}

void ReportLater(XtPointer client, XtIntervalId*) {
  auto w = static_cast<Widget>(client);
  StateOf(w).timer = 0;
  kiv::text::ReportPosition(w);
}

}  // namespace

void kiv::text::CreatePositions(Widget w) { Ctx(w).positions = new PositionState; }

void kiv::text::DestroyPositions(Widget w) {
  auto* state = static_cast<PositionState*>(Ctx(w).positions);
  if (state && state->timer) XtRemoveTimeOut(state->timer);
  delete state;
  Ctx(w).positions = nullptr;
}

void kiv::text::PositionChanged(Widget w) { StateOf(w).due = true; }

void kiv::text::PositionsBeforeChange(Widget w, KivTextPosition start) {
  PositionState& s = StateOf(w);
  if (start >= s.pos) return;
  // Without a callback to count for, the counter starts again at the top.
  if (Ctx(w).position_callbacks == nullptr) return ResetPositions(w);
  StepBackTo(w, s, start);
}

void kiv::text::ResetPositions(Widget w) {
  PositionState& s = StateOf(w);
  s.pos = s.line_start = 0;
  s.line = 1;
  s.column = 0;
}

KivTextPositionInfo kiv::text::PositionInfo(Widget w) {
  TextPart& ctx = Ctx(w);
  PositionState& s = StateOf(w);
  const KivTextPosition insert = std::clamp(ctx.insertion_point, 0, ctx.text_length);
  if (s.pos > ctx.text_length) ResetPositions(w);
  if (insert < s.pos) StepBackTo(w, s, insert);
  WalkTo(w, s, insert);
  return KivTextPositionInfo{s.line, s.column, ctx.insertion_point, ctx.text_length,
                             ctx.overwrite_mode};
}

void kiv::text::ReportPosition(Widget w) {
  PositionState& s = StateOf(w);
  if (!s.due || s.holds > 0) return;
  // A report asked for while the list runs is made when it has returned.
  if (s.reporting) return;
  s.reporting = true;
  while (s.due) {
    s.due = false;
    if (Ctx(w).position_callbacks == nullptr) break;
    KivTextPositionInfo info = PositionInfo(w);
    if (!kiv::CallCallbacksAndSurvive(w, XtNpositionCallback, &info)) return;
  }
  s.reporting = false;
}

void kiv::text::HoldPositionReports(Widget w) { ++StateOf(w).holds; }

void kiv::text::ReleasePositionReports(Widget w, bool later) {
  PositionState& s = StateOf(w);
  if (s.holds > 0) --s.holds;
  if (s.holds > 0 || !s.due) return;
  if (!later) return ReportPosition(w);
  if (!s.timer && Ctx(w).position_callbacks != nullptr)
    s.timer = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 0, ReportLater, w);
}
