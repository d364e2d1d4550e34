// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary text goes to the layout parser; a text that parses
// is solved at its natural size and at a few others, printed and freed.
// No input may crash, hang, leak or end the program.
#include <kiv/LayoutP.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "layout/Solver.h"

namespace {

// Children with made-up sizes: every name but those starting with "z" is a
// child.  Widgets are stand-ins, never dereferenced.
class FuzzHost {
 public:
  bool FindChild(XrmQuark name, kiv::layout::ChildSize* child) {
    const char* text = XrmQuarkToString(name);
    if (text == nullptr || text[0] == 'z') return false;
    auto q = static_cast<unsigned>(name);
    child->widget = reinterpret_cast<Widget>(static_cast<std::uintptr_t>(q) << 4);
    child->border = static_cast<int>(q % 3);
    child->natural[0] = static_cast<int>(q * 37 % 200) + 2 * child->border;
    child->natural[1] = static_cast<int>(q * 53 % 150) + 2 * child->border;
    return true;
  }
  void Configure(Widget, int, int, int width, int height, int) {
    if (width < 1 || height < 1) __builtin_trap();  // the solver hides such children
  }
  void VariableError(const char*, const char*, XrmQuark) {}
};

std::FILE* Sink() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LayoutBox* tree = nullptr;
  LayYYsetsource(text.c_str());
  LayYYsetdest(&tree);
  if (LayYYparse() != 0) {
    if (tree != nullptr) __builtin_trap();  // a failed parse leaves no tree
    return 0;
  }
  FuzzHost host;
  kiv::layout::Solver solver(kiv::layout::HostOf(host));
  solver.ComputeNatural(tree, LayoutHorizontal);
  const int sizes[][2] = {
      {tree->natural[0], tree->natural[1]}, {0, 0}, {1, 1}, {640, 480}, {65535, 65535}};
  for (const auto& s : sizes) {
    tree->size[0] = s[0];
    tree->size[1] = s[1];
    solver.Distribute(tree);
    solver.Position(tree, 0, 0);
  }
  kiv::layout::PrintTree(tree, Sink());
  KivLayoutFreeTree(tree);
  return 0;
}
