// SPDX-License-Identifier: MIT
// Syntax highlighting: an editable AsciiText over a C snippet whose tokens
// are entities of its source (keywords, types, numbers, strings, comments,
// preprocessor lines), drawn by a property list on its sink in the colours
// and fonts of their properties; its property callback marks the text anew
// after every edit, as an editor's highlighter does.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/AsciiText.h>

#include <cstring>
#include <string>
#include <string_view>

#include "Sections.h"

namespace {

// Between them the lines reach each marking branch of Highlight: a directive, both comment styles,
// keywords, the type int, numbers, and a string holding a backslash escape.
const char kSnippet[] =
    "#include <stdio.h>\n"
    "/* Prints the squares up to n. */\n"
    "static int squares(int n) {\n"
    "  for (int i = 1; i <= n; ++i)\n"
    "    printf(\"%d squared is %d\\n\", i, i * i);\n"
    "  return 0;  // done\n"
    "}\n";

// The name before each "?" must be spelled exactly as the kind that Highlight passes to
// XrmStringToQuark, because the quark is what ties an entity to its property.
const char kProperties[] =
    "keyword?foreground=blue4&weight=bold,"
    "type?foreground=dark green&weight=bold,"
    "number?foreground=dark orange,"
    "string?foreground=firebrick,"
    "comment?foreground=gray40&font=-misc-fixed-medium-o-normal--13-*-*-*-*-*-iso8859-1,"
    "preprocessor?foreground=purple";

// Plain ASCII ranges keep the result independent of the locale, and no negative char reaches a
// ctype function.
bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The kind of a word: a keyword, a type, or nothing to mark.
const char* KindOf(std::string_view word) {
  static constexpr std::string_view kKeywords[] = {"static", "for",  "return",
                                                   "if",     "else", "while"};
  static constexpr std::string_view kTypes[] = {"int", "char", "void", "long", "unsigned"};
  // The comparison is against the whole word, so the "int" inside "printf" is not taken for a
  // type.
  for (std::string_view k : kKeywords)
    if (word == k) return "keyword";
  for (std::string_view t : kTypes)
    if (word == t) return "type";
  return nullptr;
}

// Marks every token of the source's text anew.
void Highlight(Widget source) {
  std::string text;
  // Each read returns the position where the next one starts, and an empty block ends the loop.
  // Since the blocks are joined from position 0, an index into `text` is also a position in the
  // source.
  for (KivTextPosition pos = 0;;) {
    KivTextBlock block{};
    pos = KivTextSourceRead(source, pos, &block, 4096);
    if (block.length <= 0) break;
    text.append(block.ptr, static_cast<size_t>(block.length));
  }
  // Entities of the previous pass go first; otherwise old marks would remain at positions whose
  // text has changed.
  KivTextSourceClearEntities(source, 0, static_cast<KivTextPosition>(text.size()));
  // `end` is exclusive: the snippet's first line gives start 0 and end 18, so an entity of length
  // 18.
  auto mark = [&](size_t start, size_t end, const char* kind) {
    KivTextSourceAddEntity(source, 0, 0, nullptr, static_cast<KivTextPosition>(start),
                           static_cast<Cardinal>(end - start), XrmStringToQuark(kind));
  };
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char c = text[i];
    // Only a "#" in the first column starts a directive; an indented one is skipped as a single
    // character.
    if (c == '#' && (i == 0 || text[i - 1] == '\n')) {
      while (i < text.size() && text[i] != '\n') ++i;
      mark(start, i, "preprocessor");
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 2;
      mark(start, i, "comment");
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      mark(start, i, "comment");
    } else if (c == '"') {
      // A backslash also skips the character after it, so \" does not end the string. A bare
      // newline does, which confines an unfinished string to its line while the user types.
      for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i)
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
      if (i < text.size() && text[i] == '"') ++i;
      mark(start, i, "string");
    } else if (c >= '0' && c <= '9') {
      while (i < text.size() && IsWordCharacter(text[i])) ++i;
      // Letters belong to the token, so 0x1F is one number, but 1.5 becomes two marks, around the
      // unmarked point.
      mark(start, i, "number");
    } else if (IsWordCharacter(c)) {
      while (i < text.size() && IsWordCharacter(text[i])) ++i;
      if (const char* kind = KindOf(std::string_view(text).substr(start, i - start)))
        mark(start, i, kind);
    } else {
      ++i;
    }
  }
}

}  // namespace

Widget MakeHighlightedText(Widget form) {
  Screen* screen = XtScreen(form);
  KivTextPropertyList* properties = KivTextSinkConvertPropertyList(
      const_cast<char*>("gallery C"), const_cast<char*>(kProperties), screen,
      DefaultColormapOfScreen(screen), DefaultDepthOfScreen(screen));
  Widget text =
      XtVaCreateManagedWidget("highlighted", asciiTextWidgetClass, form, XtNstring, kSnippet,
                              XtNeditType, KivEditModeEdit, XtNwidth, 310, XtNheight, 108,
                              XtNdisplayCaret, False, XtNtextProperties, properties, nullptr);
  Widget source = KivTextGetSource(text);
  // The callback is added only afterwards, so the initial text is marked here. It belongs to the
  // source, not the text widget, and its `w` is therefore what Highlight expects.
  Highlight(source);
  XtAddCallback(
      source, XtNpropertyCallback, [](Widget w, XtPointer, XtPointer) { Highlight(w); }, nullptr);
  return text;
}
