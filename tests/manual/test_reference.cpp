// SPDX-License-Identifier: MIT
// The committed reference manual (docs/reference/) names everything the
// library offers: every resource, constraint resource and action of every
// class the registry holds, found on that class's page, and every symbol
// libkiv exports, found on some page.  The walk here is the test's own, not
// the manual tool's.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <kiv/Registry.h>
#include <kiv/Text.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadPages() {
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::directory_iterator(KIV_REFERENCE_DIR)) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    pages[entry.path().filename().string()] = text.str();
  }
  return pages;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `name` stands in the text as a whole word.
bool HasWord(const std::string& text, const std::string& name) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool starts = at == 0 || !IsNameChar(text[at - 1]);
    const std::size_t end = at + name.size();
    if (starts && (end == text.size() || !IsNameChar(text[end]))) return true;
  }
  return false;
}

// The defined global functions and data of the library, by readelf.
std::vector<std::string> ExportedSymbols() {
  const std::string command = std::string(KIV_READELF) + " --dyn-syms -W " + KIV_LIBRARY;
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> symbols;
  if (!pipe) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string number, value, size, type, bind, visibility, index, name;
    if (!(fields >> number >> value >> size >> type >> bind >> visibility >> index >> name))
      continue;
    if ((type == "FUNC" || type == "OBJECT") && bind == "GLOBAL" && index != "UND")
      symbols.push_back(name.substr(0, name.find('@')));
  }
  pclose(pipe);
  return symbols;
}

std::string PageOf(const std::string& label) {
  std::string page = "Kiv" + label + ".3.md";
  page[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(page[3])));
  return page;
}

class Reference : public ::testing::Test {
 protected:
  void SetUp() override {
    pages_ = ReadPages();
    ASSERT_FALSE(pages_.empty()) << "no pages in " << KIV_REFERENCE_DIR;
    XtToolkitInitialize();
  }
  std::map<std::string, std::string> pages_;
};

TEST_F(Reference, EveryClassPageNamesItsResourcesAndActions) {
  // The classes of the library among the registry's rows: those whose
  // record a page of the library's lists (the Intrinsics' have none).
  int checked = 0;
  for (int i = 0; i < KivWidgetCount; ++i) {
    WidgetClass wc = *KivWidgetArray[i].widget_class_ptr;
    const std::string label = KivWidgetArray[i].label;
    const std::string page = PageOf(label);
    const bool intrinsics = !pages_.count(page);
    if (intrinsics) {
      EXPECT_TRUE(std::set<std::string>({"applicationShell", "composite", "constraint", "core",
                                         "object", "overrideShell", "rect", "shell",
                                         "topLevelShell", "transientShell", "wmShell"})
                      .count(label))
          << "no page " << page << " for the registry's class " << label;
      continue;
    }
    ++checked;
    const std::string& text = pages_.at(page);
    XtInitializeWidgetClass(wc);
    XtResourceList list = nullptr;
    Cardinal count = 0;
    XtGetResourceList(wc, &list, &count);
    for (Cardinal r = 0; r < count; ++r)
      EXPECT_TRUE(HasWord(text, list[r].resource_name))
          << page << " does not name the resource " << list[r].resource_name;
    XtFree(reinterpret_cast<char*>(list));
    list = nullptr;
    count = 0;
    XtGetConstraintResourceList(wc, &list, &count);
    for (Cardinal r = 0; r < count; ++r)
      EXPECT_TRUE(HasWord(text, list[r].resource_name))
          << page << " does not name the constraint resource " << list[r].resource_name;
    XtFree(reinterpret_cast<char*>(list));
    XtActionList actions = nullptr;
    Cardinal action_count = 0;
    XtGetActionList(wc, &actions, &action_count);
    for (Cardinal a = 0; a < action_count; ++a)
      EXPECT_NE(text.find("`" + std::string(actions[a].string) + "`"), std::string::npos)
          << page << " does not name the action " << actions[a].string;
    XtFree(reinterpret_cast<char*>(actions));
  }
  EXPECT_GT(checked, 0);
}

TEST_F(Reference, EveryExportedSymbolIsOnSomePage) {
  const std::vector<std::string> symbols = ExportedSymbols();
  ASSERT_FALSE(symbols.empty()) << "readelf found no symbols in " << KIV_LIBRARY;
  for (const std::string& symbol : symbols) {
    bool found = false;
    for (const auto& [page, text] : pages_) found = found || HasWord(text, symbol);
    EXPECT_TRUE(found) << "no page names " << symbol;
  }
}

// The text widget's page, the one "man 3 KivText" shows, carries the key
// bindings: every line of the exported default translations.
TEST_F(Reference, TextPageHoldsTheDefaultKeyBindings) {
  ASSERT_TRUE(pages_.count("KivText.3.md"));
  const std::string& text = pages_.at("KivText.3.md");
  for (const char* table : {_KivDefaultTextTranslations1, _KivDefaultTextTranslations2,
                            _KivDefaultTextTranslations3, _KivDefaultTextTranslations4}) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
      // The event ends at its '>'; the binding runs to the first ':' after
      // it that no backslash takes.
      const std::size_t start = line.find_first_not_of(" \t");
      std::size_t colon = line.find('>', start) + 1;
      while (colon < line.size() && line[colon] != ':') colon += line[colon] == '\\' ? 2 : 1;
      std::string binding = line.substr(start, colon - start);
      binding.erase(binding.find_last_not_of(" \t") + 1);
      EXPECT_NE(text.find("`" + binding + "`"), std::string::npos)
          << "KivText.3.md lacks the binding " << binding;
    }
  }
}

}  // namespace
