// SPDX-License-Identifier: MIT
#include "Pages.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace manual {
namespace {

// The overview page, in volume 7. Its prose goes by the same name, which is why Make does not look
// for a class behind it.
constexpr const char* kOverview = "kiv";

// Changes the first letter alone, so "simpleMenu" becomes "SimpleMenu", the form used in page
// names and header names.
std::string Capitalized(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// The size test comes first because the subtraction would wrap for a string shorter than the
// suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

// "simpleMenu" gives "KivSimpleMenu". The result is the key for prose, for claimed headers and for
// links, so every use has to build it here.
std::string PageOf(const ClassRecord& c) { return "Kiv" + Capitalized(c.label); }
std::string Reference(const std::string& page, const std::string& volume = "3") {
  return page + "(" + volume + ")";
}

// A comment of a header as inline text: code spans stay, the rest is shown
// as written.
std::string CommentInline(const std::string& comment) {
  // Text outside backquotes is escaped piece by piece, and code is copied: "set `a_b` in x_y"
  // keeps the first underscore bare and puts a backslash before the second.
  std::string out, plain;
  bool in_code = false;
  for (char c : comment) {
    if (c == '`') {
      if (!in_code) {
        out += Escaped(plain);
        plain.clear();
      }
      in_code = !in_code;
      out += c;
    } else if (in_code) {
      out += c;
    } else {
      plain += c;
    }
  }
  // A comment with an odd number of backquotes gets its last span closed, so the text that follows
  // on the page is not drawn into the code.
  if (in_code) out += '`';
  return out + Escaped(plain);
}

// A comment's paragraphs (separated by blank lines) as inline text, each on
// one line.
std::vector<std::string> CommentParagraphs(const std::string& comment) {
  std::vector<std::string> paragraphs;
  for (std::size_t start = 0; start <= comment.size();) {
    std::size_t end = comment.find("\n\n", start);
    if (end == std::string::npos) end = comment.size();
    std::string part = comment.substr(start, end - start);
    // Done before CommentInline, so that a code span broken over two lines of the comment becomes
    // one line first.
    std::replace(part.begin(), part.end(), '\n', ' ');
    if (!part.empty()) paragraphs.push_back(CommentInline(part));
    start = end + 2;
  }
  return paragraphs;
}

std::vector<Block> CommentBlocks(const std::string& comment) {
  std::vector<Block> blocks;
  for (std::string& p : CommentParagraphs(comment)) blocks.push_back(Block::Paragraph(p));
  return blocks;
}

// The text of a definition: its paragraphs separated by blank lines.
std::string DefinitionText(const std::string& comment) {
  std::string out;
  // Joins with a blank line because the writers split a definition's text at blank lines again.
  for (const std::string& p : CommentParagraphs(comment)) out += (out.empty() ? "" : "\n\n") + p;
  return out;
}

// Defaults longer than this that hold newlines are shown below the table.
constexpr std::size_t kLongDefault = 40;

// A translation table one binding a line, as the Intrinsics read it; the
// indentation that some tables carry is not part of it.
std::string TableLines(const std::string& table) {
  std::string lines;
  for (std::size_t start = 0; start < table.size();) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(start, end - start);
    // For a line of blanks the search gives npos; min turns that into the line's length, the whole
    // line is erased and then skipped.
    line.erase(0, std::min(line.size(), line.find_first_not_of(" \t")));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return lines;
}

// A default as the class records show it (newlines and tabs written as \n
// and \t) back in its own characters.
std::string Unescaped(const std::string& shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Other backslashes stay, among them those that belong to the syntax of a translation table.
    if (shown[i] == '\\' && i + 1 < shown.size() && (shown[i + 1] == 'n' || shown[i + 1] == 't')) {
      out += shown[i + 1] == 'n' ? '\n' : '\t';
      ++i;
    } else {
      out += shown[i];
    }
  }
  return out;
}

// The pointer leads into s.classes and holds as long as that vector is unchanged. Callers must
// expect null for a class that has no record there.
const ClassRecord* FindClass(const Sources& s, WidgetClass wc) {
  for (const ClassRecord& c : s.classes)
    if (c.widget_class == wc) return &c;
  return nullptr;
}

const ClassRecord* FindLabel(const Sources& s, const std::string& label) {
  for (const ClassRecord& c : s.classes)
    if (c.label == label) return &c;
  return nullptr;
}

// How a class is named in the text: its page when it has one, its class
// name when it is the Intrinsics'.
std::string ClassShown(const Sources& s, WidgetClass wc) {
  // A class of the library becomes a reference such as KivLabel(3), which the writers turn into a
  // link. For others the name is read from the class itself, which works without a record too.
  const ClassRecord* c = FindClass(s, wc);
  if (c && c->kiv) return Reference(PageOf(*c));
  return Escaped(wc->core_class.class_name);
}

// Matches the name alone; callers compare class, type and default themselves.
const Resource* FindResource(const std::vector<Resource>& list, const std::string& name) {
  for (const Resource& r : list)
    if (r.name == name) return &r;
  return nullptr;
}

const std::vector<Resource>& ListOf(const ClassRecord& c, bool constraints) {
  return constraints ? c.constraints : c.resources;
}

// The key bindings of a translation table as rows: the keys in words, the
// actions, the binding as written.
std::vector<std::vector<std::string>> BindingRows(const std::string& table) {
  // "Ctrl<Key>a: foo()" gives the row "Ctrl+a", "foo()", "Ctrl<Key>a". The third column repeats
  // the binding as written, so what the words leave out can still be read there.
  std::vector<std::vector<std::string>> rows;
  for (std::size_t start = 0; start < table.size();) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(start, end - start);
    start = end + 1;
    // The event ends at its '>'; the detail runs to the first ':' that no
    // backslash takes.
    const std::size_t gt = line.find('>');
    // Lines without an event, such as a #override directive, are no bindings.
    if (gt == std::string::npos) continue;
    // The search starts after the event because a binding may itself begin with a colon. A
    // backslash takes two steps, which can pass the end of the line; the test below therefore uses
    // >=.
    std::size_t colon = gt + 1;
    while (colon < line.size() && line[colon] != ':') colon += line[colon] == '\\' ? 2 : 1;
    if (colon >= line.size()) continue;
    auto trim = [](std::string s) {
      const std::size_t b = s.find_first_not_of(" \t");
      const std::size_t e = s.find_last_not_of(" \t");
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    const std::string binding = trim(line.substr(0, colon));
    const std::string actions = trim(line.substr(colon + 1));
    // Words: the modifiers held, then the key or the pointer event.
    std::string lhs = binding;
    // A leading colon tells the Intrinsics how to match modifiers and is no key to press.
    if (!lhs.empty() && lhs[0] == ':') lhs = lhs.substr(1);
    const std::size_t lt = lhs.find('<');
    const std::size_t close = lhs.find('>', lt);
    std::vector<std::string> keys;
    std::string modifiers = lhs.substr(0, lt);
    for (std::size_t m = 0; m < modifiers.size();) {
      std::size_t e = modifiers.find(' ', m);
      if (e == std::string::npos) e = modifiers.size();
      const std::string word = modifiers.substr(m, e - m);
      // A modifier with a tilde must not be held, so it is left out of the keys.
      if (!word.empty() && word[0] != '~') keys.push_back(word);
      m = e + 1;
    }
    const std::string event = lhs.substr(lt + 1, close - lt - 1);
    std::string detail;
    for (std::size_t i = close + 1; i < lhs.size(); ++i) {
      // Shows the character without the backslash that protects it: an escaped colon in the table
      // is a plain colon here.
      if (lhs[i] == '\\' && i + 1 < lhs.size()) ++i;
      detail += lhs[i];
    }
    detail = trim(detail);
    static const std::map<std::string, std::string> kEvents = {
        {"EnterWindow", "pointer enters"},
        {"LeaveWindow", "pointer leaves"},
        {"FocusIn", "focus arrives"},
        {"FocusOut", "focus leaves"},
    };
    std::string what;
    if (event == "Key" || event == "KeyPress") {
      // A key event without a detail matches whatever key no other binding takes.
      what = detail.empty() ? "any other key" : detail;
    } else if (kEvents.count(event)) {
      what = kEvents.at(event);
    } else if (event.size() > 4 && event.rfind("Btn", 0) == 0) {
      // "Btn1Up" splits into the button "1" at index 3 and the step "Up" from index 4, and reads
      // "button 1 release".
      const std::string step = event.substr(4);
      what = "button " + event.substr(3, 1) +
             (step == "Down"     ? " press"
              : step == "Up"     ? " release"
              : step == "Motion" ? " drag"
                                 : " " + step);
    } else {
      what = event;
    }
    keys.push_back(what);
    rows.push_back({Escaped(Joined(keys, "+")), Literal(actions), Literal(binding)});
  }
  return rows;
}

// Builds all pages from one Sources. The claims in owner_ and headers_of_ must be complete before
// the first page is made, since the pages read their headers from there. Problems are collected in
// errors_ and the work goes on, so that one run reports as many as it can.
class PageMaker {
 public:
  PageMaker(const Sources& sources, std::vector<std::string>* notes,
            std::vector<std::string>* errors)
      : s_(sources), notes_(notes), errors_(errors) {}

  bool Make(std::vector<Page>* pages) {
    // Prose is matched to class pages by name, and a name with no class is an error. Pages made
    // from a header alone take no prose, so a prose file for one is refused here too.
    std::set<std::string> class_pages;
    for (const ClassRecord& c : s_.classes)
      if (c.kiv) class_pages.insert(PageOf(c));
    for (const auto& [name, prose] : s_.prose)
      if (name != kOverview && !class_pages.count(name))
        Error(prose.file + ": there is no class for the page " + name);
    // Which page lists which header's declarations.
    for (const ClassRecord& c : s_.classes) {
      if (!c.kiv) continue;
      // The public header is claimed first on purpose: ClassPage takes its fallback description
      // from the first header in the list, and the synopsis shows them in this order.
      for (const char* suffix : {".h", "P.h"}) {
        const std::string path = HeaderPath(Capitalized(c.label) + suffix);
        if (s_.headers.count(path)) Claim(path, PageOf(c));
      }
    }
    // Headers named in prose come after the classes' own, and the first claim wins, so prose
    // cannot move a header away from its class.
    for (const auto& [name, prose] : s_.prose)
      for (const std::string& word : prose.headers) {
        const std::string path = HeaderPath(word);
        if (!s_.headers.count(path))
          Error(prose.file + ": no header " + word);
        else
          Claim(path, name);
      }
    for (const ClassRecord& c : s_.classes)
      if (c.kiv) pages->push_back(ClassPage(c));
    // A header nobody claimed gets a page if it declares something, so no declaration is lost from
    // the manual without a trace.
    for (const auto& [path, header] : s_.headers)
      if (!owner_.count(path) && !header.declarations.empty()) pages->push_back(HeaderPage(header));
    // Comes last because the overview can list the other pages; at this point it is not yet among
    // them.
    pages->push_back(Overview(*pages));
    // Fixes the order of the result, whatever the order in which the pages were made.
    std::sort(pages->begin(), pages->end(),
              [](const Page& a, const Page& b) { return a.FileStem() < b.FileStem(); });
    // Looks at the whole vector: entries the caller had put in before the call make the result
    // false as well. The pages are filled in either way.
    return errors_->empty();
  }

 private:
  void Error(const std::string& what) { errors_->push_back(what); }
  // The first claim stands and later ones are ignored without an error. The two maps are written
  // together and must stay the inverse of each other.
  void Claim(const std::string& path, const std::string& page) {
    if (owner_.count(path)) return;
    owner_[path] = page;
    headers_of_[page].push_back(path);
  }
  // Null means there is no prose; the class pages then fall back on the records and the headers.
  const Prose* ProseOf(const std::string& page) const {
    auto it = s_.prose.find(page);
    return it == s_.prose.end() ? nullptr : &it->second;
  }
  std::string Origin(const std::string& page, const std::string& what) const {
    return "Made by kiv-manual from " + what + " and " + s_.prose_dir + "/" + page +
           ".md: edit those and run the manual target, not this file.";
  }

  // ---- Class pages

  Page ClassPage(const ClassRecord& c) {
    // Missing prose is a note and not an error: the page is still made, with a summary built from
    // the class name.
    const std::string name = PageOf(c);
    const Prose* prose = ProseOf(name);
    if (!prose)
      notes_->push_back("no prose for " + name + ": " + s_.prose_dir + "/" + name + ".md");
    Page page;
    page.name = name;
    page.volume = "3";
    page.origin = Origin(name, "the class records, the headers");
    page.summary = prose ? prose->summary : "the " + Escaped(c.class_name) + " class";
    page.sections.push_back(Synopsis(c, name));

    Section description{"Description", {}, {}};
    // A written description replaces the header's opening comment, it is not added to it. Without
    // either, the section stays empty.
    if (const Section* written = FindSection(prose, "Description")) {
      description = Fill(*written, prose);
    } else {
      const auto it = headers_of_.find(name);
      if (it != headers_of_.end())
        description.blocks = CommentBlocks(s_.headers.at(it->second[0]).lead);
    }
    page.sections.push_back(description);
    page.sections.push_back(ResourceSection(c, prose, false));
    // Left out for a class without constraint resources, while the plain resources have a section
    // on every class page.
    if (!c.constraints.empty()) page.sections.push_back(ResourceSection(c, prose, true));
    page.sections.push_back(ActionSection(c, prose));
    page.sections.push_back(TranslationSection(c));
    AddProseSections(&page, prose);
    AddDeclarations(&page, name);
    page.sections.push_back(SeeAlso(c, prose));
    return page;
  }

  Section Synopsis(const ClassRecord& c, const std::string& page) {
    // code collects the include lines and records the class pointers and class records declared in
    // those headers; the block shows them with an empty line between.
    std::string code;
    std::string records;
    const auto it = headers_of_.find(page);
    if (it != headers_of_.end()) {
      for (const std::string& path : it->second) {
        const Header& h = s_.headers.at(path);
        // Headers outside include/kiv/ are not installed, so a program cannot include them and
        // they are not shown here.
        if (path.rfind("include/kiv/", 0) != 0) continue;
        const bool private_header = EndsWith(h.file, "P.h");
        code += "#include <kiv/" + h.file + ">" +
                (private_header ? "    /* the records, for subclasses */" : "") + "\n";
        // AddDeclarations leaves out data with the same three suffixes because it stands here. The
        // two tests have to be changed together.
        for (const Declaration& d : h.declarations)
          if (d.kind == Declaration::Kind::Data &&
              (EndsWith(d.name, "WidgetClass") || EndsWith(d.name, "ObjectClass") ||
               EndsWith(d.name, "ClassRec")))
            records += d.text + "\n";
      }
    }
    Section section{"Synopsis", {}, {}};
    if (!code.empty())
      section.blocks.push_back(Block::Code(
          code + (records.empty() ? "" : "\n" + records.substr(0, records.size() - 1))));
    // superclasses holds the nearest first, so walking it backwards puts the root at the start and
    // this class, in bold, at the end.
    std::vector<std::string> chain;
    for (auto s = c.superclasses.rbegin(); s != c.superclasses.rend(); ++s)
      chain.push_back(ClassShown(s_, *s));
    chain.push_back("**" + Escaped(c.class_name) + "**");
    std::string pointers;
    for (const std::string& p : c.pointers)
      pointers += (pointers.empty() ? "" : " and ") + Literal(p);
    const std::string record = c.record.empty() ? "" : ", class record " + Literal(c.record);
    section.blocks.push_back(Block::Paragraph(
        "Class pointer " + pointers + record + ", class name " + Literal(c.class_name) + ", " +
        (c.in_registry ? "registered as " + Literal(c.label) + " in `KivWidgetArray`."
                       : "not in the registry `KivWidgetArray`.")));
    section.blocks.push_back(Block::Paragraph("Class hierarchy: " + Joined(chain, " → ") + "."));
    return section;
  }

  // The class where each inherited resource comes from, nearest first, and
  // the resources this class adds or changes.
  Section ResourceSection(const ClassRecord& c, const Prose* prose, bool constraints) {
    // Both kinds of resource share this code. The merged list is split in two: entries new or
    // changed against the direct superclass go into the table, the others are listed under
    // "Inherited" by the class they come from.
    const std::string title = constraints ? "Constraint resources" : "Resources";
    const auto& list = ListOf(c, constraints);
    // If the superclass has no record, the list to compare with is empty and every resource counts
    // as this class's own.
    const ClassRecord* parent =
        c.superclasses.empty() ? nullptr : FindClass(s_, c.superclasses.front());
    static const std::vector<Resource> kNone;
    const auto& inherited_list = parent ? ListOf(*parent, constraints) : kNone;
    Section section{title, {}, {}};
    Table table{{"Name", "Class", "Type", "Default"}, {}};
    std::vector<std::string> own;
    std::vector<const Resource*> long_defaults;
    for (const Resource& r : list) {
      // Comparing with the direct superclass is enough, as its list already holds what came from
      // further up. A different class, type or default makes the entry this class's own.
      const Resource* before = FindResource(inherited_list, r.name);
      if (before && before->klass == r.klass && before->type == r.type &&
          before->default_value == r.default_value)
        continue;
      // Remembered by name, so that the inherited groups below can leave out what the table shows.
      own.push_back(r.name);
      // A long default of several lines (a translation table) follows the
      // table.
      const bool long_default =
          r.default_value.find("\\n") != std::string::npos && r.default_value.size() > kLongDefault;
      // The default is display text, so its line breaks appear as a backslash and an n. Such a
      // value longer than 40 characters would spoil the table's layout.
      std::string shown = long_default ? "(below)" : Literal(r.default_value);
      if (long_default) long_defaults.push_back(&r);
      if (r.default_value.empty()) shown = "";
      // A changed default shows the one it replaces and who set it: a value 4 that was 2 in class
      // Foo reads "4 (Foo: 2)".
      if (before)
        shown += " (" + ClassShown(s_, Setter(c, r.name, constraints)) + ": " +
                 Literal(before->default_value) + ")";
      table.rows.push_back({Literal(r.name), Literal(r.klass), Literal(r.type), shown});
    }
    const std::string what =
        constraints ? "constraint resources, which its children have" : "resources";
    if (table.rows.empty()) {
      section.blocks.push_back(
          Block::Paragraph(Escaped(c.class_name) + " adds no " + what + " of its own."));
    } else {
      section.blocks.push_back(Block::Paragraph(
          "The " + what + " that " + Escaped(c.class_name) +
          " adds, and those whose default it changes (with the default it replaces):"));
      section.blocks.push_back(Block::Of(std::move(table)));
    }
    for (const Resource* r : long_defaults) {
      section.blocks.push_back(Block::Paragraph("The default of " + Literal(r->name) + ":"));
      // The order matters: TableLines splits at real newlines, which Unescaped has to bring back
      // first.
      section.blocks.push_back(Block::Code(TableLines(Unescaped(r->default_value))));
    }
    const auto& described =
        constraints ? (prose ? prose->constraints : empty_) : (prose ? prose->resources : empty_);
    std::vector<Definition> definitions;
    // Follows the order of the resource list, not of the prose. Inherited resources are included
    // if the prose describes them.
    for (const Resource& r : list)
      if (described.count(r.name))
        definitions.push_back({Literal(r.name), Fixed(described.at(r.name), prose)});
    // Catches prose that has gone stale or misspells a name. The loop has a turn only if there is
    // prose, so prose is not null here.
    for (const auto& [name, text] : described)
      if (!FindResource(list, name))
        Error(prose->file + ": " + c.class_name + " has no " +
              (constraints ? "constraint resource " : "resource ") + name);
    if (!definitions.empty()) section.blocks.push_back(Block::Of(std::move(definitions)));
    // What comes from the superclasses, by the class that brings it.
    std::vector<std::pair<WidgetClass, std::vector<std::string>>> groups;
    for (const Resource& r : list) {
      if (std::find(own.begin(), own.end(), r.name) != own.end()) continue;
      // Grouping goes by the class that introduced the resource, even if a class in between
      // changed its default; Setter answers that other question.
      WidgetClass from = Introducer(c, r.name, constraints);
      auto g = std::find_if(groups.begin(), groups.end(), [&](auto& x) { return x.first == from; });
      if (g == groups.end()) {
        groups.push_back({from, {}});
        // push_back may have moved the elements, so g has to be found again. Groups appear in the
        // order of their first resource.
        g = groups.end() - 1;
      }
      g->second.push_back(Literal(r.name));
    }
    if (!groups.empty()) {
      std::vector<std::string> items;
      for (auto& [from, names] : groups)
        items.push_back("From " + ClassShown(s_, from) + ": " + Joined(names, ", ") + ".");
      section.blocks.push_back(Block::Paragraph("Inherited:"));
      section.blocks.push_back(Block::List(std::move(items)));
    }
    return section;
  }

  // The nearest superclass that gave the resource the entry the class
  // inherits: the one that introduced it or last changed it.
  WidgetClass Setter(const ClassRecord& c, const std::string& name, bool constraints) {
    // Goes from the nearest superclass up and stops at the first whose entry is new or differs
    // from its own superclass's. If A introduces a resource with 2 and its subclass B sets 4, a
    // subclass of B gets B; had B left it alone, the answer would be A.
    for (WidgetClass s : c.superclasses) {
      const ClassRecord* r = FindClass(s_, s);
      if (!r) continue;
      const Resource* here = FindResource(ListOf(*r, constraints), name);
      const ClassRecord* parent =
          r->superclasses.empty() ? nullptr : FindClass(s_, r->superclasses.front());
      const Resource* above = parent ? FindResource(ListOf(*parent, constraints), name) : nullptr;
      if (here && (!above || above->klass != here->klass || above->type != here->type ||
                   above->default_value != here->default_value))
        return s;
    }
    // Reached when no superclass with a record accounts for the entry.
    return c.widget_class;
  }

  // The farthest superclass whose list has the resource.
  WidgetClass Introducer(const ClassRecord& c, const std::string& name, bool constraints) {
    WidgetClass from = c.widget_class;
    // Runs through the whole chain without stopping, so the last match, the one farthest up, is
    // what remains. With no match the class itself is returned.
    for (WidgetClass s : c.superclasses) {
      const ClassRecord* r = FindClass(s_, s);
      if (r && FindResource(ListOf(*r, constraints), name)) from = s;
    }
    return from;
  }

  Section ActionSection(const ClassRecord& c, const Prose* prose) {
    Section section{"Actions", {}, {}};
    const auto& described = prose ? prose->actions : empty_;
    // An action without prose is still listed, with an empty text; the class's own table decides
    // what appears, and its order is kept.
    if (c.actions.empty()) {
      section.blocks.push_back(
          Block::Paragraph(Escaped(c.class_name) + " has no action table of its own."));
    } else {
      std::vector<Definition> definitions;
      for (const std::string& a : c.actions)
        definitions.push_back(
            {Literal(a), described.count(a) ? Fixed(described.at(a), prose) : std::string()});
      section.blocks.push_back(Block::Of(std::move(definitions)));
    }
    // As with resources, prose for an action that the class's own table lacks is an error, even if
    // a superclass has that action.
    for (const auto& [name, text] : described)
      if (std::find(c.actions.begin(), c.actions.end(), name) == c.actions.end())
        Error(prose->file + ": " + c.class_name + " has no action " + name);
    std::vector<std::string> items;
    for (WidgetClass s : c.superclasses) {
      const ClassRecord* r = FindClass(s_, s);
      // Classes of the Intrinsics and classes without actions are passed over.
      if (!r || !r->kiv || r->actions.empty()) continue;
      std::vector<std::string> names;
      for (const std::string& a : r->actions) names.push_back(Literal(a));
      items.push_back("Of " + ClassShown(s_, s) + ": " + Joined(names, ", ") + ".");
    }
    if (!items.empty()) {
      section.blocks.push_back(Block::Paragraph(
          "Translations of the class may also name the actions of its superclasses:"));
      section.blocks.push_back(Block::List(std::move(items)));
    }
    return section;
  }

  Section TranslationSection(const ClassRecord& c) {
    Section section{"Default translations", {}, {}};
    // The Inherited case reads the first superclass, so a record marked so must have at least one.
    switch (c.translations) {
      case ClassRecord::Translations::Absent:
        section.blocks.push_back(Block::Paragraph("None."));
        break;
      case ClassRecord::Translations::Inherited:
        section.blocks.push_back(Block::Paragraph("Those of its superclass, " +
                                                  ClassShown(s_, c.superclasses.front()) + "."));
        break;
      case ClassRecord::Translations::Own:
        section.blocks.push_back(Block::Code(TableLines(c.translation_table)));
        break;
    }
    return section;
  }

  // ---- Declarations

  void AddDeclarations(Page* page, const std::string& name) {
    const auto it = headers_of_.find(name);
    if (it == headers_of_.end()) return;
    // Declarations are first sorted into these lists and the sections written afterwards, so the
    // order on the page does not depend on the order in the headers.
    std::vector<Definition> functions, internal, data;
    std::map<std::string, std::vector<Definition>> uninstalled;  // by header
    std::vector<Block> types;
    // A vector of pairs and not a map, to keep the headers in the order in which the page claimed
    // them.
    std::vector<std::pair<std::string, std::vector<Block>>> private_types;  // by header
    for (const std::string& path : it->second) {
      const Header& h = s_.headers.at(path);
      const bool installed = path.rfind("include/kiv/", 0) == 0;
      const bool private_header = EndsWith(h.file, "P.h");
      for (const Declaration& d : h.declarations) {
        // The tests for a function go in order: one from a header that is not installed is listed
        // under that header whatever its name; of the others, a leading underscore marks those
        // meant for the library.
        std::string text = DefinitionText(d.comment);
        switch (d.kind) {
          case Declaration::Kind::Function:
            (!installed         ? uninstalled[path]
             : d.name[0] == '_' ? internal
                                : functions)
                .push_back({Literal(d.text), text});
            break;
          case Declaration::Kind::Data:
            if (EndsWith(d.name, "WidgetClass") || EndsWith(d.name, "ObjectClass") ||
                EndsWith(d.name, "ClassRec"))
              break;  // in the synopsis
            data.push_back({Literal(d.text), text});
            break;
          case Declaration::Kind::Type: {
            // Private headers are full of instance and class records, which would swamp the page;
            // of their types only those with something to tell, such as a class part with methods,
            // are shown.
            if (IsForwardTypedef(d) || (private_header && (IsRecord(d) || IsEmptyClassPart(d))))
              break;
            // A group starts with the first type that is really listed, so a header whose types
            // were all left out makes no empty section.
            if (private_header && (private_types.empty() || private_types.back().first != h.file))
              private_types.push_back({h.file, {}});
            auto& target = private_header ? private_types.back().second : types;
            for (Block& b : CommentBlocks(d.comment)) target.push_back(std::move(b));
            target.push_back(Block::Code(d.text));
            break;
          }
        }
      }
    }
    // Declarations are mostly too long to share a line with their text, so long_terms is set for
    // the whole list and short ones look the same.
    auto declarations = [](std::vector<Definition> list) {
      Block block = Block::Of(std::move(list));
      block.long_terms = true;
      return block;
    };
    if (!functions.empty())
      page->sections.push_back({"Functions", {declarations(std::move(functions))}, {}});
    if (!internal.empty()) {
      Section section{"Functions for the rest of the library", {}, {}};
      section.blocks.push_back(Block::Paragraph(
          "Exported for the library's own classes and for subclasses; applications have no "
          "need of them."));
      section.blocks.push_back(declarations(std::move(internal)));
      page->sections.push_back(std::move(section));
    }
    for (auto& [path, list] : uninstalled) {
      Section section{"Functions declared in no installed header", {}, {}};
      section.blocks.push_back(
          Block::Paragraph("Exported for the library's own use, and declared in " + Literal(path) +
                           " of the "
                           "source tree."));
      section.blocks.push_back(declarations(std::move(list)));
      page->sections.push_back(std::move(section));
    }
    if (!data.empty()) page->sections.push_back({"Data", {declarations(std::move(data))}, {}});
    if (!types.empty()) page->sections.push_back({"Types", std::move(types), {}});
    for (auto& [file, blocks] : private_types)
      page->sections.push_back({"Types in <kiv/" + file + ">", std::move(blocks), {}});
  }

  // A typedef without a body that mentions a struct tag, as "typedef struct _FooRec *FooWidget;":
  // it says nothing a reader of the page could use.
  static bool IsForwardTypedef(const Declaration& d) {
    return d.text.find('{') == std::string::npos && d.text.find("struct _") != std::string::npos;
  }
  // A class part that adds no methods, only the extension pointer.
  static bool IsEmptyClassPart(const Declaration& d) {
    if (!EndsWith(d.name, "ClassPart")) return false;
    const std::size_t open = d.text.find('{'), close = d.text.rfind('}');
    if (open == std::string::npos || close == std::string::npos) return false;
    std::string body = d.text.substr(open + 1, close - open - 1);
    // Comments go first, because a semicolon or a parenthesis in one would upset the count below.
    // An unclosed comment is removed to the end of the body.
    for (std::size_t c = body.find("/*"); c != std::string::npos; c = body.find("/*")) {
      const std::size_t end = body.find("*/", c);
      body.erase(c, end == std::string::npos ? std::string::npos : end + 2 - c);
    }
    std::string words;
    for (char ch : body)
      if (!std::isspace(static_cast<unsigned char>(ch))) words += ch;
    // One member that is not a method: the extension pointer, or a filler.
    return std::count(words.begin(), words.end(), ';') == 1 && words.find('(') == std::string::npos;
  }

  // Instance, constraint and class records, which subclass writers read in
  // the header (a class part, with its methods, is listed).
  static bool IsRecord(const Declaration& d) {
    // The tag is preferred to the declared name: "typedef struct _FooRec {...} FooRec,
    // *FooWidget;" has FooWidget as its last name, and the suffix test would miss it.
    std::string name = d.name;
    // The tag of "typedef struct _Tag {": a struct named inside the body is
    // a member's type.
    const std::size_t tag = d.text.find("struct _");
    if (tag != std::string::npos && tag < d.text.find('{')) {
      // 8 is the length of "struct _", so the name starts after the underscore.
      std::size_t end = tag + 8;
      while (end < d.text.size() &&
             (std::isalnum(static_cast<unsigned char>(d.text[end])) || d.text[end] == '_'))
        ++end;
      name = d.text.substr(tag + 8, end - tag - 8);
    }
    return (EndsWith(name, "Rec") || EndsWith(name, "Part")) && !EndsWith(name, "ClassPart");
  }

  // ---- Pages of headers without a class

  Page HeaderPage(const Header& h) {
    // Takes off the two characters of ".h", so "Foo.h" gives the page KivFoo.
    std::string stem = h.file.substr(0, h.file.size() - 2);
    const std::string name = "Kiv" + stem;
    Page page;
    page.name = name;
    page.volume = "3";
    page.origin = Origin(name, h.path);
    // The first sentence or line of the opening comment, without its full stop. With neither mark
    // in it, the whole comment is used.
    const std::string lead = h.lead.substr(0, h.lead.find_first_of(".\n"));
    page.summary = CommentInline(lead);
    // Has to come before AddDeclarations, which finds the header through the claim made here.
    Claim(h.path, name);
    Section synopsis{"Synopsis", {}, {}};
    if (h.path.rfind("include/kiv/", 0) == 0)
      synopsis.blocks.push_back(Block::Code("#include <kiv/" + h.file + ">"));
    page.sections.push_back(std::move(synopsis));
    page.sections.push_back({"Description", CommentBlocks(h.lead), {}});
    AddDeclarations(&page, name);
    page.sections.push_back({"See also", {Block::Paragraph(Reference(kOverview, "7") + ".")}, {}});
    // Reported so that somebody can name the header in a class's prose if it belongs there.
    notes_->push_back("no class page takes " + h.path + ": it has a page of its own, " + name);
    return page;
  }

  // ---- The overview

  Page Overview(const std::vector<Page>& pages) {
    Page page;
    page.name = kOverview;
    page.volume = "7";
    page.origin = Origin(kOverview, "the class records, the headers");
    const Prose* prose = ProseOf(kOverview);
    page.summary = prose ? prose->summary : "the Kiv widget set";
    // Unlike a class page, the overview cannot be made from the records, so missing prose is an
    // error and the page is returned without sections.
    if (!prose) {
      Error("no " + s_.prose_dir + "/" + std::string(kOverview) + ".md");
      return page;
    }
    // Must be set before the sections are filled, because the directive "other-pages" reads it.
    class_pages_ = &pages;
    // "See also" is held back so that it ends the page, after the declarations.
    for (const Section& section : prose->sections)
      if (section.title != "See also") page.sections.push_back(Fill(section, prose));
    AddDeclarations(&page, kOverview);
    if (const Section* see_also = FindSection(prose, "See also"))
      page.sections.push_back(Fill(*see_also, prose));
    return page;
  }

  // ---- Prose

  static const Section* FindSection(const Prose* prose, const std::string& title) {
    // Accepts null, so callers can ask without testing for prose first. Titles must match exactly,
    // and subsections are not searched.
    if (!prose) return nullptr;
    for (const Section& s : prose->sections)
      if (s.title == title) return &s;
    return nullptr;
  }

  void AddProseSections(Page* page, const Prose* prose) {
    if (!prose) return;
    // The two titles left out have fixed places on a class page and are put there by ClassPage and
    // SeeAlso.
    for (const Section& s : prose->sections)
      if (s.title != "Description" && s.title != "See also")
        page->sections.push_back(Fill(s, prose));
  }

  Section SeeAlso(const ClassRecord& c, const Prose* prose) {
    std::vector<std::string> refs;
    // Superclasses come first, nearest first, then the direct subclasses, then the overview; what
    // the prose adds stands in paragraphs after this list.
    for (WidgetClass s : c.superclasses) {
      const ClassRecord* r = FindClass(s_, s);
      if (r && r->kiv) refs.push_back(Reference(PageOf(*r)));
    }
    for (const ClassRecord& other : s_.classes)
      if (other.kiv && !other.superclasses.empty() && other.superclasses.front() == c.widget_class)
        refs.push_back(Reference(PageOf(other)));
    refs.push_back(Reference(kOverview, "7"));
    Section section{"See also", {Block::Paragraph(Joined(refs, ", ") + ".")}, {}};
    if (const Section* more = FindSection(prose, "See also"))
      for (const Block& b : Fill(*more, prose).blocks) section.blocks.push_back(b);
    return section;
  }

  // A prose section with its directives filled in.
  Section Fill(const Section& section, const Prose* prose) {
    // An ordinary block is copied; a directive is replaced by what it stands for, or by nothing if
    // it cannot be filled. The errors name prose->file, so prose must not be null.
    Section out{section.title, {}, {}};
    for (const Block& block : section.blocks) {
      const std::string directive = DirectiveOf(block);
      if (directive.empty()) {
        out.blocks.push_back(block);
      } else if (directive == "key-bindings") {
        // The table comes from the text class's own translations, so the bindings on the page
        // follow the code.
        const ClassRecord* text = FindLabel(s_, "text");
        if (!text) {
          Error(prose->file + ": {{key-bindings}} without a text class");
          continue;
        }
        Table table{{"Keys", "Action", "Binding"}, BindingRows(text->translation_table)};
        out.blocks.push_back(Block::Of(std::move(table)));
      } else if (directive == "classes") {
        Table table{{"Page", "Class", "Superclass", "What it is"}, {}};
        for (const ClassRecord& c : s_.classes) {
          if (!c.kiv) continue;
          const Prose* p = ProseOf(PageOf(c));
          table.rows.push_back(
              {Reference(PageOf(c)), Literal(c.class_name),
               c.superclasses.empty() ? "" : ClassShown(s_, c.superclasses.front()),
               p ? p->summary : ""});
        }
        out.blocks.push_back(Block::Of(std::move(table)));
      } else if (directive == "other-pages") {
        std::vector<std::string> refs;
        // Set by Overview alone; in the prose of a class page this directive leaves nothing
        // behind.
        if (class_pages_)
          for (const Page& p : *class_pages_)
            if (!FindLabelOfPage(p.name)) refs.push_back(Reference(p.name, p.volume));
        if (!refs.empty()) out.blocks.push_back(Block::Paragraph(Joined(refs, ", ") + "."));
      } else {
        Error(prose->file + ": no directive {{" + directive + "}}");
      }
    }
    for (const Section& sub : section.subsections) out.subsections.push_back(Fill(sub, prose));
    return out;
  }

  bool FindLabelOfPage(const std::string& page) const {
    for (const ClassRecord& c : s_.classes)
      if (c.kiv && PageOf(c) == page) return true;
    return false;
  }

  // Prose text as it goes into Definitions (nothing to fill in there).
  std::string Fixed(const std::string& text, const Prose*) { return text; }

  // A reference, not a copy: the Sources must outlive the PageMaker. The pointers below it are the
  // caller's as well and are not freed here.
  const Sources& s_;
  std::vector<std::string>* notes_;
  std::vector<std::string>* errors_;
  std::map<std::string, std::string> owner_;                    // header path -> page
  std::map<std::string, std::vector<std::string>> headers_of_;  // page -> header paths
  const std::vector<Page>* class_pages_ = nullptr;
  // Stands for the descriptions of a class without prose, so that the lookups and loops need no
  // test for null.
  const std::map<std::string, std::string> empty_;
};

}  // namespace

std::string HeaderPath(const std::string& word) {
  // A bare name means an installed header: "Label.h" becomes "include/kiv/Label.h". A word with a
  // slash is taken as a path already, which is how prose can name a header elsewhere in the tree.
  return word.find('/') == std::string::npos ? "include/kiv/" + word : word;
}

bool MakePages(const Sources& sources, std::vector<Page>* pages, std::vector<std::string>* notes,
               std::vector<std::string>* errors) {
  // New pages are added to what the vector holds. False means that errors has entries; the pages
  // made so far are there all the same.
  return PageMaker(sources, notes, errors).Make(pages);
}

std::string MakeIndex(const std::vector<Page>& pages) {
  std::string out =
      "<!-- Made by kiv-manual: edit docs/manual/ and run the manual target, not this file. "
      "-->\n\n# The Kiv reference manual\n\n"
      "The same pages are installed as manual pages: `man 7 kiv` for the overview, "
      "`man 3 KivText` and the like for the classes.\n\n";
  // All stems are gathered before the first line is written, so a summary can link to a page that
  // comes later in the list.
  std::set<std::string> stems;
  for (const Page& p : pages) stems.insert(p.FileStem());
  for (const Page& p : pages)
    out += "- [" + p.name + "(" + p.volume + ")](" + p.FileStem() + ".md) — " +
           InlineMarkdown(p.summary, stems) + "\n";
  return out;
}

}  // namespace manual
