// SPDX-License-Identifier: MIT
// The pages of the manual, made from the class records, the headers and the
// prose: one page (volume 3) per class of the library, one per header that
// no class page takes, and the overview, kiv(7).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ClassRecords.h"
#include "Document.h"
#include "Headers.h"
#include "Prose.h"

namespace manual {

struct Sources {
  std::vector<ClassRecord> classes;
  std::map<std::string, Header> headers;  // by path
  std::map<std::string, Prose> prose;     // by page name
  std::string prose_dir;                  // as the pages name it ("docs/manual")
};

// The header of the tree that a prose file's "Headers:" word names: a file
// name of include/kiv/, or a path from the top of the tree.
std::string HeaderPath(const std::string& word);

// False with the reasons in *errors when the prose does not fit the library
// (a description of a resource or action the class does not have, a page
// without a class, a directive that does not exist).  Classes without prose
// get pages all the same; *notes says which.
bool MakePages(const Sources& sources, std::vector<Page>* pages, std::vector<std::string>* notes,
               std::vector<std::string>* errors);

// docs/reference/README.md: the list of pages.
std::string MakeIndex(const std::vector<Page>& pages);

}  // namespace manual
