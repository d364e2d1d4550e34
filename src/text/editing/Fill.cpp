// SPDX-License-Identifier: MIT
// Filling: "form-paragraph" joins the lines of the paragraph around the
// insertion point and breaks them again where the sink says a line between
// the margins is full; auto-fill breaks the line being typed when the last
// character made it too long.
#include <kiv/InputMethod.h>
#include <kiv/TextP.h>
#include <kiv/TextSink.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "text/editing/Editing.h"

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

bool IsWide(Widget w) { return _KivTextFormat(w) == KivFmtWide; }

KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type, KivTextScanDirection dir,
                     int count, Boolean include) {
  Widget src = Ctx(w).source;
  return src ? KivTextSourceScan(src, pos, type, dir, count, include) : pos;
}

// `count` copies of the single-byte character c, as a block of the widget's format.
class Fixed {
 public:
  Fixed(Widget w, char c, int count) : wide_(IsWide(w)) {
    if (wide_) {
      const KivWideChar unit = _Kiv_atowc(static_cast<unsigned char>(c));
      units_.assign(static_cast<size_t>(count), unit);
    } else {
      bytes_.assign(static_cast<size_t>(count), c);
    }
    block_ = KivTextBlock{0, count, wide_ ? reinterpret_cast<char*>(units_.data()) : bytes_.data(),
                          wide_ ? KivFmtWide : KivFmt8Bit};
  }
  KivTextBlock* Block() { return &block_; }

 private:
  bool wide_;
  std::string bytes_;
  std::basic_string<KivWideChar> units_;
  KivTextBlock block_;
};

// The characters of start..end, read as codes of the widget's format.
class Chars {
 public:
  Chars(Widget w, KivTextPosition start, KivTextPosition end)
      : wide_(IsWide(w)), text_(_KivTextGetText(w, start, end)), length_(end - start) {}
  ~Chars() { XtFree(text_); }
  Chars(const Chars&) = delete;
  Chars& operator=(const Chars&) = delete;
  int Length() const { return length_; }
  unsigned At(int i) const {
    return wide_ ? reinterpret_cast<const KivWideChar*>(text_)[i]
                 : static_cast<unsigned char>(text_[i]);
  }
  // White space as C's isspace sees it; wide characters only below 128.
  bool IsSpace(int i) const {
    const unsigned c = At(i);
    return c < 128 && std::isspace(static_cast<int>(c));
  }

 private:
  bool wide_;
  char* text_;
  int length_;
};

constexpr int kReplaceError = -1;

// Turns every line break of the paragraphs in from..to, with the white space
// around it, into one space (two after a period).  The new end, or the
// replace error.
int JoinLines(Widget w, KivTextPosition from, KivTextPosition to) {
  KivTextPosition start = from, paragraph_end = from, next_paragraph = from;
  bool stalled = false;
  for (;;) {
    KivTextPosition end = Scan(w, start, KivScanEOL, KivScanRight, 1, False);
    KivTextPosition t = Scan(w, end, KivScanWhiteSpace, KivScanLeft, 1, False);
    t = Scan(w, t, KivScanWhiteSpace, KivScanRight, 1, False);
    if (t > start) end = t;
    if (end >= to) return to;
    if (end >= paragraph_end) {
      // On to the next paragraph; one that does not move on is the last.
      const KivTextPosition before = start;
      start = next_paragraph;
      paragraph_end = Scan(w, start, KivScanParagraph, KivScanRight, 1, False);
      next_paragraph = Scan(w, start, KivScanParagraph, KivScanRight, 1, True);
      if (start == before && stalled) return to;
      stalled = start == before;
      continue;
    }
    stalled = false;
    const KivTextPosition period = Scan(w, end, KivScanPositions, KivScanLeft, 1, True);
    const KivTextPosition next = Scan(w, end, KivScanWhiteSpace, KivScanRight, 1, False);
    const Chars chars(w, period, next);
    const int gap = period < end && chars.Length() > 0 && chars.At(0) == '.' ? 2 : 1;
    int i = 1;
    while (i < chars.Length() && chars.IsSpace(i) && period + i < to) ++i;
    to -= i - gap - 1;
    Fixed spaces(w, ' ', gap);
    if (_KivTextReplace(w, end, period + i, spaces.Block()) != KivEditDone) return kReplaceError;
    start = period + gap;
  }
}

// The end of the white-space run (or, with `space` false, of the word) that
// starts at pos, read in chunks so that a long word costs no more than its length.
KivTextPosition RunEnd(Widget w, KivTextPosition pos, KivTextPosition to, bool space) {
  constexpr KivTextPosition kChunk = 4096;
  while (pos < to) {
    const Chars chars(w, pos, std::min(to, pos + kChunk));
    int i = 0;
    while (i < chars.Length() && chars.IsSpace(i) == space) ++i;
    pos += i;
    if (i < chars.Length()) break;
  }
  return pos;
}

// The start of the white-space run that ends at pos, never before start.
KivTextPosition SpaceRunStart(Widget w, KivTextPosition pos, KivTextPosition start) {
  const Chars chars(w, start, pos);
  while (pos > start && chars.IsSpace(pos - 1 - start)) --pos;
  return pos;
}

// Breaks from..to into lines that fit between the margins: the white-space
// run at each break becomes one newline.
void BreakLines(Widget w, KivTextPosition from, KivTextPosition to) {
  TextPart& ctx = Ctx(w);
  const int width =
      std::max(reinterpret_cast<TextWidget>(w)->core.width - ctx.margin.left - ctx.margin.right, 0);
  KivTextPosition start = from;
  while (start < to) {
    KivTextPosition eol = start;
    int used = 0, height = 0;
    KivTextSinkFindPosition(ctx.sink, start, ctx.margin.left, width, True, &eol, &used, &height);
    if (eol >= to) return;
    // The last character that fits; every line keeps at least one.
    eol = std::max(eol - 1, start + 1);
    KivTextPosition run_start = SpaceRunStart(w, eol, start);
    KivTextPosition run_end = RunEnd(w, eol, to, true);
    if (run_end == eol || run_start == start) {
      // The break falls inside a word wider than the line, or no word comes
      // before it: the next word keeps its own line and the break moves to
      // the white space after it.  A run of blanks alone is left as it is.
      run_start = RunEnd(w, RunEnd(w, eol, to, true), to, false);
      if (run_start >= to) return;
      run_end = RunEnd(w, run_start, to, true);
    }
    Fixed newline(w, '\n', 1);
    if (_KivTextReplace(w, run_start, run_end, newline.Block()) != KivEditDone) return;
    to -= run_end - run_start - 1;
    start = run_start + 1;
  }
}

int FormRegion(Widget w, KivTextPosition from, KivTextPosition to) {
  if (from >= to) return KivEditDone;
  const int end = JoinLines(w, from, to);
  if (end == kReplaceError) return kReplaceError;
  const KivTextPosition text_end = Scan(w, 0, KivScanAll, KivScanRight, 1, True);
  BreakLines(w, from, std::min<KivTextPosition>(end, text_end));
  _KivTextBuildLineTable(w, Ctx(w).line_table.top, True);
  return KivEditDone;
}

}  // namespace

bool kiv::text::FormParagraph(Widget w) {
  const KivTextPosition from =
      Scan(w, Ctx(w).insertion_point, KivScanParagraph, KivScanLeft, 1, False);
  const KivTextPosition to = Scan(w, from, KivScanParagraph, KivScanRight, 1, False);
  return FormRegion(w, from, to) != kReplaceError;
}

void kiv::text::AutoFill(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!ctx.auto_fill || ctx.repeat_count != 1 || !ctx.sink) return;
  const KivTextLineTable& table = ctx.line_table;
  int line = table.lines - 1;
  for (int i = 0; i < table.lines; ++i) {
    if (table.info[i].position >= ctx.insertion_point) {
      line = i - 1;
      break;
    }
  }
  line = std::max(line, 0);
  const int width = std::max(
      reinterpret_cast<TextWidget>(w)->core.width - (ctx.margin.left + ctx.margin.right), 0);
  KivTextPosition brk = 0;
  int used = 0, height = 0;
  KivTextSinkFindPosition(ctx.sink, table.info[line].position, ctx.margin.left, width, True, &brk,
                          &used, &height);
  if (brk >= ctx.insertion_point || brk <= table.info[line].position) return;
  // Only white space is replaced: a line without one keeps its word whole.
  const Chars before(w, brk - 1, brk);
  if (!before.IsSpace(0)) return;
  Fixed newline(w, '\n', 1);
  if (_KivTextReplace(w, brk - 1, brk, newline.Block()) != KivEditDone) XBell(XtDisplay(w), 0);
}
