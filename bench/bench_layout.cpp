// SPDX-License-Identifier: MIT
// The layout solver and parser on descriptions of 100, 1,000 and 10,000
// children in nested boxes: rows of ten children in horizontal boxes, ten
// rows to a vertical box, those boxes in a vertical root, with glue
// between.  The children are made-up sizes, so no display is needed.
//   bench_layout [--benchmark_filter=Layout]
#include <benchmark/benchmark.h>

#include <kiv/LayoutP.h>

#include <string>
#include <unordered_map>

#include "layout/Solver.h"

namespace {

std::string Description(int children) {
  std::string text = "vertical { ";
  int child = 0;
  while (child < children) {
    text += "vertical { ";
    for (int row = 0; row < 10 && child < children; ++row) {
      text += "horizontal { ";
      for (int column = 0; column < 10 && child < children; ++column, ++child)
        text.append("c")
            .append(std::to_string(child))
            .append(" <+ 1 - 50 % * + 1 inf> 4 <+ 1 inf> ");
      text += "} ";
    }
    text += "} 8 <+ 1 inff> ";
  }
  return text + "}";
}

class BenchHost {
 public:
  explicit BenchHost(int children) {
    for (int i = 0; i < children; ++i) {
      kiv::layout::ChildSize size;
      size.widget = reinterpret_cast<Widget>(static_cast<std::uintptr_t>(i + 1) << 4);
      size.border = 1;
      size.natural[0] = 40 + i % 17;
      size.natural[1] = 20 + i % 5;
      std::string name = std::string("c").append(std::to_string(i));
      children_[XrmStringToQuark(name.c_str())] = size;
    }
  }
  bool FindChild(XrmQuark name, kiv::layout::ChildSize* child) {
    auto it = children_.find(name);
    if (it == children_.end()) return false;
    *child = it->second;
    return true;
  }
  void Configure(Widget, int x, int, int, int, int) { benchmark::DoNotOptimize(x); }
  void VariableError(const char*, const char*, XrmQuark) {}

 private:
  std::unordered_map<XrmQuark, kiv::layout::ChildSize> children_;
};

LayoutBox* Parse(const std::string& text) {
  LayoutBox* tree = nullptr;
  LayYYsetsource(text.c_str());
  LayYYsetdest(&tree);
  return LayYYparse() == 0 ? tree : nullptr;
}

// One layout as the widget does it: natural sizes, distribution, positions.
// The size alternates between larger and smaller than the natural one.
void BM_Layout(benchmark::State& state) {
  const int children = static_cast<int>(state.range(0));
  const std::string text = Description(children);
  LayoutBox* tree = Parse(text);
  if (!tree) {
    state.SkipWithError("the description does not parse");
    return;
  }
  BenchHost host(children);
  kiv::layout::Solver solver(kiv::layout::HostOf(host));
  bool larger = false;
  for (auto _ : state) {
    solver.ComputeNatural(tree, LayoutHorizontal);
    larger = !larger;
    tree->size[0] = tree->natural[0] + (larger ? 100 : -100);
    tree->size[1] = tree->natural[1] + (larger ? 100 : -100);
    benchmark::DoNotOptimize(solver.Distribute(tree));
    solver.Position(tree, 0, 0);
  }
  state.SetComplexityN(children);
  state.SetItemsProcessed(state.iterations() * children);
  KivLayoutFreeTree(tree);
}
BENCHMARK(BM_Layout)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

std::size_t ExprBytes(const LayoutExpr* e) {
  if (!e) return 0;
  std::size_t bytes = sizeof(LayoutExpr);
  if (e->kind == LayoutBinaryExpr)
    bytes += ExprBytes(e->u.binary.left) + ExprBytes(e->u.binary.right);
  if (e->kind == LayoutUnaryExpr) bytes += ExprBytes(e->u.unary.operand);
  return bytes;
}

// The records of a tree: its boxes and their expressions.
std::size_t TreeBytes(const LayoutBox* box) {
  std::size_t bytes = sizeof(LayoutBox);
  for (int d = 0; d < 2; ++d)
    bytes += ExprBytes(box->stretch[d].expr) + ExprBytes(box->shrink[d].expr);
  if (box->kind == LayoutGlueBox) bytes += ExprBytes(box->u.glue.size);
  if (box->kind == LayoutCompositeBox)
    for (const LayoutBox* c = box->u.composite.first_child; c; c = c->next_sibling)
      bytes += TreeBytes(c);
  return bytes;
}

// Parsing the description into a tree and freeing it.
void BM_Parse(benchmark::State& state) {
  const int children = static_cast<int>(state.range(0));
  const std::string text = Description(children);
  for (auto _ : state) KivLayoutFreeTree(Parse(text));
  LayoutBox* tree = Parse(text);
  state.counters["tree_bytes_per_child"] = static_cast<double>(TreeBytes(tree)) / children;
  KivLayoutFreeTree(tree);
  state.SetComplexityN(children);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Parse)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
