// SPDX-License-Identifier: MIT
// Filling: "form-paragraph" joins the lines of the paragraph around the
// insertion point and breaks them again where the sink says a line between
// the margins is full; auto-fill breaks the line being typed when the last
// character made it too long.  With columns ("leftColumn" below
// "rightColumn") both fill between the columns instead, counting
// characters, and lay the lines out by "justifyMode".
#include <kiv/InputMethod.h>
#include <kiv/TextP.h>
#include <kiv/TextSink.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "text/editing/Editing.h"
#include "text/model/Surrogates.h"
#include "text/widget/TextInternal.h"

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

// ---------------------------------------------------------------------------
// Filling between columns.  The text is handled as a string of character
// codes; a column is one character (a surrogate pair is one).

using Codes = std::vector<unsigned>;

bool HasColumns(Widget w) {
  return Ctx(w).left_column >= 0 && Ctx(w).right_column > Ctx(w).left_column;
}

bool IsBlank(unsigned c) { return c < 128 && std::isspace(static_cast<int>(c)); }

Codes CodesOf(Widget w, KivTextPosition start, KivTextPosition end) {
  const Chars chars(w, start, end);
  Codes codes(static_cast<size_t>(chars.Length()));
  for (int i = 0; i < chars.Length(); ++i) codes[i] = chars.At(i);
  return codes;
}

unsigned Code(Widget w, char c) {
  return IsWide(w) ? _Kiv_atowc(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c);
}

// The columns of a run of codes (a word: no tabs, no newlines).
int Width(Widget w, const Codes& codes) {
  if (!IsWide(w)) return static_cast<int>(codes.size());
  return static_cast<int>(std::count_if(codes.begin(), codes.end(), [](unsigned c) {
    return !kiv::IsLowSurrogate(static_cast<KivWideChar>(c));
  }));
}

// A paragraph as words; `gap[i]` is the white space after word i, as one
// space or, after a word that ends a sentence at a line break (or before
// two blanks), two.
struct Words {
  std::vector<Codes> words;
  std::vector<int> gaps;
};

Words SplitWords(const Codes& text, unsigned newline) {
  Words out;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  while (i < text.size()) {
    Codes word;
    while (i < text.size() && !IsBlank(text[i])) word.push_back(text[i++]);
    size_t blanks = 0;
    bool line_break = false;
    for (; i < text.size() && IsBlank(text[i]); ++i, ++blanks) line_break |= text[i] == newline;
    const bool sentence = !word.empty() && word.back() == '.';
    out.gaps.push_back(sentence && (line_break || blanks >= 2) ? 2 : 1);
    out.words.push_back(std::move(word));
  }
  return out;
}

// One line of words [first, last) laid out between the columns.
void LayOut(Widget w, const Words& words, size_t first, size_t last, bool last_line, Codes* out) {
  const TextPart& ctx = Ctx(w);
  const int width = ctx.right_column - ctx.left_column;
  int used = 0;
  for (size_t i = first; i < last; ++i)
    used += Width(w, words.words[i]) + (i + 1 < last ? words.gaps[i] : 0);
  int pad = 0;
  std::vector<int> gaps(words.gaps.begin() + static_cast<long>(first),
                        words.gaps.begin() + static_cast<long>(last));
  const int spare = std::max(width - used, 0);
  switch (ctx.justify_mode) {
    case KivJustifyRight: pad = spare; break;
    case KivJustifyCenter: pad = spare / 2; break;
    case KivJustifyFull:
      if (!last_line && last - first > 1) {
        const int n = static_cast<int>(last - first - 1);
        for (int g = 0; g < n; ++g) gaps[g] += spare / n + (g < spare % n ? 1 : 0);
      }
      break;
    default: break;
  }
  out->insert(out->end(), static_cast<size_t>(ctx.left_column + pad), Code(w, ' '));
  for (size_t i = first; i < last; ++i) {
    out->insert(out->end(), words.words[i].begin(), words.words[i].end());
    if (i + 1 < last) out->insert(out->end(), static_cast<size_t>(gaps[i - first]), Code(w, ' '));
  }
}

// The paragraph's words filled into lines.
Codes Fill(Widget w, const Words& words) {
  const TextPart& ctx = Ctx(w);
  const int width = ctx.right_column - ctx.left_column;
  Codes out;
  size_t first = 0;
  while (first < words.words.size()) {
    size_t last = first + 1;
    int used = Width(w, words.words[first]);
    while (last < words.words.size() &&
           used + words.gaps[last - 1] + Width(w, words.words[last]) <= width) {
      used += words.gaps[last - 1] + Width(w, words.words[last]);
      ++last;
    }
    if (!out.empty()) out.push_back(Code(w, '\n'));
    LayOut(w, words, first, last, last == words.words.size(), &out);
    first = last;
  }
  return out;
}

int ReplaceCodes(Widget w, KivTextPosition start, KivTextPosition end, const Codes& codes) {
  std::string bytes;
  std::basic_string<KivWideChar> units;
  for (unsigned c : codes) {
    if (IsWide(w))
      units.push_back(static_cast<KivWideChar>(c));
    else
      bytes.push_back(static_cast<char>(c));
  }
  KivTextBlock block{0, static_cast<int>(codes.size()),
                     IsWide(w) ? reinterpret_cast<char*>(units.data()) : bytes.data(),
                     IsWide(w) ? KivFmtWide : KivFmt8Bit};
  return _KivTextReplace(w, start, end, &block);
}

// Where a position among `before` (counted from its start) lands in
// `after`: before the same non-blank character, or after it when only
// blanks follow the position.
KivTextPosition SamePlace(const Codes& before, KivTextPosition at, const Codes& after) {
  const auto size = static_cast<KivTextPosition>(before.size());
  int marks = 0;
  for (KivTextPosition i = 0; i < at && i < size; ++i) marks += !IsBlank(before[i]);
  const bool before_mark = at < size && !IsBlank(before[at]);
  if (marks == 0 && !before_mark) return 0;
  for (KivTextPosition i = 0; i < static_cast<KivTextPosition>(after.size()); ++i) {
    if (IsBlank(after[i])) continue;
    if (marks == 0) return i;
    if (--marks == 0 && !before_mark) return i + 1;
  }
  return static_cast<KivTextPosition>(after.size());
}

// The paragraphs of a region filled one by one; the blank lines between
// them stay as they are.
Codes FillRegion(Widget w, const Codes& text) {
  const unsigned newline = Code(w, '\n');
  Codes out;
  size_t start = 0, i = 0;
  auto fill_to = [&](size_t end) {
    const Codes filled = Fill(w, SplitWords(Codes(text.begin() + static_cast<long>(start),
                                                  text.begin() + static_cast<long>(end)),
                                            newline));
    out.insert(out.end(), filled.begin(), filled.end());
  };
  while (i < text.size()) {
    if (!IsBlank(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    int newlines = 0;
    for (; j < text.size() && IsBlank(text[j]); ++j) newlines += text[j] == newline;
    if (newlines >= 2) {
      fill_to(i);
      out.insert(out.end(), text.begin() + static_cast<long>(i),
                 text.begin() + static_cast<long>(j));
      start = j;
    }
    i = j;
  }
  fill_to(text.size());
  return out;
}

// "form-paragraph" between columns: the paragraph is replaced by its words
// filled anew, in one edit.
int FormParagraphInColumns(Widget w, KivTextPosition from, KivTextPosition to) {
  if (from >= to) return KivEditDone;
  TextPart& ctx = Ctx(w);
  const Codes before = CodesOf(w, from, to);
  const Codes after = FillRegion(w, before);
  if (after == before) return KivEditDone;
  const KivTextPosition ip = ctx.insertion_point;
  if (ReplaceCodes(w, from, to, after) != KivEditDone) return kReplaceError;
  const auto length = static_cast<KivTextPosition>(after.size());
  if (ip > to)
    ctx.insertion_point = ip + length - (to - from);
  else if (ip >= from)
    ctx.insertion_point = from + SamePlace(before, ip - from, after);
  return KivEditDone;
}

// Auto-fill between columns: once the insertion point has passed the right
// column, the line breaks at the last white space that leaves what comes
// before it within the columns; that part is laid out by the justify mode
// and the rest starts a new line at the left column.
void AutoFillInColumns(Widget w) {
  TextPart& ctx = Ctx(w);
  const KivTextPosition ip = ctx.insertion_point;
  const KivTextPosition line_start = Scan(w, ip, KivScanEOL, KivScanLeft, 1, False);
  const Codes line = CodesOf(w, line_start, ip);
  const unsigned tab = Code(w, '\t');
  // Columns are those the line takes once its indentation is the left
  // column's.  The last break that fits, after a word.
  const int room = ctx.right_column - ctx.left_column;
  int column = 0, indent = -1;
  long break_at = -1;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned c = line[i];
    if (indent < 0 && !IsBlank(c)) indent = column;
    if (IsBlank(c) && indent >= 0 && !IsBlank(line[i - 1]) && column - indent <= room)
      break_at = static_cast<long>(i);
    if (c == tab)
      column = kiv::text::ColumnAfterTab(w, column);
    else if (!(IsWide(w) && kiv::IsLowSurrogate(static_cast<KivWideChar>(c))))
      ++column;
  }
  if (indent < 0 || column - indent <= room || break_at < 0) return;
  size_t run_end = static_cast<size_t>(break_at);
  while (run_end < line.size() && IsBlank(line[run_end])) ++run_end;
  const Words words = SplitWords(Codes(line.begin(), line.begin() + break_at), Code(w, '\n'));
  Codes text;
  LayOut(w, words, 0, words.words.size(), false, &text);
  text.push_back(Code(w, '\n'));
  text.insert(text.end(), static_cast<size_t>(ctx.left_column), Code(w, ' '));
  const KivTextPosition end = line_start + static_cast<KivTextPosition>(run_end);
  if (ReplaceCodes(w, line_start, end, text) != KivEditDone) {
    XBell(XtDisplay(w), 0);
    return;
  }
  ctx.insertion_point = ip + static_cast<KivTextPosition>(text.size()) - (end - line_start);
}

}  // namespace

bool kiv::text::FormParagraph(Widget w) {
  const KivTextPosition from =
      Scan(w, Ctx(w).insertion_point, KivScanParagraph, KivScanLeft, 1, False);
  const KivTextPosition to = Scan(w, from, KivScanParagraph, KivScanRight, 1, False);
  if (HasColumns(w)) {
    const int result = FormParagraphInColumns(w, from, to);
    _KivTextBuildLineTable(w, Ctx(w).line_table.top, True);
    return result != kReplaceError;
  }
  return FormRegion(w, from, to) != kReplaceError;
}

void kiv::text::AutoFill(Widget w) {
  TextPart& ctx = Ctx(w);
  if (!ctx.auto_fill || ctx.repeat_count != 1 || !ctx.sink) return;
  if (HasColumns(w)) return AutoFillInColumns(w);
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
