// SPDX-License-Identifier: MIT
// Tree layout: KivTreeForceLayout on realized trees of 100, 1,000 and 10,000
// nodes (each node four children, filled level by level), until the server
// has handled the moves and the repaint of the lines.  The cost per node
// ("per_node") shows how close to linear the layout is.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <benchmark/benchmark.h>
#include <kiv/Tree.h>

#include <vector>

#include "XBench.h"

namespace {

bench::XSession& Session() { return bench::Session("bench_tree"); }

void ForceLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Widget shell = bench::NewShell(Session());
  Widget tree = XtVaCreateManagedWidget("tree", treeWidgetClass, shell, XtNborderWidth, 0, nullptr);
  std::vector<Widget> nodes;
  nodes.reserve(n);
  for (int i = 0; i < n; ++i) {
    Widget parent = i == 0 ? nullptr : nodes[(i - 1) / 4];
    nodes.push_back(XtVaCreateWidget("node", widgetClass, tree, XtNwidth, 20, XtNheight, 10,
                                     XtNborderWidth, 0, XtNtreeParent, parent, nullptr));
  }
  XtManageChildren(nodes.data(), static_cast<Cardinal>(nodes.size()));
  XtRealizeWidget(shell);
  bench::Drain(Session());
  for (auto _ : state) {
    KivTreeForceLayout(tree);
    bench::Drain(Session());
  }
  state.counters["per_node"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
  XtDestroyWidget(shell);
  bench::Drain(Session());
}

}  // namespace

BENCHMARK(ForceLayout)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
