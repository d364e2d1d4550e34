// SPDX-License-Identifier: MIT
// Editing an AsciiText over texts of 1, 16 and 64 MB (the generator of the
// Motif peer: lines of 63 random letters, srand(1), a marker near the end):
// 10,000 one-character inserts at random positions through KivTextReplace
// with the display on; 10,000 typed characters in the middle of the text,
// each a key event dispatched through the translation table to
// "insert-char" and its repaint; and a search from the start to the marker.
// Then typing 2,000 keys into the first of one or three views of one source
// (each the same 40 x 80 window on the same lines, the typing starting on
// their first, so that every key repaints a line in each), and typing
// 10,000 keys with and without a position callback.
// Every case waits for the server (XSync) and handles the events.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <X11/Composite.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "XBench.h"

namespace {

constexpr long kMB = 1 << 20;

const bench::XSession& Session() { return bench::Session("bench_editing"); }

const std::string& Text(long mb) {
  static std::map<long, std::string> texts;
  std::string& text = texts[mb];
  if (text.empty()) {
    const auto n = static_cast<size_t>(mb * kMB);
    text.resize(n);
    std::srand(1);
    for (size_t i = 0; i < n; ++i)
      text[i] = i % 64 == 63 ? '\n' : static_cast<char>('a' + std::rand() % 26);
    const char marker[] = "needle-at-the-end\n";
    text.replace(n - 20, sizeof marker - 1, marker);
  }
  return text;
}

void TypeKeys(Widget text, int n) { bench::TypeKeys(Session(), text, n); }

// A shell that goes, with its widgets, when the case is done with it.
struct OwnShell {
  Widget shell = bench::NewShell(Session());
  OwnShell() = default;
  OwnShell(const OwnShell&) = delete;
  OwnShell& operator=(const OwnShell&) = delete;
  ~OwnShell() {
    XtDestroyWidget(shell);
    bench::Drain(Session());
  }
};

// An editable AsciiText of 40 rows and 80 columns over the text, realized.
struct Editor : OwnShell {
  Widget text;
  explicit Editor(long mb) {
    static XFontStruct* font = XLoadQueryFont(Session().dpy, "fixed");
    text = XtVaCreateManagedWidget(
        "text", asciiTextWidgetClass, shell, XtNstring, Text(mb).c_str(), XtNeditType,
        KivEditModeEdit, XtNfont, font, XtNwidth, 80 * font->max_bounds.width + 6, XtNheight,
        40 * (font->ascent + font->descent) + 4, XtNscrollVertical, KivScrollAlways, nullptr);
    XtRealizeWidget(shell);
    bench::Drain(Session());
  }
};

void BM_RandomInserts10k(benchmark::State& state) {
  const long mb = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto* editor = new Editor(mb);
    std::srand(2);
    state.ResumeTiming();
    KivTextBlock x{0, 1, const_cast<char*>("x"), KivFmt8Bit};
    const size_t n = static_cast<size_t>(mb * kMB);
    for (int i = 0; i < 10000; ++i) {
      const auto at = static_cast<KivTextPosition>((static_cast<size_t>(std::rand()) * 7919) % n);
      KivTextReplace(editor->text, at, at, &x);
    }
    bench::Drain(Session());
    state.PauseTiming();
    delete editor;
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mb) + " MB");
}

void BM_Typing10k(benchmark::State& state) {
  const long mb = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto* editor = new Editor(mb);
    KivTextSetInsertionPoint(editor->text, static_cast<KivTextPosition>(mb * kMB / 2));
    bench::Drain(Session());
    state.ResumeTiming();
    TypeKeys(editor->text, 10000);
    bench::Drain(Session());
    state.PauseTiming();
    const KivTextPosition typed = reinterpret_cast<TextWidget>(editor->text)->text.text_length -
                                  static_cast<KivTextPosition>(mb * kMB);
    delete editor;
    if (typed != 10000) state.SkipWithError("the keys did not all insert");
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mb) + " MB");
}

// `count` AsciiText views of one source side by side, 40 rows and 80 columns
// each, all showing the middle of the text from the line of the first one's
// insertion point.
struct Views : OwnShell {
  std::vector<Widget> texts;
  Views(long mb, int count) {
    static XFontStruct* font = XLoadQueryFont(Session().dpy, "fixed");
    const int width = 80 * font->max_bounds.width + 6;
    const int height = 40 * (font->ascent + font->descent) + 4;
    Widget box = XtVaCreateManagedWidget("box", compositeWidgetClass, shell, XtNwidth,
                                         width * count, XtNheight, height, nullptr);
    for (int i = 0; i < count; ++i) {
      texts.push_back(XtVaCreateManagedWidget(
          "text", asciiTextWidgetClass, box, XtNx, i * width, XtNstring,
          i == 0 ? Text(mb).c_str() : "", XtNeditType, KivEditModeEdit, XtNfont, font, XtNwidth,
          width, XtNheight, height, XtNborderWidth, 0, nullptr));
    }
    for (int i = 1; i < count; ++i) KivTextSetSource(texts[i], KivTextGetSource(texts[0]), 0);
    XtRealizeWidget(shell);
    const auto middle = static_cast<KivTextPosition>(mb * kMB / 2 / 64 * 64);
    KivTextSetInsertionPoint(texts[0], middle);
    for (Widget text : texts) XtVaSetValues(text, XtNdisplayPosition, middle, nullptr);
    bench::Drain(Session());
  }
};

// Typing 2,000 keys (31 lines, all shown) into the first of one or three
// views of a source.
void BM_TypingViews2k(benchmark::State& state) {
  const long mb = state.range(0);
  const int count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto* views = new Views(mb, count);
    state.ResumeTiming();
    TypeKeys(views->texts[0], 2000);
    bench::Drain(Session());
    state.PauseTiming();
    const KivTextPosition typed =
        KivTextLastPosition(views->texts[count - 1]) - static_cast<KivTextPosition>(mb * kMB);
    delete views;
    if (typed != 2000) state.SkipWithError("the keys did not all reach every view");
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mb) + " MB, " + std::to_string(count) + " views");
}

// Typing 10,000 keys with a position callback that takes the line and
// column of every key, against the same typing without one.  The callback
// has reported once before the timing starts (that first report counts the
// lines up to the insertion point).
void BM_TypingPositionCallback(benchmark::State& state) {
  const long mb = state.range(0);
  const bool with_callback = state.range(1) != 0;
  static long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* views = new Views(mb, 1);
    if (with_callback) {
      XtAddCallback(
          views->texts[0], XtNpositionCallback,
          [](Widget, XtPointer, XtPointer call_data) {
            lines += static_cast<KivTextPositionInfo*>(call_data)->line_number;
          },
          nullptr);
    }
    KivTextSetInsertionPoint(views->texts[0], KivTextGetInsertionPoint(views->texts[0]) + 1);
    bench::Drain(Session());
    state.ResumeTiming();
    TypeKeys(views->texts[0], 10000);
    bench::Drain(Session());
    state.PauseTiming();
    delete views;
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(lines);
  state.SetLabel(std::to_string(mb) + " MB, " +
                 (with_callback ? "position callback" : "no callback"));
}

void BM_SearchToTheEnd(benchmark::State& state) {
  const long mb = state.range(0);
  Editor editor(mb);
  KivTextBlock needle{0, 17, const_cast<char*>("needle-at-the-end"), KivFmt8Bit};
  for (auto _ : state) {
    KivTextSetInsertionPoint(editor.text, 0);
    benchmark::DoNotOptimize(KivTextSearch(editor.text, KivScanRight, &needle));
  }
  state.SetLabel(std::to_string(mb) + " MB");
}

}  // namespace

BENCHMARK(BM_RandomInserts10k)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Typing10k)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchToTheEnd)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingViews2k)
    ->Args({1, 3})
    ->Args({64, 1})
    ->Args({64, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingPositionCallback)
    ->Args({1, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
