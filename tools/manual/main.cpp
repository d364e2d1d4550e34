// SPDX-License-Identifier: MIT
// kiv-manual: writes the reference manual from the library itself.
//
//   kiv-manual --source DIR [--markdown DIR] [--man DIR] [--check DIR]
//              [--regenerate COMMAND]
//
// --source is the top of the tree (its headers and docs/manual/); --markdown
// writes the Markdown pages (docs/reference/), --man the manual pages
// (man3/, man7/); --check compares the Markdown pages with those in DIR and
// fails, naming COMMAND, when they differ.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ClassRecords.h"
#include "Document.h"
#include "Headers.h"
#include "Pages.h"
#include "Prose.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProseDir = "docs/manual";
// The index goes into the same map as the pages, so it is written, compared and spared from
// removal like them.
constexpr const char* kIndex = "README.md";

// An empty string means the option was not given.
struct Options {
  std::string source, markdown, man, check, regenerate;
};

// Every option takes a value, so an unknown name or a last option without one is refused. When an
// option is repeated, the last value counts.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* target = arg == "--source"       ? &o->source
                          : arg == "--markdown"   ? &o->markdown
                          : arg == "--man"        ? &o->man
                          : arg == "--check"      ? &o->check
                          : arg == "--regenerate" ? &o->regenerate
                                                  : nullptr;
    if (!target || i + 1 == argc) return false;
    *target = argv[++i];
  }
  return !o->source.empty();
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives "",
// the same as an empty one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Writes a file only when its content changes, so that unchanged pages keep
// their times.
bool WriteFile(const fs::path& path, const std::string& content) {
  std::error_code ec;
  if (fs::exists(path, ec) && ReadFile(path) == content) return true;
  // The error code is not looked at: if the directory could not be made, opening the file fails
  // and is reported below.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << content;
  // Closing flushes what is still buffered, so the test that follows also sees errors that only
  // show then, such as a full disk.
  out.close();
  if (!out) {
    std::fprintf(stderr, "kiv-manual: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Works in an order the steps depend on: the prose files name additional headers, and the headers
// in turn yield the class pointers that ReadClassRecords is given.
bool ReadSources(const std::string& root, manual::Sources* sources) {
  sources->prose_dir = kProseDir;
  std::string error;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(root) / kProseDir, ec))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  // A directory that cannot be opened makes the loop above run zero times, so the error has to be
  // looked for after it.
  if (ec) {
    std::fprintf(stderr, "kiv-manual: cannot read %s/%s: %s\n", root.c_str(), kProseDir,
                 ec.message().c_str());
    return false;
  }
  // A set, because several pages may name the same header and the scan of include/kiv may find it
  // again; each path is read once, in sorted order.
  std::set<std::string> header_paths;
  for (const fs::path& file : files) {
    manual::Prose prose;
    if (!manual::ReadProse(file.string(), &prose, &error)) {
      std::fprintf(stderr, "kiv-manual: %s\n", error.c_str());
      return false;
    }
    // Pages are stored by page name. Holding the file name to it also keeps two files of the
    // directory from claiming the same page.
    if (file.stem().string() != prose.page) {
      std::fprintf(stderr, "kiv-manual: %s holds the page %s: name it %s.md\n", file.c_str(),
                   prose.page.c_str(), prose.page.c_str());
      return false;
    }
    // Has to come before the move below, which gives the contents of prose away.
    for (const std::string& word : prose.headers) header_paths.insert(manual::HeaderPath(word));
    sources->prose[prose.page] = std::move(prose);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "include/kiv", ec))
    if (entry.path().extension() == ".h")
      header_paths.insert("include/kiv/" + entry.path().filename().string());
  for (const std::string& path : header_paths) {
    manual::Header header;
    if (!manual::ReadHeader(root, path, &header, &error)) {
      std::fprintf(stderr, "kiv-manual: %s\n", error.c_str());
      return false;
    }
    sources->headers[path] = std::move(header);
  }
  // The class pointers the headers declare, for the classes the registry
  // leaves out.
  std::vector<std::string> pointers;
  // The search is pinned to position 0, so only declarations that begin this way count. The space
  // after WidgetClass keeps out longer type names such as WidgetClassRec.
  for (const auto& [path, header] : sources->headers)
    for (const manual::Declaration& d : header.declarations)
      if (d.kind == manual::Declaration::Kind::Data && d.text.rfind("extern WidgetClass ", 0) == 0)
        pointers.push_back(d.name);
  if (!manual::ReadClassRecords(pointers, &sources->classes, &error)) {
    std::fprintf(stderr, "kiv-manual: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for wrong usage, and with 1 when reading, making or writing pages fails or the
// check finds a difference. All pages are rendered in memory first, so errors in the sources leave
// the output directories untouched.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: kiv-manual --source DIR [--markdown DIR] [--man DIR] [--check DIR] "
                 "[--regenerate COMMAND]\n");
    return 2;
  }
  manual::Sources sources;
  if (!ReadSources(options.source, &sources)) return 1;
  std::vector<manual::Page> pages;
  std::vector<std::string> notes, errors;
  const bool made = manual::MakePages(sources, &pages, &notes, &errors);
  // Notes are printed whether or not the pages could be made; they do not affect the exit status.
  for (const std::string& note : notes)
    std::fprintf(stderr, "kiv-manual: note: %s\n", note.c_str());
  if (!made) {
    for (const std::string& e : errors) std::fprintf(stderr, "kiv-manual: %s\n", e.c_str());
    return 1;
  }

  // Collected in a pass of its own, since WriteMarkdown is given the names of all pages, including
  // those rendered later.
  std::set<std::string> stems;
  for (const manual::Page& p : pages) stems.insert(p.FileStem());
  // File name to content. Writing and checking both work from this map, so they cannot disagree
  // about what belongs in the directory.
  std::map<std::string, std::string> markdown;
  for (const manual::Page& p : pages) markdown[p.FileStem() + ".md"] = WriteMarkdown(p, stems);
  markdown[kIndex] = manual::MakeIndex(pages);

  bool ok = true;
  if (!options.markdown.empty()) {
    const fs::path dir = options.markdown;
    // WriteFile stands before && ok so that it is still called after an earlier failure, and one
    // bad file does not stop the others.
    for (const auto& [file, content] : markdown) ok = WriteFile(dir / file, content) && ok;
    // Pages of classes that are gone.
    std::error_code ec;
    // Removes every .md file in the directory that was not just generated, so nothing written by
    // hand can be kept there under that extension. Other files are left alone.
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".md" && !markdown.count(entry.path().filename().string()))
        fs::remove(entry.path(), ec);
  }
  if (!options.man.empty()) {
    for (const manual::Page& p : pages)
      ok = WriteFile(fs::path(options.man) / ("man" + p.volume) / p.FileStem(),
                     WriteManPage(p, KIV_VERSION)) &&
           ok;
  }
  // Changes nothing on disk. It runs after the writing, so with the same directory for --markdown
  // and --check it compares the fresh pages.
  if (!options.check.empty()) {
    std::vector<std::string> differing;
    for (const auto& [file, content] : markdown) {
      const fs::path path = fs::path(options.check) / file;
      if (!fs::exists(path))
        differing.push_back(file + " (missing)");
      else if (ReadFile(path) != content)
        differing.push_back(file);
    }
    // The loop above finds missing and changed pages; this one goes the other way and finds files
    // that no page accounts for.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options.check, ec))
      if (entry.path().extension() == ".md" && !markdown.count(entry.path().filename().string()))
        differing.push_back(entry.path().filename().string() + " (no such page any more)");
    if (!differing.empty()) {
      std::fprintf(stderr, "The reference manual in %s is not what the library makes of itself:\n",
                   options.check.c_str());
      for (const std::string& file : differing) std::fprintf(stderr, "  %s\n", file.c_str());
      // The command is only quoted in the message, never run.
      std::fprintf(stderr, "Regenerate it with\n  %s\nand commit docs/reference/.\n",
                   options.regenerate.empty() ? "the manual target" : options.regenerate.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
