// SPDX-License-Identifier: MIT
// Widths along a line: the pixels from a line's start to a position, as the
// sink's find_distance measures them.  A few widths on one line are kept, and
// the next one is measured on from the nearest kept position before it
// instead of from the line's start: typing at the end of a long line then
// measures what was typed, not the whole line.  An edit forgets the widths
// past its start; laying the table out or repainting everything forgets all.
#include <kiv/AsciiSinkP.h>
#include <kiv/MultiSinkP.h>
#include <kiv/TextP.h>

#include <array>

#include "text/widget/TextInternal.h"

struct _KivTextMeasures {
  struct Mark {
    KivTextPosition pos;
    int width;
    unsigned long used;  // when it last served, for replacing the stalest
  };
  KivTextPosition line_start = -1;
  std::array<Mark, 4> marks{};
  int count = 0;
  unsigned long clock = 0;
};

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

_KivTextMeasures& MeasuresOf(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!ctx.measures) ctx.measures = new _KivTextMeasures;
  return *ctx.measures;
}

void Keep(_KivTextMeasures& m, KivTextPosition pos, int width) {
  _KivTextMeasures::Mark* slot = nullptr;
  for (int i = 0; i < m.count; ++i)
    if (m.marks[i].pos == pos) slot = &m.marks[i];
  if (!slot && m.count < static_cast<int>(m.marks.size())) slot = &m.marks[m.count++];
  if (!slot) {
    slot = &m.marks[0];
    for (auto& mark : m.marks)
      if (mark.used < slot->used) slot = &mark;
  }
  *slot = {pos, width, ++m.clock};
}

// Whether the sink measures character by character from any position, with
// only a tab's width depending on where it starts, as this library's sinks
// do.  Another sink is measured from the line's start, as it expects.
bool MeasuresEachCharacter(Widget sink) {
  const auto find =
      reinterpret_cast<TextSinkObjectClass>(XtClass(sink))->text_sink_class.find_distance;
  return find == asciiSinkClassRec.text_sink_class.find_distance ||
         find == multiSinkClassRec.text_sink_class.find_distance;
}

// The sink's width of from..to with the line's x at `from` being x.
int Measure(Widget w, KivTextPosition from, int x, KivTextPosition to, KivTextPosition* reached) {
  int width = 0, height = 0;
  KivTextSinkFindDistance(Ctx(w).sink, from, Ctx(w).margin.left + x, to, &width, reached, &height);
  return width;
}

}  // namespace

int kiv::text::WidthTo(Widget w, KivTextPosition line_start, KivTextPosition pos) {
  const TextPart& ctx = Ctx(w);
  if (!ctx.sink || !ctx.source || pos <= line_start) return 0;
  KivTextPosition reached = pos;
  if (!MeasuresEachCharacter(ctx.sink)) return Measure(w, line_start, 0, pos, &reached);
  _KivTextMeasures& m = MeasuresOf(w);
  if (m.line_start != line_start) {
    m.line_start = line_start;
    m.count = 0;
  }
  // The kept positions nearest before and after pos.
  _KivTextMeasures::Mark *before = nullptr, *after = nullptr;
  for (int i = 0; i < m.count; ++i) {
    _KivTextMeasures::Mark& mark = m.marks[i];
    if (mark.pos <= pos && (!before || mark.pos > before->pos)) before = &mark;
    if (mark.pos > pos && (!after || mark.pos < after->pos)) after = &mark;
  }
  const KivTextPosition from = before ? before->pos : line_start;
  int width = before ? before->width : 0;
  if (before) before->used = ++m.clock;
  if (from == pos) return width;
  if (after && after->pos - pos < pos - from && !kiv::text::SourceHolds(w, pos, after->pos, '\t')) {
    // Back from the position after: without a tab between, the characters
    // are as wide wherever they start.
    after->used = ++m.clock;
    width = after->width - Measure(w, pos, 0, after->pos, &reached);
    reached = pos;
  } else {
    // On from the position before, at the x the line reaches there, so
    // that tabs stop where they do from the line's start.
    width += Measure(w, from, width, pos, &reached);
  }
  // The walk may stop elsewhere (at a newline, or past a pair of units):
  // what is kept is where it stopped.
  Keep(m, reached, width);
  return width;
}

void kiv::text::ForgetWidthsAfter(Widget w, KivTextPosition pos) {
  _KivTextMeasures* m = Ctx(w).measures;
  if (!m) return;
  if (m->line_start > pos) {
    m->count = 0;
    return;
  }
  int kept = 0;
  for (int i = 0; i < m->count; ++i)
    if (m->marks[i].pos <= pos) m->marks[kept++] = m->marks[i];
  m->count = kept;
}

void kiv::text::ForgetWidths(Widget w) {
  if (_KivTextMeasures* m = Ctx(w).measures) m->count = 0;
}

void kiv::text::FreeMeasures(Widget w) {
  delete Ctx(w).measures;
  Ctx(w).measures = nullptr;
}
