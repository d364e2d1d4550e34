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
#include <kiv/Scrollbar.h>
#include <kiv/ViewportP.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "XBench.h"

namespace {

constexpr int kVisibleRows = 40;
constexpr int kRowHeight = 15;  // the "fixed" font: 13 pixels and the row spacing
constexpr int kMaxRows = (32767 - 4) / kRowHeight;

bench::XSession& Session() { return bench::Session("bench_list"); }

// "file-0000000.txt" ..., as the peer makes them, packed in one buffer;
// kept for the process.
std::vector<String>& Strings(int n, const char* stem) {
  struct Packed {
    std::string stem;
    std::vector<char> text;
    std::vector<String> list;
  };
  static std::vector<Packed> made;
  for (Packed& p : made)
    if (static_cast<int>(p.list.size()) == n + 1 && p.stem == stem) return p.list;
  Packed& p = made.emplace_back();
  p.stem = stem;
  const int length = std::snprintf(nullptr, 0, "%s-%07d.txt", stem, 0) + 1;
  p.text.resize(static_cast<size_t>(n) * length);
  for (int i = 0; i < n; ++i) {
    char* at = &p.text[static_cast<size_t>(i) * length];
    std::snprintf(at, length, "%s-%07d.txt", stem, i);
    p.list.push_back(at);
  }
  p.list.push_back(nullptr);
  return p.list;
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

// The same workloads on a List that scrolls itself ("scrollVertical"
// always), 40 rows in view, one column: the peer's scrolled list.
Widget MakeSelfScrolling(Widget shell, int n) {
  return XtVaCreateManagedWidget("list", listWidgetClass, shell, XtNlist, Strings(n, "file").data(),
                                 XtNnumberStrings, n, XtNdefaultColumns, 1, XtNforceColumns, True,
                                 XtNscrollVertical, KivScrollAlways, XtNheight,
                                 kVisibleRows * kRowHeight + 4, XtVaTypedArg, XtNfont, XtRString,
                                 "fixed", 6, XtNborderWidth, 0, nullptr);
}

struct SelfScrolling {
  Widget shell, list;
  explicit SelfScrolling(int n)
      : shell(bench::NewShell(Session())), list(MakeSelfScrolling(shell, n)) {
    XtRealizeWidget(shell);
    bench::Drain(Session());
  }
  ~SelfScrolling() {
    XtDestroyWidget(shell);
    bench::Drain(Session());
  }
};

void CreateRealizePaintScrolling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Strings(n, "file");
  size_t heap = 0;
  for (auto _ : state) {
    const size_t before = bench::HeapInUse();
    Widget shell = bench::NewShell(Session());
    MakeSelfScrolling(shell, n);
    XtRealizeWidget(shell);
    bench::Drain(Session());
    state.PauseTiming();
    heap = bench::HeapInUse() - before;
    XtDestroyWidget(shell);
    bench::Drain(Session());
    state.ResumeTiming();
  }
  // What the List keeps beyond the application's strings, per item.
  state.counters["bytes_per_item"] = static_cast<double>(heap) / n;
}

void ChangeListScrolling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Strings(n, "other");
  SelfScrolling s(n);
  bool other = true;
  for (auto _ : state) {
    KivListChange(s.list, Strings(n, other ? "other" : "file").data(), n, 0, False);
    bench::Drain(Session());
    other = !other;
  }
}

void Highlight1000Scrolling(benchmark::State& state) {
  SelfScrolling s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      KivListHighlight(s.list, i % kVisibleRows);
      bench::Drain(Session());
    }
  }
}

// A page at a time from the first item to the last, as the peer's
// XmListSetPos loop.
void ScrollThroughScrolling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SelfScrolling s(n);
  long steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int top = 0; top < n; top += kVisibleRows, ++steps) {
      KivListScrollTo(s.list, top);
      bench::Drain(Session());
    }
    KivListScrollTo(s.list, 0);
    bench::Drain(Session());
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// One row down and back: the smallest step, a copy and one row painted.
void RowStepScrolling(benchmark::State& state) {
  SelfScrolling s(static_cast<int>(state.range(0)));
  int top = 0;
  for (auto _ : state) {
    top = top == 0 ? 1 : 0;
    KivListScrollTo(s.list, top);
    bench::Drain(Session());
  }
}

// To the last item and back to the first.
void JumpToLastScrolling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SelfScrolling s(n);
  for (auto _ : state) {
    KivListScrollTo(s.list, n - 1);
    bench::Drain(Session());
    KivListScrollTo(s.list, 0);
    bench::Drain(Session());
  }
}

// A wheel notch (a press of button 5, then of 4, through the translations)
// against a thumb step of the List's own scrollbar (its jumpProc one pixel
// of the trough further, and back), from the middle of the list.
void WheelOrThumbScrolling(benchmark::State& state, bool wheel) {
  const int n = static_cast<int>(state.range(0));
  SelfScrolling s(n);
  KivListScrollTo(s.list, n / 2);
  bench::Drain(Session());
  Widget bar = reinterpret_cast<ListWidget>(s.list)->list.vertical_bar;
  float middle = 0.0f;
  XtVaGetValues(bar, XtNtopOfThumb, &middle, nullptr);
  const float pixel = 1.0f / static_cast<float>(bar->core.height);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = Session().dpy;
  press.xbutton.window = XtWindow(s.list);
  press.xbutton.x = 60;
  press.xbutton.y = 60;
  press.xbutton.same_screen = True;
  bool down = true;
  for (auto _ : state) {
    if (wheel) {
      press.xbutton.button = down ? 5 : 4;
      press.xbutton.time = XtLastTimestampProcessed(Session().dpy) + 1;
      XtDispatchEvent(&press);
    } else {
      float top = middle + (down ? pixel : 0.0f);
      XtCallCallbacks(bar, XtNjumpProc, &top);
    }
    bench::Drain(Session());
    down = !down;
  }
}
void WheelNotchScrolling(benchmark::State& state) { WheelOrThumbScrolling(state, true); }
void ThumbStepScrolling(benchmark::State& state) { WheelOrThumbScrolling(state, false); }

// The floor of a page step: the view cleared and its 40 rows drawn with
// XDrawString on a plain window of the List's size, then a round trip.
void PageStepFloor(benchmark::State& state) {
  Display* dpy = Session().dpy;
  const int width = 140, height = kVisibleRows * kRowHeight + 4;
  Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0,
                                      BlackPixel(dpy, 0), WhitePixel(dpy, 0));
  XSelectInput(dpy, window, ExposureMask);
  XMapWindow(dpy, window);
  XFontStruct* font = XLoadQueryFont(dpy, "fixed");
  XGCValues values;
  values.font = font->fid;
  values.foreground = BlackPixel(dpy, 0);
  values.graphics_exposures = False;
  GC gc = XCreateGC(dpy, window, GCFont | GCForeground | GCGraphicsExposures, &values);
  for (XEvent e; XSync(dpy, False), XCheckWindowEvent(dpy, window, ExposureMask, &e);) {
  }
  const std::vector<String>& strings = Strings(100000, "file");
  int top = 0;
  for (auto _ : state) {
    top = (top + kVisibleRows) % (100000 - kVisibleRows);
    XClearArea(dpy, window, 16, 2, width - 18, kVisibleRows * kRowHeight, False);
    for (int row = 0; row < kVisibleRows; ++row) {
      const char* text = strings[top + row];
      XDrawString(dpy, window, gc, 16 + 3, 2 + row * kRowHeight + font->ascent + 1, text,
                  static_cast<int>(std::strlen(text)));
    }
    XSync(dpy, False);
  }
  XFreeGC(dpy, gc);
  XFreeFont(dpy, font);
  XDestroyWindow(dpy, window);
  XSync(dpy, False);
}

}  // namespace

BENCHMARK(CreateRealizePaintScrolling)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ChangeListScrolling)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Highlight1000Scrolling)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ScrollThroughScrolling)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The steps from 10^4 to 10^7 items: their cost must not grow.
void AnyLength(benchmark::internal::Benchmark* b) {
  for (int n = 10000; n <= 10000000; n *= 10) b->Arg(n);
  b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(RowStepScrolling)->Apply(AnyLength);
BENCHMARK(JumpToLastScrolling)->Apply(AnyLength);
BENCHMARK(PageStepFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WheelNotchScrolling)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ThumbStepScrolling)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
