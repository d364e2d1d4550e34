// SPDX-License-Identifier: MIT
// List in a Viewport, the workloads of the Motif peer (../shared/peers/
// motif_list.c, run beside this program by list_vs_motif.sh): create,
// realize and first paint of N strings; KivListChange to another N strings;
// 1,000 highlights in turn among the first 40 items; and scrolling through
// the whole list 40 rows at a time.  Every workload ends when the server has
// drawn it (wall-clock time).
//
// A window reaches at most 32767 pixels, so the List holds its items in as
// many columns of at most 2,184 rows (15-pixel rows) as it needs; the
// Viewport shows one column of 40 rows, and scrolling walks every column
// from top to bottom, as many steps as the peer's pages.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/ListP.h>
#include <kiv/ViewportP.h>

#include <cstdio>
#include <string>
#include <vector>

#include "XBench.h"

namespace {

constexpr int kVisibleRows = 40;
constexpr int kRowHeight = 15;  // the "fixed" font: 13 pixels and the row spacing
constexpr int kMaxRows = (32767 - 4) / kRowHeight;

bench::XSession& Session() { return bench::Session("bench_list"); }

// "file-0000000.txt" ..., as the peer makes them; kept for the process.
std::vector<String>& Strings(int n, const char* stem) {
  static std::vector<std::vector<std::string>> texts;
  static std::vector<std::vector<String>> lists;
  for (size_t i = 0; i < lists.size(); ++i)
    if (static_cast<int>(lists[i].size()) == n + 1 && texts[i][0].rfind(stem, 0) == 0)
      return lists[i];
  std::vector<std::string> text;
  char buffer[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, "%s-%07d.txt", stem, i);
    text.emplace_back(buffer);
  }
  texts.push_back(std::move(text));
  std::vector<String> list;
  for (std::string& s : texts.back()) list.push_back(s.data());
  list.push_back(nullptr);
  lists.push_back(std::move(list));
  return lists.back();
}

struct Scrolled {
  Widget shell, viewport, list;
};

Scrolled MakeScrolledList(int n, int viewport_width);

// The Viewport width whose clip shows exactly one column, as the peer's list
// shows one.
int OneColumnWidth() {
  static int width = [] {
    Scrolled probe = MakeScrolledList(100, 130);
    XtRealizeWidget(probe.shell);
    bench::Drain(Session());
    const int clip = reinterpret_cast<ViewportWidget>(probe.viewport)->viewport.clip->core.width;
    const int column = reinterpret_cast<ListWidget>(probe.list)->list.col_width;
    XtDestroyWidget(probe.shell);
    bench::Drain(Session());
    return 130 + column - clip;
  }();
  return width;
}

Scrolled MakeScrolledList(int n, int viewport_width = OneColumnWidth()) {
  Scrolled s;
  s.shell = bench::NewShell(Session());
  const int columns = (n + kMaxRows - 1) / kMaxRows;
  s.viewport =
      XtVaCreateManagedWidget("viewport", viewportWidgetClass, s.shell, XtNwidth, viewport_width,
                              XtNheight, kVisibleRows * kRowHeight + 14, XtNallowVert, True,
                              XtNallowHoriz, True, XtNuseRight, True, nullptr);
  s.list = XtVaCreateManagedWidget(
      "list", listWidgetClass, s.viewport, XtNlist, Strings(n, "file").data(), XtNnumberStrings, n,
      XtNdefaultColumns, columns > 0 ? columns : 1, XtNforceColumns, True, XtVaTypedArg, XtNfont,
      XtRString, "fixed", 6, XtNborderWidth, 0, nullptr);
  return s;
}

void CreateRealizePaint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Strings(n, "file");
  OneColumnWidth();
  for (auto _ : state) {
    Scrolled s = MakeScrolledList(n);
    XtRealizeWidget(s.shell);
    bench::Drain(Session());
    state.PauseTiming();
    XtDestroyWidget(s.shell);
    bench::Drain(Session());
    state.ResumeTiming();
  }
}

void ChangeList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scrolled s = MakeScrolledList(n);
  XtRealizeWidget(s.shell);
  bench::Drain(Session());
  bool other = true;
  for (auto _ : state) {
    KivListChange(s.list, Strings(n, other ? "other" : "file").data(), n, 0, False);
    bench::Drain(Session());
    other = !other;
  }
  XtDestroyWidget(s.shell);
  bench::Drain(Session());
}

void Highlight1000(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scrolled s = MakeScrolledList(n);
  XtRealizeWidget(s.shell);
  bench::Drain(Session());
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      KivListHighlight(s.list, i % kVisibleRows);
      bench::Drain(Session());
    }
  }
  state.counters["per_highlight"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  XtDestroyWidget(s.shell);
  bench::Drain(Session());
}

void ScrollThrough(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scrolled s = MakeScrolledList(n);
  XtRealizeWidget(s.shell);
  bench::Drain(Session());
  const ListPart& lp = reinterpret_cast<ListWidget>(s.list)->list;
  long steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int column = 0; column < lp.ncols; ++column) {
      const int rows = std::min(lp.nrows, n - column * lp.nrows);
      for (int row = 0; row < rows; row += kVisibleRows, ++steps) {
        KivViewportSetCoordinates(s.viewport,
                                  static_cast<Position>(column * lp.col_width + lp.internal_width),
                                  static_cast<Position>(row * lp.row_height));
        bench::Drain(Session());
      }
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
  XtDestroyWidget(s.shell);
  bench::Drain(Session());
}

}  // namespace

BENCHMARK(CreateRealizePaint)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ChangeList)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Highlight1000)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ScrollThrough)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
