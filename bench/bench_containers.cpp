// SPDX-License-Identifier: MIT
// Box and Form with many children: unmanaging one child of a realized Box,
// a resize of the shell that holds the Box, and creating a chain of Form
// children, each below the one before, in a realized Form and in one that
// is realized afterwards.  The children
// are plain Core widgets, so that only the containers' own work (and the
// server's) is measured.  Needs an X display: $DISPLAY, or the one CTest
// allots.
//   bench_containers [--benchmark_filter=Box]
#include <benchmark/benchmark.h>

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Form.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "XBench.h"

namespace {

const bench::XSession& Session() { return bench::Session("bench_containers"); }
Display* TheDisplay() { return Session().dpy; }

// Until the server has handled everything and the events it sent back are
// handled, so that no iteration inherits a queue from the one before.
void Drain() { bench::Drain(Session()); }

// A shell that follows its child's requests.
Widget NewShell() {
  return XtVaAppCreateShell("bench", "Bench", applicationShellWidgetClass, TheDisplay(),
                            XtNallowShellResize, True, nullptr);
}

Widget AddCore(Widget parent) {
  return XtVaCreateManagedWidget("child", widgetClass, parent, XtNwidth, 20, XtNheight, 10,
                                 XtNborderWidth, 0, nullptr);
}

Widget AddBelow(Widget form, Widget above) {
  return XtVaCreateManagedWidget("child", widgetClass, form, XtNwidth, 20, XtNheight, 10,
                                 XtNborderWidth, 0, XtNfromVert, above, nullptr);
}

// A realized Box 800 pixels wide holding `count` children.
Widget RealizedBox(Widget shell, int count) {
  Widget box = XtVaCreateManagedWidget("box", boxWidgetClass, shell, XtNwidth, 800, nullptr);
  for (int i = 0; i < count; ++i) AddCore(box);
  XtRealizeWidget(shell);
  Drain();
  return box;
}

// Unmanages the middle child (the children after it move up one place);
// managing it again is not timed.
void BM_BoxUnmanageOne(benchmark::State& state) {
  Widget shell = NewShell();
  Widget box = RealizedBox(shell, static_cast<int>(state.range(0)));
  Widget middle = nullptr;
  {
    WidgetList children;
    Cardinal count;
    XtVaGetValues(box, XtNchildren, &children, XtNnumChildren, &count, nullptr);
    middle = children[count / 2];
  }
  for (auto _ : state) {
    XtUnmanageChild(middle);
    XSync(TheDisplay(), False);
    state.PauseTiming();
    XtManageChild(middle);
    Drain();
    state.ResumeTiming();
  }
  XtDestroyWidget(shell);
  XSync(TheDisplay(), False);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BoxUnmanageOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The shell, and so the Box, alternately 800 and 600 pixels wide: every
// row breaks elsewhere and nearly every child moves.
void BM_BoxShellResize(benchmark::State& state) {
  Widget shell = NewShell();
  Widget box = RealizedBox(shell, static_cast<int>(state.range(0)));
  bool wide = false;
  for (auto _ : state) {
    XtResizeWidget(shell, wide ? 800 : 600, box->core.height, 0);
    XSync(TheDisplay(), False);
    state.PauseTiming();
    Drain();
    state.ResumeTiming();
    wide = !wide;
  }
  XtDestroyWidget(shell);
  XSync(TheDisplay(), False);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BoxShellResize)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Creates a chain of `count` children, each "fromVert" the one before, in a
// realized Form, or in one realized afterwards (the realize is timed, the
// destruction is not).  Either ends when the event loop has gone idle once
// (a realized Form asks its shell for its new size then) and the server has
// drawn everything.
void BM_FormChain(benchmark::State& state, bool realized_first) {
  for (auto _ : state) {
    state.PauseTiming();
    Widget shell = NewShell();
    Widget form = XtCreateManagedWidget("form", formWidgetClass, shell, nullptr, 0);
    if (realized_first) {
      AddCore(form);
      XtRealizeWidget(shell);
      Drain();
    }
    state.ResumeTiming();
    Widget above = nullptr;
    for (int i = 0; i < state.range(0); ++i) above = AddBelow(form, above);
    if (!realized_first) XtRealizeWidget(shell);
    bench::RunIdle(Session());
    state.PauseTiming();
    XtDestroyWidget(shell);
    Drain();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_FormChain, Realized, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(BM_FormChain, ThenRealize, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
