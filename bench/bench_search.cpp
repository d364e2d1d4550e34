// SPDX-License-Identifier: MIT
// "Replace All" of the search popup over an AsciiText of 1 and 16 MB holding
// 6,250 per MB occurrences of the search string (100,000 in 16 MB), each
// replaced by a longer string: the popup's button callback, the edits and
// the one repaint that follows, up to the server having drawn it.
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <string>

#include "XBench.h"

namespace {

constexpr long kMB = 1 << 20;
constexpr long kMatchesPerMB = 6250;

const bench::XSession& Session() { return bench::Session("bench_search"); }

// Lines of letters with "needle" every kMB / kMatchesPerMB bytes.
std::string Text(long mb) {
  const auto n = static_cast<size_t>(mb * kMB);
  const size_t spacing = kMB / kMatchesPerMB;
  std::string text(n, 'x');
  for (size_t i = 0; i < n; ++i)
    if (i % 64 == 63) text[i] = '\n';
  for (size_t at = 0; at + spacing <= n; at += spacing) text.replace(at, 6, "needle");
  return text;
}

void BM_ReplaceAll(benchmark::State& state) {
  const long mb = state.range(0);
  const std::string contents = Text(mb);
  Widget shell = bench::NewShell(Session());
  static XFontStruct* font = XLoadQueryFont(Session().dpy, "fixed");
  Widget text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, shell, XtNstring,
                                        contents.c_str(), XtNeditType, KivEditModeEdit, XtNfont,
                                        font, XtNwidth, 80 * font->max_bounds.width + 6, XtNheight,
                                        40 * (font->ascent + font->descent) + 4, nullptr);
  XtRealizeWidget(shell);
  String params[] = {const_cast<char*>("forward"), const_cast<char*>("needle")};
  XtCallActionProc(text, "search", nullptr, params, 2);
  Widget popup = XtNameToWidget(text, "search");
  XtVaSetValues(XtNameToWidget(popup, "form.replaceText"), XtNstring, "pin-cushion", nullptr);
  Widget search = XtNameToWidget(popup, "form.search");
  Widget replace_all = XtNameToWidget(popup, "form.replaceAll");
  bench::Drain(Session());
  for (auto _ : state) {
    state.PauseTiming();
    XtVaSetValues(text, XtNstring, contents.c_str(), nullptr);
    KivTextSetInsertionPoint(text, 0);
    XtCallCallbacks(search, XtNcallback, nullptr);
    bench::Drain(Session());
    state.ResumeTiming();
    XtCallCallbacks(replace_all, XtNcallback, nullptr);
    bench::Drain(Session());
  }
  state.SetLabel(std::to_string(mb) + " MB, " + std::to_string(mb * kMatchesPerMB) + " matches");
  XtDestroyWidget(shell);
}

}  // namespace

BENCHMARK(BM_ReplaceAll)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
