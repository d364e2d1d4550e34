// SPDX-License-Identifier: MIT
// The hand-written part of a page: docs/manual/<Page>.md, in a small subset
// of Markdown.
//
//   # KivLabel                     the page it belongs to
//   Summary: one line for NAME
//   Headers: TextTypes.h ...       more headers whose declarations the page lists
//
//   ## Description                 sections, in the order the page shows them
//   Paragraphs, "- " lists, ``` code blocks, | tables |, ### subsections,
//   and {{directive}} lines the generator fills in.
//
//   ## Resources                   one item per resource the class has:
//   - `label`: what it does ...    (likewise "Constraint resources", "Actions")
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Document.h"

namespace manual {

struct Prose {
  std::string file;  // where it was read from, for messages
  std::string page;
  std::string summary;
  std::vector<std::string> headers;
  // Descriptions by name: paragraphs of inline text separated by blank lines.
  std::map<std::string, std::string> resources, constraints, actions;
  std::vector<Section> sections;  // every other section, in order
};

// Reads a prose file; false with a reason (file and line) in *error.
bool ReadProse(const std::string& path, Prose* prose, std::string* error);

// A {{name}} line of the prose, as a block: its name, or "" for other blocks.
std::string DirectiveOf(const Block& block);

}  // namespace manual
