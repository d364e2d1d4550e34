// SPDX-License-Identifier: MIT
// Syntax highlighting over a 10 MB C file (made up of declarations,
// statements, preprocessor lines and comments; std::mt19937 seeded with 1),
// its tokens marked as entities, one per keyword, identifier, number,
// string, comment and preprocessor line (about 500,000):
//
//   BM_LoadSource/0, /1    loading the file into an AsciiSrc; /1 also adds
//                          every token's entity (the tokens found before)
//   BM_LoadEditor/0, /1    an AsciiText over the file, realized and painted;
//                          /1 with the property list, every token then marked
//   BM_EntityFloor         the floor: the same entity records written into
//                          a growing array
//   BM_Typing/H/E          2,000 keys typed into an AsciiText of 40 rows and
//                          80 columns in the middle of the file, before the
//                          text of a line (E = 0: every key moves the rest of
//                          the line) or at its end (E = 1); H = 1 with the
//                          property list on its sink, the entities, and a
//                          property callback that marks the typed line anew
//                          (its tokens found again, cleared and added)
//   BM_Repaint/0, /1       one screen of the file repainted (KivTextDisplay);
//                          /1 in six properties, five of them in fonts of
//                          their own
//
// Every case waits for the server (XSync) and handles the events.  Needs an
// X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <X11/Composite.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "XBench.h"

namespace {

constexpr size_t kBytes = 10u << 20;

const bench::XSession& Session() { return bench::Session("bench_highlight"); }

const std::string& CText() {
  static std::string text;
  if (!text.empty()) return text;
  std::mt19937 random(1);
  std::string number, names[4];
  auto renew = [&] {
    number = std::to_string(random() % 1000);
    for (std::string& n : names) n = std::to_string(random() % 97);
  };
  auto put = [&](std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text.append(part);
  };
  text.reserve(kBytes + 256);
  while (text.size() < kBytes) {
    renew();
    switch (random() % 13) {
      case 0: put({"#include <module_", number, ".h>\n"}); break;
      case 1:
        put({"static int compute_", names[0], "(int count_", names[1], ", const char *label_",
             names[2], ") {\n"});
        break;
      case 2:
        put({"    if (count_", names[0], " > ", number, ") { total_", names[1], " += scale_",
             names[2], "(value_", names[3], ", \"text ", number, "\"); }\n"});
        break;
      case 3:
        put({"    for (int i = 0; i < ", number, "; ++i) buffer_", names[0], "[i] = (char)(i * ",
             number, ");\n"});
        break;
      case 4: put({"    return result_", names[0], " + ", number, ";\n}\n"}); break;
      default:
        put({"/* What the code below does, and why it does it this way: note ", number, " */\n"});
        break;
    }
  }
  return text;
}

// One token of the highlighter: where it is and what it is.
struct Token {
  KivTextPosition start, length;
  XrmQuark kind;
};

XrmQuark Kind(const char* name) { return XrmPermStringToQuark(name); }

// The tokens of text[from, to) (a whole number of lines), as an editor's
// highlighter finds them.
void Lex(const char* text, KivTextPosition from, KivTextPosition to, std::vector<Token>* out) {
  static const XrmQuark keyword = Kind("keyword"), identifier = Kind("identifier"),
                        number = Kind("number"), string = Kind("string"), comment = Kind("comment"),
                        preprocessor = Kind("preprocessor");
  static const char* const keywords[] = {"static", "int",    "const", "char",  "if",
                                         "for",    "return", "void",  "while", "else"};
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  auto is_alpha = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  KivTextPosition i = from;
  auto token = [&](KivTextPosition start, XrmQuark kind) {
    out->push_back({start, i - start, kind});
  };
  while (i < to) {
    const char c = text[i];
    const KivTextPosition start = i;
    if (c == '#' && (i == 0 || text[i - 1] == '\n')) {
      while (i < to && text[i] != '\n') ++i;
      token(start, preprocessor);
    } else if (c == '/' && i + 1 < to && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < to && !(text[i] == '*' && text[i + 1] == '/')) ++i;
      i = std::min(i + 2, to);
      token(start, comment);
    } else if (c == '"') {
      ++i;
      while (i < to && text[i] != '"' && text[i] != '\n') ++i;
      if (i < to && text[i] == '"') ++i;
      token(start, string);
    } else if (is_digit(c)) {
      while (i < to && (is_digit(text[i]) || is_alpha(text[i]))) ++i;
      token(start, number);
    } else if (is_alpha(c)) {
      while (i < to && (is_digit(text[i]) || is_alpha(text[i]))) ++i;
      const std::string_view word(text + start, static_cast<size_t>(i - start));
      bool is_keyword = false;
      for (std::string_view k : keywords) is_keyword = is_keyword || word == k;
      token(start, is_keyword ? keyword : identifier);
    } else {
      ++i;
    }
  }
}

const std::vector<Token>& Tokens() {
  static std::vector<Token> tokens;
  if (tokens.empty()) {
    const std::string& text = CText();
    Lex(text.data(), 0, static_cast<KivTextPosition>(text.size()), &tokens);
  }
  return tokens;
}

void Mark(Widget source, const std::vector<Token>& tokens) {
  for (const Token& t : tokens)
    KivTextSourceAddEntity(source, 0, 0, nullptr, t.start, static_cast<Cardinal>(t.length), t.kind);
}

const char* FilePath() {
  static std::string path;
  if (path.empty()) {
    char name[] = "/tmp/kiv-bench-highlight-XXXXXX";
    const int fd = mkstemp(name);
    const std::string& text = CText();
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      std::fprintf(stderr, "bench_highlight: cannot write %s\n", name);
      std::exit(1);
    }
    close(fd);
    path = name;
    std::atexit([] { unlink(path.c_str()); });
  }
  return path.c_str();
}

// The look of the tokens: the sink's "fixed" for the text no entity
// covers, and five more fonts of the same height.
KivTextPropertyList* CList() {
  Screen* screen = DefaultScreenOfDisplay(Session().dpy);
  return KivTextSinkConvertPropertyList(
      const_cast<char*>("C"),
      const_cast<char*>(
          "keyword?foreground=blue4&weight=bold,"
          "identifier?foreground=gray20,"
          "number?foreground=red3&slant=o,"
          "string?foreground=green4&font=-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1,"
          "comment?foreground=gray40&font=-misc-fixed-medium-o-normal--13-*-*-*-*-*-iso8859-1,"
          "preprocessor?foreground=purple&font=-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1"),
      screen, DefaultColormapOfScreen(screen), DefaultDepthOfScreen(screen));
}

// Loading the file into a source; with entities, every token marked too.
void BM_LoadSource(benchmark::State& state) {
  const bool marked = state.range(0) != 0;
  Widget shell = bench::NewShell(Session());
  const char* path = FilePath();
  Tokens();
  for (auto _ : state) {
    Widget source = XtVaCreateWidget("source", asciiSrcObjectClass, shell, XtNtype, KivAsciiFile,
                                     XtNstring, path, nullptr);
    if (marked) Mark(source, Tokens());
    state.PauseTiming();
    XtDestroyWidget(source);
    state.ResumeTiming();
  }
  XtDestroyWidget(shell);
  state.counters["entities"] = marked ? static_cast<double>(Tokens().size()) : 0;
  state.SetLabel(marked ? "file and entities" : "file");
}
BENCHMARK(BM_LoadSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// As an editor opens the file: an AsciiText of 40 rows and 80 columns over
// it, realized and painted; with entities, the property list on its sink
// and every token marked once it shows.
void BM_LoadEditor(benchmark::State& state) {
  static XFontStruct* font = XLoadQueryFont(Session().dpy, "fixed");
  const bool marked = state.range(0) != 0;
  const char* path = FilePath();
  Tokens();
  for (auto _ : state) {
    Widget shell = bench::NewShell(Session());
    Widget text = XtVaCreateManagedWidget(
        "text", asciiTextWidgetClass, shell, XtNtype, KivAsciiFile, XtNstring, path, XtNeditType,
        KivEditModeEdit, XtNfont, font, XtNwidth, 80 * font->max_bounds.width + 6, XtNheight,
        40 * (font->ascent + font->descent) + 4, XtNscrollVertical, KivScrollAlways,
        XtNtextProperties, marked ? CList() : nullptr, nullptr);
    XtRealizeWidget(shell);
    bench::Drain(Session());
    if (marked) {
      Mark(KivTextGetSource(text), Tokens());
      bench::Drain(Session());
    }
    state.PauseTiming();
    XtDestroyWidget(shell);
    bench::Drain(Session());
    state.ResumeTiming();
  }
  state.SetLabel(marked ? "shown, then marked" : "shown");
}
BENCHMARK(BM_LoadEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of keeping the entities at all: the same records written one
// after the other into a growing array.
void BM_EntityFloor(benchmark::State& state) {
  const std::vector<Token>& tokens = Tokens();
  for (auto _ : state) {
    std::vector<KivTextEntity> records;
    for (const Token& t : tokens)
      records.push_back({0, 0, nullptr, nullptr, t.start, static_cast<Cardinal>(t.length), t.kind});
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_EntityFloor)->Unit(benchmark::kMillisecond);

// The property callback of an editor: the line of the change marked anew.
void MarkLine(Widget source, XtPointer, XtPointer data) {
  auto* info = static_cast<KivTextPropertyInfo*>(data);
  const KivTextPosition start =
      KivTextSourceScan(source, info->left, KivScanEOL, KivScanLeft, 1, False);
  const KivTextPosition end = KivTextSourceScan(source, info->left + info->block->length,
                                                KivScanEOL, KivScanRight, 1, False);
  std::string line;
  for (KivTextPosition pos = start; pos < end;) {
    KivTextBlock block{};
    pos = KivTextSourceRead(source, pos, &block, end - pos);
    if (block.length <= 0) break;
    line.append(block.ptr, static_cast<size_t>(block.length));
  }
  static std::vector<Token> tokens;
  tokens.clear();
  Lex(line.data(), 0, static_cast<KivTextPosition>(line.size()), &tokens);
  KivTextSourceClearEntities(source, start, end);
  for (Token& t : tokens) t.start += start;
  Mark(source, tokens);
}

// An AsciiText of 40 rows and 80 columns in the "fixed" font over the file,
// realized, its first line in the middle and the insertion point at the
// start of that line or at its end; highlighted or not.
struct Editor {
  Widget shell, text, source;
  Editor(bool highlighted, bool at_line_end = false) {
    static XFontStruct* font = XLoadQueryFont(Session().dpy, "fixed");
    shell = bench::NewShell(Session());
    text = XtVaCreateManagedWidget(
        "text", asciiTextWidgetClass, shell, XtNstring, CText().c_str(), XtNeditType,
        KivEditModeEdit, XtNfont, font, XtNwidth, 80 * font->max_bounds.width + 6, XtNheight,
        40 * (font->ascent + font->descent) + 4, XtNscrollVertical, KivScrollAlways, nullptr);
    source = KivTextGetSource(text);
    if (highlighted) {
      XtVaSetValues(text, XtNtextProperties, CList(), nullptr);
      Mark(source, Tokens());
      XtAddCallback(source, XtNpropertyCallback, MarkLine, nullptr);
    }
    XtRealizeWidget(shell);
    // On a statement line in the middle of the file.
    const KivTextPosition middle = KivTextSourceScan(
        source, static_cast<KivTextPosition>(kBytes / 2), KivScanEOL, KivScanLeft, 1, False);
    KivTextSetInsertionPoint(
        text, at_line_end ? KivTextSourceScan(source, middle, KivScanEOL, KivScanRight, 1, False)
                          : middle);
    XtVaSetValues(text, XtNdisplayPosition, middle, nullptr);
    bench::Drain(Session());
  }
  ~Editor() {
    XtDestroyWidget(shell);
    bench::Drain(Session());
  }
};

void BM_Typing(benchmark::State& state) {
  const bool highlighted = state.range(0) != 0;
  const bool at_line_end = state.range(1) != 0;
  Tokens();
  for (auto _ : state) {
    state.PauseTiming();
    auto* editor = new Editor(highlighted, at_line_end);
    state.ResumeTiming();
    bench::TypeKeys(Session(), editor->text, 2000, 8);
    bench::Drain(Session());
    state.PauseTiming();
    delete editor;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.SetLabel(std::string(highlighted ? "property list, entities, callback" : "plain") +
                 (at_line_end ? ", at the end of a line" : ", before a line"));
}
BENCHMARK(BM_Typing)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
  const bool highlighted = state.range(0) != 0;
  Tokens();
  Editor editor(highlighted);
  for (auto _ : state) {
    KivTextDisplay(editor.text);
    bench::Drain(Session());
  }
  state.SetLabel(highlighted ? "six properties, five fonts of their own" : "one font");
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
