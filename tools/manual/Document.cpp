// SPDX-License-Identifier: MIT
#include "Document.h"

#include <cctype>
#include <cstddef>

namespace manual {

// The five factories set kind together with the member that the writers read for that kind; the
// rest keeps its defaults. Paragraph text is inline text, so both writers pass it through
// ParseInline before printing.
Block Block::Paragraph(std::string text) {
  Block b;
  b.kind = Kind::Paragraph;
  b.text = std::move(text);
  return b;
}

// Shares the text member with Paragraph, but the writers do not parse it as inline text: stars and
// backquotes in it have no meaning, and its tabs become spaces through ExpandTabs.
Block Block::Code(std::string text) {
  Block b;
  b.kind = Kind::Code;
  b.text = std::move(text);
  return b;
}

Block Block::List(std::vector<std::string> items) {
  Block b;
  b.kind = Kind::List;
  b.items = std::move(items);
  return b;
}

Block Block::Of(Table table) {
  Block b;
  b.kind = Kind::Table;
  b.table = std::move(table);
  return b;
}

// long_terms stays false here; a caller that wants every term on a line of its own sets it on the
// returned block, as AddDeclarations in Pages.cpp does.
Block Block::Of(std::vector<Definition> definitions) {
  Block b;
  b.kind = Kind::Definitions;
  b.definitions = std::move(definitions);
  return b;
}

namespace {

// MarkdownEscape puts a backslash before these. Escaped() uses the same function to make inline
// text, so the backslash, the backquote and the star, which ParseInline gives a meaning, must stay
// in the set, or plain data would turn into spans.
constexpr std::string_view kMarkdownSpecials = "\\`*_[]<>|";
// Definitions whose term is longer stand on a line of their own.
constexpr std::size_t kLongTerm = 30;

// One run of inline text.
struct Span {
  // Text and Reference spans come out of AppendText; ParseInline makes the other kinds itself, so
  // a Name(N) inside a code span or an emphasis stays as written and gets no link.
  enum class Kind { Text, Code, Emphasis, Strong, Reference };
  Kind kind;
  std::string text;    // the name, for a reference
  std::string volume;  // a reference's section
};

// The cast matters: isalnum is undefined for a negative char, which a byte of a UTF-8 sequence can
// be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits plain text further at page references: Name(N) with N a digit.
void AppendText(std::vector<Span>& spans, const std::string& text) {
  // Everything before start is already in spans. For "see KivLabel(3)." the parenthesis is at 12
  // and the name starts at 4: the spans are the text "see ", the reference KivLabel with volume 3,
  // and, with start at 15, the text ".".
  std::size_t start = 0;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '(' || !std::isdigit(static_cast<unsigned char>(text[i + 1])) ||
        text[i + 2] != ')')
      continue;
    // The walk back stops at start, so a name cannot take in characters of a reference already
    // made.
    std::size_t name_start = i;
    while (name_start > start && IsNameChar(text[name_start - 1])) --name_start;
    // A parenthesis with no name before it, or a name that starts with a digit or an underscore,
    // leaves the text as it is.
    if (name_start == i || !std::isalpha(static_cast<unsigned char>(text[name_start]))) continue;
    if (i + 3 < text.size() && IsNameChar(text[i + 3])) continue;
    if (name_start > start)
      spans.push_back({Span::Kind::Text, text.substr(start, name_start - start), {}});
    spans.push_back(
        {Span::Kind::Reference, text.substr(name_start, i - name_start), text.substr(i + 1, 1)});
    start = i + 3;
    // Together with the loop's own increment this moves i past the closing parenthesis.
    i += 2;
  }
  if (start < text.size()) spans.push_back({Span::Kind::Text, text.substr(start), {}});
}

// Plain characters gather in text until a marked span starts or the input ends; flush then hands
// them to AppendText. An escaped character goes into text without its backslash, which is how a
// string made by Escaped() comes back as the data it was made from.
std::vector<Span> ParseInline(std::string_view in) {
  std::vector<Span> spans;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) AppendText(spans, text);
    text.clear();
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // A backslash at the very end has nothing to take and is kept as itself by the last branch.
    if (c == '\\' && i + 1 < in.size()) {
      text += in[++i];
    } else if (c == '`') {
      std::size_t fence = 1;
      while (i + fence < in.size() && in[i + fence] == '`') ++fence;
      const std::string marker(fence, '`');
      const std::size_t end = in.find(marker, i + fence);
      // With no closing run the backquotes are ordinary text. All of them are taken at once, so
      // that the rest of the run is not tried as a shorter opening fence.
      if (end == std::string_view::npos) {
        text += in.substr(i, fence);
        i += fence - 1;
        continue;
      }
      flush();
      std::string code(in.substr(i + fence, end - i - fence));
      // One space at each end belongs to a longer fence, not to the code: two backquotes around "
      // a`b " give "a`b". With a single backquote the spaces are kept.
      if (fence > 1 && code.size() >= 2 && code.front() == ' ' && code.back() == ' ')
        code = code.substr(1, code.size() - 2);
      spans.push_back({Span::Kind::Code, code, {}});
      // Stops on the last character of the closing fence; the loop's increment then leaves it.
      i = end + fence - 1;
    } else if (c == '*') {
      const bool strong = i + 1 < in.size() && in[i + 1] == '*';
      const std::string marker = strong ? "**" : "*";
      const std::size_t end = in.find(marker, i + marker.size());
      // A star that nothing closes, or that closes at once, is shown as itself. One character is
      // taken even when the marker was two, so the second star gets its own turn.
      if (end == std::string_view::npos || end == i + marker.size()) {
        text += c;
        continue;
      }
      flush();
      std::string inner;
      for (std::size_t j = i + marker.size(); j < end; ++j) {
        // Drops the backslash and keeps the character after it, as the main loop does for plain
        // text; the bound keeps j inside the emphasis.
        if (in[j] == '\\' && j + 1 < end) ++j;
        inner += in[j];
      }
      spans.push_back({strong ? Span::Kind::Strong : Span::Kind::Emphasis, inner, {}});
      i = end + marker.size() - 1;
    } else {
      text += c;
    }
  }
  flush();
  return spans;
}

// ---------------------------------------------------------------------------
// Markdown

std::string MarkdownEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (kMarkdownSpecials.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// The fence is one backquote longer than the longest run inside, so no run in the code can close
// it: code with two backquotes in a row gets a fence of three.
std::string MarkdownCode(std::string_view code) {
  std::size_t longest = 0, run = 0;
  for (char c : code) {
    run = c == '`' ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  const std::string fence(longest + 1, '`');
  // The padding keeps a backquote at the edge of the code from joining the fence. Empty code needs
  // it as well, since the two fences would otherwise touch and read as one longer fence.
  const bool pad = longest > 0 || code.empty() || code.front() == ' ' || code.back() == ' ';
  return fence + (pad ? " " : "") + std::string(code) + (pad ? " " : "") + fence;
}

// Parses inline text and writes every span again with fresh escapes, so the result depends on the
// spans and not on how the input spelled them.
std::string MarkdownOf(std::string_view in, const std::set<std::string>& pages) {
  std::string out;
  for (const Span& span : ParseInline(in)) {
    switch (span.kind) {
      case Span::Kind::Text: out += MarkdownEscape(span.text); break;
      case Span::Kind::Code: out += MarkdownCode(span.text); break;
      case Span::Kind::Emphasis: out += "*" + MarkdownEscape(span.text) + "*"; break;
      case Span::Kind::Strong: out += "**" + MarkdownEscape(span.text) + "**"; break;
      case Span::Kind::Reference: {
        const std::string shown = MarkdownEscape(span.text) + "(" + span.volume + ")";
        const std::string stem = span.text + "." + span.volume;
        // KivLabel(3) becomes a link to KivLabel.3.md when pages holds "KivLabel.3"; without such
        // a page it stays plain text, so no link points nowhere.
        out += pages.count(stem) ? "[" + shown + "](" + stem + ".md)" : shown;
        break;
      }
    }
  }
  return out;
}

// Whether a Markdown line may start with this word without becoming a
// heading, a list item, a quotation or a table row.
bool SafeLineStart(std::string_view word) {
  if (word.empty()) return false;
  if (std::string_view("#>-+*|=").find(word[0]) != std::string_view::npos) return false;
  // A number followed by a dot or a parenthesis, as "12." or "3)", would start an ordered list;
  // "12" alone or "3rd" may start a line.
  std::size_t digits = 0;
  while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
  return !(digits > 0 && digits < word.size() && (word[digits] == '.' || word[digits] == ')'));
}

// Fills Markdown text to 100 columns; `indent` starts the lines after the
// first.  A break never falls inside a code span.
std::string Fill(const std::string& text, const std::string& first, const std::string& indent) {
  constexpr std::size_t kWidth = 100;
  std::vector<std::string> words;
  std::string word;
  bool in_code = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An escaped backquote is part of its word and must not switch in_code, or the spaces after it
    // would no longer separate words.
    if (c == '\\' && i + 1 < text.size()) {
      word += c;
      word += text[++i];
      continue;
    }
    if (c == '`') in_code = !in_code;
    if (c == ' ' && !in_code) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  std::string out = first;
  std::size_t column = first.size();
  // True at the start so that the first word follows first directly; a caller's prefix such as "-
  // " brings its own space.
  bool line_start = true;
  for (const std::string& w : words) {
    // A word that is not safe at a line start stays on the current line, even past the width. A
    // word longer than the width is not cut either. Lengths count bytes, not characters.
    if (!line_start && column + 1 + w.size() > kWidth && SafeLineStart(w)) {
      out += "\n" + indent;
      column = indent.size();
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += w;
    column += w.size();
    line_start = false;
  }
  return out + "\n";
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      // At least one space is added, then more up to the next multiple of eight: a tab at column 3
      // adds five, a tab at column 8 adds eight.
      do {
        out += ' ';
        ++column;
      } while (column % 8 != 0);
    } else {
      out += c;
      column = c == '\n' ? 0 : column + 1;
    }
  }
  return out;
}

// A single newline inside a paragraph becomes a space, and empty parts, as extra blank lines make
// them, are dropped; empty text therefore gives an empty list.
std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    for (char& c : part)
      if (c == '\n') c = ' ';
    if (!part.empty()) out.push_back(part);
    // At the last paragraph end is the text's size, so this step passes it and ends the loop.
    start = end + 2;
  }
  return out;
}

void WriteMarkdownBlock(std::string& out, const Block& block, const std::set<std::string>& pages) {
  switch (block.kind) {
    case Block::Kind::Paragraph: out += Fill(MarkdownOf(block.text, pages), "", "") + "\n"; break;
    case Block::Kind::List:
      for (const std::string& item : block.items) out += Fill(MarkdownOf(item, pages), "- ", "  ");
      out += "\n";
      break;
    case Block::Kind::Code: out += "```\n" + ExpandTabs(block.text) + "\n```\n\n"; break;
    case Block::Kind::Table: {
      auto row = [&](const std::vector<std::string>& cells) {
        out += "|";
        for (const std::string& cell : cells) out += " " + MarkdownOf(cell, pages) + " |";
        out += "\n";
      };
      row(block.table.header);
      out += "|";
      // One rule cell for every header cell: Markdown takes the lines for a table when the two
      // counts agree.
      for (std::size_t i = 0; i < block.table.header.size(); ++i) out += "---|";
      out += "\n";
      for (const auto& cells : block.table.rows) row(cells);
      out += "\n";
      break;
    }
    case Block::Kind::Definitions:
      for (const Definition& d : block.definitions) {
        const auto paragraphs = Paragraphs(d.text);
        // Every definition is one list item. Later paragraphs are indented by two columns, the
        // width of "- ", which keeps them inside the item.
        std::string first = "- " + MarkdownOf(d.term, pages);
        if (paragraphs.empty()) {
          out += first + "\n";
          continue;
        }
        // A long term (a function's declaration) stands on its own line.
        std::size_t next = 0;
        // The length is that of the inline text, marks included: a name of 28 characters in
        // backquotes makes 30 and stays on the line with its text, one of 29 does not. A long term
        // skips Fill, so a declaration is not broken.
        if (block.long_terms || d.term.size() > kLongTerm) {
          out += first + "\n";
        } else {
          out += Fill(first + ": " + MarkdownOf(paragraphs[0], pages), "", "  ");
          next = 1;
        }
        for (std::size_t i = next; i < paragraphs.size(); ++i)
          out += "\n" + Fill(MarkdownOf(paragraphs[i], pages), "  ", "  ");
        // Separates this item from the next. Where blank lines pile up, WriteMarkdown reduces them
        // to one.
        if (next == 0 && paragraphs.size() > 0) out += "\n";
      }
      out += "\n";
      break;
  }
}

void WriteMarkdownSection(std::string& out, const Section& section, int level,
                          const std::set<std::string>& pages) {
  // Titles are plain text and are escaped here. The level starts at 2, below the page's own
  // heading, and grows by one with every nesting.
  out += std::string(level, '#') + " " + MarkdownEscape(section.title) + "\n\n";
  for (const Block& block : section.blocks) WriteMarkdownBlock(out, block, pages);
  for (const Section& sub : section.subsections) WriteMarkdownSection(out, sub, level + 1, pages);
}

// ---------------------------------------------------------------------------
// Manual pages

std::string RoffEscape(std::string_view text) {
  // A plain hyphen may be printed as a typographic one; the escaped form gives the minus sign that
  // options and code need. Dots at a line start are left to RoffLine.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

std::string InlineRoff(std::string_view in) {
  std::string out;
  for (const Span& span : ParseInline(in)) {
    switch (span.kind) {
      case Span::Kind::Text: out += RoffEscape(span.text); break;
      case Span::Kind::Code:
      case Span::Kind::Strong: out += "\\fB" + RoffEscape(span.text) + "\\fR"; break;
      case Span::Kind::Emphasis: out += "\\fI" + RoffEscape(span.text) + "\\fR"; break;
      case Span::Kind::Reference:
        out += "\\fB" + RoffEscape(span.text) + "\\fR(" + span.volume + ")";
        break;
    }
  }
  return out;
}

// A text line that the formatter does not take for a request.
std::string RoffLine(std::string line) {
  // A leading dot or apostrophe marks a request; the zero-width \& before it makes the line
  // ordinary text.
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
  return line + "\n";
}

void WriteRoffBlock(std::string& out, const Block& block) {
  switch (block.kind) {
    case Block::Kind::Paragraph: out += ".PP\n" + RoffLine(InlineRoff(block.text)); break;
    case Block::Kind::List:
      for (const std::string& item : block.items)
        out += ".IP \\(bu 2\n" + RoffLine(InlineRoff(item));
      break;
    case Block::Kind::Code: {
      out += ".PP\n.RS 4\n.nf\n";
      const std::string text = ExpandTabs(block.text);
      std::size_t start = 0;
      // Runs once more when the text ends in a newline, and once for empty text, which gives an
      // empty line.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += RoffLine(RoffEscape(text.substr(start, end - start)));
        start = end + 1;
      }
      out += ".fi\n.RE\n";
      break;
    }
    case Block::Kind::Table: {
      const std::size_t columns = block.table.header.size();
      // Every column as wide as its cells, the last taking what is left.
      out += ".PP\n.TS\n";
      // The format line for tbl: three columns give "l l lx.", where x marks the column that
      // expands and the dot ends the format.
      for (std::size_t i = 0; i < columns; ++i) out += i + 1 < columns ? "l " : "lx.\n";
      auto cell = [](const std::string& text) {
        // The tab separates columns in the table data, so a tab inside a cell would start another
        // column.
        std::string roff = InlineRoff(text);
        for (char& c : roff)
          if (c == '\t') c = ' ';
        // Long cells that can break are text blocks, which tbl fills.
        if (roff.size() <= 30 || roff.find(' ') == std::string::npos)
          return roff.empty() ? std::string("\\&") : roff;
        // The closing T} has to begin a line; RoffLine supplies the newline before it.
        return "T{\n" + RoffLine(roff) + "T}";
      };
      auto row = [&](const std::vector<std::string>& cells, bool bold) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
          if (i) out += '\t';
          out += bold ? "\\fB" + InlineRoff(cells[i]) + "\\fR" : cell(cells[i]);
        }
        out += "\n";
      };
      row(block.table.header, true);
      out += "_\n";
      for (const auto& cells : block.table.rows) row(cells, false);
      out += ".TE\n";
      break;
    }
    case Block::Kind::Definitions:
      for (const Definition& d : block.definitions) {
        out += ".TP\n" + RoffLine(InlineRoff(d.term));
        const auto paragraphs = Paragraphs(d.text);
        // The first paragraph follows the .TP term directly; each later one needs .IP to keep the
        // indentation under that term.
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
          out += (i ? ".IP\n" : "") + RoffLine(InlineRoff(paragraphs[i]));
        if (paragraphs.empty()) out += "\\&\n";
      }
      break;
  }
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// A code span cannot hold a backquote here, and empty text or text with a space at either end is
// left out of one too; these go through Escaped(). Inside the span backslashes stay as they are,
// since ParseInline copies code verbatim.
std::string Literal(std::string_view text) {
  if (text.find('`') == std::string_view::npos && !text.empty() && text.front() != ' ' &&
      text.back() != ' ')
    return "`" + std::string(text) + "`";
  return Escaped(text);
}

std::string Escaped(std::string_view text) { return MarkdownEscape(text); }

std::string InlineMarkdown(std::string_view text, const std::set<std::string>& pages) {
  return MarkdownOf(text, pages);
}

std::string WriteMarkdown(const Page& page, const std::set<std::string>& pages) {
  std::string out = "<!-- " + page.origin + " -->\n\n";
  out += "# " + page.name + "(" + page.volume + ")\n\n";
  out += Fill("**" + page.name + "** — " + MarkdownOf(page.summary, pages), "", "") + "\n";
  for (const Section& section : page.sections) WriteMarkdownSection(out, section, 2, pages);
  // One blank line between blocks, whatever the blocks end with.
  std::string tidy;
  // Copies out but drops a newline that follows two others, so "a", four newlines and "b" keep two
  // newlines between them. The block writers can thus add blank lines freely.
  for (char c : out) {
    if (c == '\n' && tidy.size() >= 2 && tidy[tidy.size() - 1] == '\n' &&
        tidy[tidy.size() - 2] == '\n')
      continue;
    tidy += c;
  }
  // Leaves a single newline at the end of the page.
  while (tidy.size() > 1 && tidy[tidy.size() - 1] == '\n' && tidy[tidy.size() - 2] == '\n')
    tidy.pop_back();
  return tidy;
}

std::string WriteManPage(const Page& page, std::string_view version) {
  // The first line asks man(1) to run the table preprocessor.
  std::string out = "'\\\" t\n";
  out += ".\\\" " + page.origin + "\n";
  out += ".TH " + page.name + " " + page.volume + " \"\" \"Kiv " + std::string(version) +
         "\" \"Kiv Reference Manual\"\n";
  // Names of the library must not break at a hyphenation point.
  out += ".nh\n.ad l\n";
  out += ".SH NAME\n" + RoffLine(page.name + " \\- " + InlineRoff(page.summary));
  for (const Section& section : page.sections) {
    out += ".SH " + RoffEscape(Upper(section.title)) + "\n";
    for (const Block& block : section.blocks) WriteRoffBlock(out, block);
    // Sections become .SH and their subsections .SS. The loop goes no deeper, so text for a manual
    // page must not be nested further.
    for (const Section& sub : section.subsections) {
      out += ".SS " + RoffEscape(sub.title) + "\n";
      for (const Block& block : sub.blocks) WriteRoffBlock(out, block);
    }
  }
  return out;
}

}  // namespace manual
