// SPDX-License-Identifier: MIT
// A page of the reference manual as a small document tree, written out as
// Markdown (docs/reference/) and as a manual page for man(1).
//
// Text inside the tree is "inline text": Markdown's inline subset of `code`,
// *emphasis* and **strong**, with a backslash taking the next character
// literally.  Names of pages written as Name(N) become links (Markdown) or
// the man convention \fBName\fR(N).  Literal() and Escaped() turn arbitrary
// data into inline text.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace manual {

struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

struct Definition {
  std::string term;  // inline text
  std::string text;  // inline text; paragraphs separated by blank lines
};

struct Block {
  enum class Kind { Paragraph, List, Code, Table, Definitions };
  Kind kind = Kind::Paragraph;
  std::string text;                     // Paragraph (inline), Code (verbatim)
  std::vector<std::string> items;       // List (inline)
  Table table;                          // Table
  std::vector<Definition> definitions;  // Definitions
  bool long_terms = false;              // Definitions: every term on a line of its own

  static Block Paragraph(std::string text);
  static Block Code(std::string text);
  static Block List(std::vector<std::string> items);
  static Block Of(Table table);
  static Block Of(std::vector<Definition> definitions);
};

struct Section {
  std::string title;  // as shown in Markdown; manual pages upper-case it
  std::vector<Block> blocks;
  std::vector<Section> subsections;
};

struct Page {
  std::string name;     // "KivLabel", "kiv"
  std::string volume;   // "3", "7"
  std::string summary;  // inline text for the NAME line
  std::string origin;   // what the page is made from, for the Markdown comment
  std::vector<Section> sections;

  std::string FileStem() const { return name + "." + volume; }
};

// Inline text that shows `text` exactly: a code span, or escaped text when it
// holds a backquote.
std::string Literal(std::string_view text);
// Inline text that shows `text` exactly, in the running font.
std::string Escaped(std::string_view text);

// Inline text as Markdown.
std::string InlineMarkdown(std::string_view text, const std::set<std::string>& pages);

// The two forms of a page.  `pages` holds the file stems of every page, so
// that references to them become links.
std::string WriteMarkdown(const Page& page, const std::set<std::string>& pages);
std::string WriteManPage(const Page& page, std::string_view version);

}  // namespace manual
