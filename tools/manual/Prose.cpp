// SPDX-License-Identifier: MIT
#include "Prose.h"

#include <fstream>
#include <sstream>

namespace manual {
namespace {

// Directives travel as paragraphs of this form.
constexpr std::string_view kDirectiveOpen = "{{";
// DirectiveOf cuts two characters from each end, so both markers have to stay two characters long.
constexpr std::string_view kDirectiveClose = "}}";

// A string shorter than the prefix compares unequal instead of throwing, so callers need no length
// check.
bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Strips spaces and tabs only; a line of nothing else comes back as "".
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Expects a line whose first character after trimming is a bar, which both callers have tested.
// That bar is dropped, and each later one closes a cell: "| a | b |" gives "a" and "b".
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  const std::string inner = Trim(line).substr(1);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == '|') {
      // An escaped bar stays in the cell together with its backslash, and skipping both characters
      // keeps it from closing the cell.
      cell += "\\|";
      ++i;
    } else if (inner[i] == '|') {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += inner[i];
    }
  }
  return cells;
}

// One cursor, at_, moves forward through the lines. Each parsing method leaves it on the first
// line it has not consumed, and Fail takes the line number from it, so it must not run ahead of an
// error being reported.
class Parser {
 public:
  Parser(std::string file, std::vector<std::string> lines)
      : file_(std::move(file)), lines_(std::move(lines)) {}

  // Fills *prose as it goes, so after a failure it holds whatever was read up to that point.
  bool Parse(Prose* prose, std::string* error) {
    prose->file = file_;
    // The head: the page line, then "Key: value" lines.
    while (at_ < lines_.size() && Trim(lines_[at_]).empty()) ++at_;
    if (at_ == lines_.size() || !StartsWith(lines_[at_], "# "))
      return Fail("the file must start with \"# PageName\"", error);
    prose->page = Trim(lines_[at_].substr(2));
    // The head ends at the first "## " line or at the end of the file. A second Summary: replaces
    // the first, while several Headers: lines add up.
    for (++at_; at_ < lines_.size() && !StartsWith(lines_[at_], "## "); ++at_) {
      const std::string line = Trim(lines_[at_]);
      if (line.empty()) continue;
      if (StartsWith(line, "Summary:")) {
        // Both keys, "Summary:" and "Headers:", are eight characters long.
        prose->summary = Trim(line.substr(8));
      } else if (StartsWith(line, "Headers:")) {
        std::istringstream words(line.substr(8));
        for (std::string w; words >> w;) prose->headers.push_back(w);
      } else {
        return Fail("before the first section only Summary: and Headers: lines may stand", error);
      }
    }
    if (prose->summary.empty()) return Fail("no Summary: line", error);
    // Here at_ stands on a "## " line: the head loop above and both section parsers stop only
    // there or at the end. That is why the title can be cut out without a test.
    while (at_ < lines_.size()) {
      const std::string title = Trim(lines_[at_].substr(3));
      ++at_;
      // These three titles fill maps looked up by name; every other title becomes a section and
      // keeps its place in the file.
      if (title == "Resources" || title == "Constraint resources" || title == "Actions") {
        auto& map = title == "Resources"              ? prose->resources
                    : title == "Constraint resources" ? prose->constraints
                                                      : prose->actions;
        if (!ParseDescriptions(&map, error)) return false;
      } else {
        Section section{title, {}, {}};
        if (!ParseBlocks(&section, error)) return false;
        prose->sections.push_back(std::move(section));
      }
    }
    return true;
  }

 private:
  // at_ counts from 0 and messages from 1. The constant false lets callers report and return in
  // one statement.
  bool Fail(const std::string& what, std::string* error) const {
    *error = file_ + ":" + std::to_string(at_ + 1) + ": " + what;
    return false;
  }
  // A "### " line does not match, its third character being "#", so subsections stay inside their
  // section.
  bool AtSectionEnd() const { return at_ >= lines_.size() || StartsWith(lines_[at_], "## "); }

  // "- `name`: text", continued by lines indented by two spaces; blank lines
  // between indented lines separate paragraphs.
  bool ParseDescriptions(std::map<std::string, std::string>* map, std::string* error) {
    // Points into the map, whose elements stay where they are when others are added. It is null
    // until the first item, so an indented line before that is an error.
    std::string* current = nullptr;
    bool blank = false;
    for (; !AtSectionEnd(); ++at_) {
      const std::string& line = lines_[at_];
      if (Trim(line).empty()) {
        blank = true;
        continue;
      }
      if (StartsWith(line, "- `")) {
        const std::size_t close = line.find('`', 3);
        // For "- `label`: text" the closing quote is at 8, the name is the 5 characters from 3,
        // and the text starts at 10. A line ending at the quote fails the comparison here.
        if (close == std::string::npos || line.compare(close + 1, 1, ":") != 0)
          return Fail("a description starts \"- `name`: \"", error);
        const std::string name = line.substr(3, close - 3);
        // The map is shared by all sections of the same title, so a repeat in a later one is
        // caught too.
        if (map->count(name)) return Fail("`" + name + "` is described twice", error);
        current = &(*map)[name];
        *current = Trim(line.substr(close + 2));
        // Blank lines before an item must not turn its first continuation line into a new
        // paragraph.
        blank = false;
      } else if (current && StartsWith(line, "  ")) {
        *current += (blank ? "\n\n" : " ") + Trim(line);
        blank = false;
      } else {
        return Fail("expected \"- `name`: text\" or a line indented by two spaces", error);
      }
    }
    return true;
  }

  // The order of the tests decides what a line is, and plain text comes last. Headings and list
  // items must start in the first column; fences, tables and directives may be indented.
  bool ParseBlocks(Section* section, std::string* error) {
    Section* target = section;
    while (!AtSectionEnd()) {
      const std::string& line = lines_[at_];
      const std::string trimmed = Trim(line);
      if (trimmed.empty()) {
        ++at_;
      } else if (StartsWith(line, "### ")) {
        section->subsections.push_back({Trim(line.substr(4)), {}, {}});
        // Later blocks belong to this subsection. Adding another may move the earlier ones in
        // memory, so the pointer is taken afresh after each push.
        target = &section->subsections.back();
        ++at_;
      } else if (StartsWith(trimmed, "```")) {
        std::string code;
        // Lines inside the fence are taken untrimmed and without the section test, so code may
        // contain "## " or blank lines.
        for (++at_; at_ < lines_.size() && !StartsWith(Trim(lines_[at_]), "```"); ++at_)
          code += (code.empty() ? "" : "\n") + lines_[at_];
        if (at_ == lines_.size()) return Fail("a code block without its closing ```", error);
        ++at_;
        target->blocks.push_back(Block::Code(code));
      } else if (StartsWith(trimmed, "|")) {
        Table table;
        table.header = SplitCells(line);
        ++at_;
        if (at_ == lines_.size() || !StartsWith(Trim(lines_[at_]), "|-"))
          return Fail("a table's second line is its |---| rule", error);
        for (++at_; at_ < lines_.size() && StartsWith(Trim(lines_[at_]), "|"); ++at_)
          table.rows.push_back(SplitCells(lines_[at_]));
        target->blocks.push_back(Block::Of(std::move(table)));
      } else if (StartsWith(line, "- ")) {
        std::vector<std::string> items;
        // A blank line ends the list, and a "- " after it starts a new one. The first line is
        // known to be an item, so items.back() exists when a continuation comes.
        for (; at_ < lines_.size(); ++at_) {
          const std::string& l = lines_[at_];
          if (StartsWith(l, "- "))
            items.push_back(Trim(l.substr(2)));
          else if (StartsWith(l, "  ") && !Trim(l).empty())
            items.back() += " " + Trim(l);
          else
            break;
        }
        target->blocks.push_back(Block::List(std::move(items)));
      } else if (StartsWith(trimmed, kDirectiveOpen)) {
        // A directive is recognised only where a block begins. Directly below a line of text it
        // would be joined to that paragraph, so it needs a blank line before it.
        target->blocks.push_back(Block::Paragraph(trimmed));
        ++at_;
      } else {
        std::string text;
        for (; at_ < lines_.size() && !Trim(lines_[at_]).empty() && !StartsWith(lines_[at_], "#") &&
               !StartsWith(lines_[at_], "- ") && !StartsWith(Trim(lines_[at_]), "```") &&
               !StartsWith(Trim(lines_[at_]), "|");
             ++at_)
          text += (text.empty() ? "" : " ") + Trim(lines_[at_]);
        target->blocks.push_back(Block::Paragraph(text));
      }
    }
    return true;
  }

  std::string file_;
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
};

}  // namespace

bool ReadProse(const std::string& path, Prose* prose, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return Parser(path, std::move(lines)).Parse(prose, error);
}

std::string DirectiveOf(const Block& block) {
  if (block.kind != Block::Kind::Paragraph) return "";
  const std::string& t = block.text;
  // Four characters are the least that hold both markers, and the test keeps size() - 2 from
  // wrapping round. "{{name}}" has 8, so the 4 from position 2 are returned.
  if (t.size() < 4 || !StartsWith(t, kDirectiveOpen) ||
      t.compare(t.size() - 2, 2, kDirectiveClose) != 0)
    return "";
  return t.substr(2, t.size() - 4);
}

}  // namespace manual
