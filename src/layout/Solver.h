// SPDX-License-Identifier: MIT
// The box-and-glue solver of the Layout widget.  It works on the box tree
// alone and reaches the children through a Host: the widget in the library,
// a table of made-up sizes in the fuzz target and the benchmark.
#pragma once

#include <kiv/LayoutP.h>

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace kiv::layout {

struct ChildSize {
  Widget widget = nullptr;
  int natural[2] = {0, 0};  // preferred width and height with the border
  int border = 0;
};

// What the solver asks of the owner of the children.  A table of functions
// rather than virtual ones: C programs link the library too, and their
// sanitizer runtime has no C++ type checks.  HostOf makes one from any
// object with these three member functions:
//   bool FindChild(XrmQuark name, ChildSize* child)   the child so named;
//                                                     false when there is none
//   void Configure(Widget child, int x, int y, int width, int height, int border)
//   void VariableError(const char* message_name, const char* format, XrmQuark name)
//       a variable that cannot be evaluated (the message's name, and its
//       text, whose one %s is the variable's name);
//       may end the program; when it returns, the reference evaluates to 0
struct Host {
  void* owner;
  bool (*find_child)(void* owner, XrmQuark name, ChildSize* child);
  void (*configure)(void* owner, Widget child, int x, int y, int width, int height, int border);
  void (*variable_error)(void* owner, const char* message_name, const char* format, XrmQuark name);

  bool FindChild(XrmQuark name, ChildSize* child) const { return find_child(owner, name, child); }
  void Configure(Widget child, int x, int y, int width, int height, int border) const {
    configure(owner, child, x, y, width, height, border);
  }
  void VariableError(const char* message_name, const char* format, XrmQuark name) const {
    variable_error(owner, message_name, format, name);
  }
};

template <typename T>
Host HostOf(T& owner) {
  return {&owner,
          [](void* o, XrmQuark name, ChildSize* child) {
            return static_cast<T*>(o)->FindChild(name, child);
          },
          [](void* o, Widget child, int x, int y, int width, int height, int border) {
            static_cast<T*>(o)->Configure(child, x, y, width, height, border);
          },
          [](void* o, const char* message_name, const char* format, XrmQuark name) {
            static_cast<T*>(o)->VariableError(message_name, format, name);
          }};
}

class Solver {
 public:
  explicit Solver(Host host) : host_(host) {}

  // Natural sizes and glue, bottom-up.  `direction` is the direction of the
  // box's parent (horizontal for the root).
  void ComputeNatural(LayoutBox* box, int direction);
  // Shares out box->size among the children, top-down.  True when the sizes
  // add up everywhere.
  bool Distribute(LayoutBox* box);
  // Configures the children of the widget boxes, from (x, y).
  void Position(const LayoutBox* box, int x, int y);
  // The value of an expression used in box `where`; `natural` is the size
  // that "x %" takes its percentage of.
  double Evaluate(const LayoutExpr* expr, const LayoutBox* where, double natural);

 private:
  void ComputeComposite(LayoutBox* box);
  void SettleGlue(LayoutGlue& glue, const LayoutBox* box, int direction);
  double Eval(const LayoutExpr* expr);
  double VariableValue(XrmQuark name);

  struct Variable {
    bool evaluating;
    double value;
  };

  Host host_;
  // The evaluation in progress: its box, natural size, nesting depth and
  // the variables met so far (each name stands for one definition there).
  const LayoutBox* where_ = nullptr;
  double natural_ = 0;
  int depth_ = 0;
  std::unordered_map<XrmQuark, Variable> variables_;
  std::vector<double> later_glue_;
  std::vector<const LayoutExpr*> spine_;
};

// Prints the solved tree, one line per box, indented two spaces per level.
void PrintTree(const LayoutBox* box, std::FILE* out, int depth = 0);

}  // namespace kiv::layout
