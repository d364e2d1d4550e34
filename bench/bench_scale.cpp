// SPDX-License-Identifier: MIT
// Creating and realizing many widgets: Command buttons in a Box, and Labels
// in a Form chained in rows of 100 ("fromHoriz" the label before, "fromVert"
// the label above), 1,000, 10,000 and 100,000 of them, with shadows in
// stippled tiles ("beNiceToColormap" True, the default) and in computed
// colours (False).  Each iteration builds a new shell, realizes it and waits
// for the server to have handled everything (XSync and the pending events);
// destroying the shell is not timed.
//
// Counters, per widget: "round_trips" (replies the client waited for,
// counted in Xlib's _XReply, which this program interposes), "requests"
// (sequence numbers used) and "bytes" (heap growth while the widgets live).
//
// Needs an X display: $DISPLAY, or the one CTest allots.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xproto.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <kiv/Box.h>
#include <kiv/Command.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/ThreeD.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchDisplay.h"

namespace {

long g_replies = 0;

}  // namespace

// Every reply Xlib waits for goes through _XReply; counting its calls counts
// the round trips.
extern "C" Status _XReply(Display*, xReply*, int, Bool);
extern "C" Status _XReply(Display* dpy, xReply* reply, int extra, Bool discard) {
  using ReplyFunction = Status (*)(Display*, xReply*, int, Bool);
  static auto real = reinterpret_cast<ReplyFunction>(dlsym(RTLD_NEXT, "_XReply"));
  ++g_replies;
  return real(dpy, reply, extra, discard);
}

namespace {

constexpr int kRow = 100;

XtAppContext g_app = nullptr;

Display* OpenDisplay() {
  static Display* dpy = bench::OpenDisplay("bench_scale", &g_app);
  return dpy;
}

// Until the server has drawn what handling the events (the Exposes of the
// mapped shell) sent.
void Drain(Display* dpy) {
  for (bool sent = true; sent;) {
    XSync(dpy, False);
    const unsigned long next = NextRequest(dpy);
    while (XtAppPending(g_app)) XtAppProcessEvent(g_app, XtIMAll);
    sent = NextRequest(dpy) != next;
  }
}

struct Counts {
  long replies;
  unsigned long request;
  std::size_t heap;
};

Counts Now(Display* dpy) { return {g_replies, NextRequest(dpy), mallinfo2().uordblks}; }

// Mapped at realize, as the peer's: every widget is painted.
Widget NewShell(Display* dpy) {
  return XtAppCreateShell("scale", "Bench", topLevelShellWidgetClass, dpy, nullptr, 0);
}

using Fill = void (*)(Widget shell, int count, bool be_nice);

void Buttons(Widget shell, int count, bool be_nice) {
  Widget box = XtCreateManagedWidget("box", boxWidgetClass, shell, nullptr, 0);
  Arg args[] = {{const_cast<char*>(XtNbeNiceToColormap), be_nice}};
  for (int i = 0; i < count; ++i) XtCreateManagedWidget("button", commandWidgetClass, box, args, 1);
}

XtArgVal Value(Widget w) { return reinterpret_cast<XtArgVal>(w); }

void ChainedLabels(Widget shell, int count, bool be_nice) {
  Widget form = XtCreateManagedWidget("form", formWidgetClass, shell, nullptr, 0);
  std::vector<Widget> labels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Arg args[3];
    Cardinal n = 0;
    args[n++] = {const_cast<char*>(XtNbeNiceToColormap), be_nice};
    if (i % kRow != 0) args[n++] = {const_cast<char*>(XtNfromHoriz), Value(labels[i - 1])};
    if (i >= kRow) args[n++] = {const_cast<char*>(XtNfromVert), Value(labels[i - kRow])};
    labels[i] = XtCreateManagedWidget("label", labelWidgetClass, form, args, n);
  }
}

// `warm`: the class initializations and the first of every shared resource
// are paid once, outside the figures; otherwise (run once in a process of
// its own, as the peer is) inside them.
void Run(benchmark::State& state, Fill fill, bool warm = true) {
  Display* dpy = OpenDisplay();
  const int count = static_cast<int>(state.range(0));
  const bool be_nice = state.range(1) != 0;
  if (warm) {
    Widget shell = NewShell(dpy);
    fill(shell, 1, be_nice);
    XtRealizeWidget(shell);
    Drain(dpy);
    XtDestroyWidget(shell);
    Drain(dpy);
  }
  double replies = 0, requests = 0, bytes = 0;
  for (auto _ : state) {
    Counts before = Now(dpy);
    Widget shell = NewShell(dpy);
    fill(shell, count, be_nice);
    XtRealizeWidget(shell);
    Drain(dpy);
    Counts after = Now(dpy);
    state.PauseTiming();
    replies += static_cast<double>(after.replies - before.replies);
    requests += static_cast<double>(after.request - before.request);
    bytes += static_cast<double>(after.heap) - static_cast<double>(before.heap);
    XtDestroyWidget(shell);
    Drain(dpy);
    state.ResumeTiming();
  }
  const double widgets = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["round_trips"] = replies / widgets;
  state.counters["requests"] = requests / widgets;
  state.counters["bytes"] = bytes / widgets;
}

void BM_CommandsInBox(benchmark::State& state) { Run(state, Buttons); }
void BM_LabelsInForm(benchmark::State& state) { Run(state, ChainedLabels); }
// The peer's workload as the peer runs it: once, in a fresh process (run one
// size per process: --benchmark_filter=BM_CommandsInBoxCold/widgets:10000/).
void BM_CommandsInBoxCold(benchmark::State& state) { Run(state, Buttons, false); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"widgets", "be_nice"});
  for (int be_nice : {1, 0})
    for (int count : {1000, 10000, 100000}) b->Args({count, be_nice});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_CommandsInBox)->Apply(Sizes);
BENCHMARK(BM_CommandsInBoxCold)
    ->ArgNames({"widgets", "be_nice"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({30000, 1})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LabelsInForm)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
