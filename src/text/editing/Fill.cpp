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

// Breaks from..to into lines that fit between the margins, at white space.
void BreakLines(Widget w, KivTextPosition from, KivTextPosition to) {
  TextPart& ctx = Ctx(w);
  const int width = std::max(reinterpret_cast<TextWidget>(w)->core.width - ctx.margin.left - ctx.margin.right, 0);
  KivTextPosition start = from;
  while (start < to) {
    KivTextPosition eol = start;
    int used = 0, height = 0;
    KivTextSinkFindPosition(ctx.sink, start, ctx.margin.left, width, True, &eol, &used, &height);
    if (eol >= to) return;
    // Every line keeps at least one character, however narrow the widget.
    eol = std::max(Scan(w, eol, KivScanPositions, KivScanLeft, 1, True), start + 1);
    KivTextPosition space = Scan(w, eol, KivScanWhiteSpace, KivScanRight, 1, True);
    if (eol >= space) return;
    int spaces = 0;
    {
      const Chars chars(w, eol, space);
      while (spaces < chars.Length() && chars.IsSpace(spaces)) ++spaces;
      if (spaces == 0) {
        // The break falls inside a word wider than the line: the word keeps
        // its own line and the break moves to the white space after it.
        int word = 0;
        while (word < chars.Length() && !chars.IsSpace(word)) ++word;
        if (word == chars.Length()) return;
        eol += word;
        while (word + spaces < chars.Length() && chars.IsSpace(word + spaces)) ++spaces;
        if (eol >= to) return;
      }
    }
    spaces = std::min<KivTextPosition>(spaces, to - eol);
    Fixed newline(w, '\n', 1);
    if (_KivTextReplace(w, eol, eol + spaces, newline.Block()) != KivEditDone) return;
    to -= spaces - 1;
    start = eol + 1;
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
  const int width = std::max(reinterpret_cast<TextWidget>(w)->core.width - (ctx.margin.left + ctx.margin.right), 0);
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
