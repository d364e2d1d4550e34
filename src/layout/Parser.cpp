// SPDX-License-Identifier: MIT
// The parser of layout descriptions: a recursive-descent parser with one
// token of look-ahead over the tokens of LayYYlex, building the box tree.
//
//   layout      composite
//   composite   (vertical | horizontal) { box... }
//   box         NAME both-params | signed-expr one-params | NAME = signed-expr | composite
//   both-params [< stretch shrink * stretch shrink >]
//   one-params  [< stretch shrink >]
//   stretch     [+ glue]             shrink  [- glue]
//   glue        simple-expr [INFINITY] | INFINITY
//   signed-expr [- | +] simple-expr
//   simple-expr (width NAME | height NAME | ( expr ) | NUMBER | $ NAME) %...
//   expr        sums of products (*, /, "% of") of prefix-signed simple-exprs
//
// Nothing recovers from an error: the parse stops, everything built so far
// is freed and LayYYparse returns 1.
#include <kiv/LayoutP.h>

#include <cstring>
#include <utility>
#include <vector>

#include "layout/Tree.h"

namespace kiv::layout {

void FreeExpr(LayoutExpr* expr) {
  std::vector<LayoutExpr*> pending;
  while (expr != nullptr) {
    if (expr->kind == LayoutBinaryExpr) {
      if (expr->u.binary.right) pending.push_back(expr->u.binary.right);
      if (expr->u.binary.left) pending.push_back(expr->u.binary.left);
    } else if (expr->kind == LayoutUnaryExpr && expr->u.unary.operand) {
      pending.push_back(expr->u.unary.operand);
    }
    XtFree(reinterpret_cast<char*>(expr));
    if (pending.empty()) break;
    expr = pending.back();
    pending.pop_back();
  }
}

}  // namespace kiv::layout

namespace {

using kiv::layout::BoxPtr;
using kiv::layout::ExprPtr;

LayoutBox** destination = nullptr;

// Deeper nesting than this (braces, parentheses, prefix signs) fails the
// parse, so the recursion of the parser and of the solver stays bounded.
constexpr int kMaxNesting = 500;

struct ParseFailed {};

// A glue as written: owns its expression until it goes into a box.
struct WrittenGlue {
  int order = LayoutFiniteOrder;
  double value = 0;
  ExprPtr expr;
};

void Install(LayoutGlue& glue, WrittenGlue&& written) {
  glue.order = written.order;
  glue.value = written.value;
  glue.expr = written.expr.release();
}

// A glue acts only along its box: across, it neither stretches nor shrinks
// anything when combined.
constexpr LayoutGlue kUnconstrainedGlue = {LayoutUnconstrainedOrder, 1.0, nullptr};

BoxPtr NewBox(LayoutBoxKind kind) {
  auto box = reinterpret_cast<LayoutBox*>(XtMalloc(sizeof(LayoutBox)));
  *box = LayoutBox{};
  box->kind = kind;
  return BoxPtr(box);
}

ExprPtr NewExpr(LayoutExprKind kind) {
  auto expr = reinterpret_cast<LayoutExpr*>(XtMalloc(sizeof(LayoutExpr)));
  *expr = LayoutExpr{};
  expr->kind = kind;
  return ExprPtr(expr);
}

ExprPtr Unary(LayoutOperator op, ExprPtr operand) {
  ExprPtr expr = NewExpr(LayoutUnaryExpr);
  expr->u.unary.op = op;
  expr->u.unary.operand = operand.release();
  return expr;
}

ExprPtr Binary(LayoutOperator op, ExprPtr left, ExprPtr right) {
  ExprPtr expr = NewExpr(LayoutBinaryExpr);
  expr->u.binary.op = op;
  expr->u.binary.left = left.release();
  expr->u.binary.right = right.release();
  return expr;
}

ExprPtr NameReference(LayoutExprKind kind, XrmQuark name) {
  ExprPtr expr = NewExpr(kind);
  expr->u.name = name;
  return expr;
}

class Parser {
 public:
  Parser() { Advance(); }

  BoxPtr Layout() {
    BoxPtr root = Composite();
    if (token_ != 0) SyntaxError();
    return root;
  }

 private:
  // One level of nesting for as long as it lives.
  class Nested {
   public:
    explicit Nested(Parser& parser) : parser_(parser) {
      if (++parser_.nesting_ > kMaxNesting) {
        LayYYerror("yacc stack overflow");
        throw ParseFailed{};
      }
    }
    ~Nested() { --parser_.nesting_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Parser& parser_;
  };

  void Advance() {
    token_ = LayYYlex();
    value_ = LayYYlval;
  }

  [[noreturn]] void SyntaxError() {
    // An over-long token has been reported by the scanner already.
    if (token_ != LayYYTooLong) LayYYerror("syntax error");
    throw ParseFailed{};
  }

  void Expect(int token) {
    if (token_ != token) SyntaxError();
    Advance();
  }

  XrmQuark ExpectName() {
    if (token_ != LayYYName) SyntaxError();
    XrmQuark name = value_.name;
    Advance();
    return name;
  }

  BoxPtr Composite() {
    LayoutDirection direction = LayoutHorizontal;
    if (token_ == LayYYVertical)
      direction = LayoutVertical;
    else if (token_ != LayYYHorizontal)
      SyntaxError();
    Nested nested(*this);
    Advance();
    Expect(LayYYOpenBrace);
    BoxPtr box = NewBox(LayoutCompositeBox);
    box->u.composite.direction = direction;
    LayoutBox** tail = &box->u.composite.first_child;
    do {
      BoxPtr child = Box(direction);
      child->parent = box.get();
      *tail = child.release();
      tail = &(*tail)->next_sibling;
    } while (token_ != LayYYCloseBrace);
    Advance();
    return box;
  }

  // One box of a composite laid out in `direction`.
  BoxPtr Box(LayoutDirection direction) {
    if (token_ == LayYYVertical || token_ == LayYYHorizontal) return Composite();
    if (token_ == LayYYName) {
      XrmQuark name = value_.name;
      Advance();
      if (token_ == LayYYEqual) {
        Advance();
        ExprPtr expr = SignedExpr();
        BoxPtr box = NewBox(LayoutVariableBox);
        box->u.variable.name = name;
        box->u.variable.expr = expr.release();
        return box;
      }
      WrittenGlue stretch[2], shrink[2];
      if (token_ == LayYYOpenAngle) {
        Advance();
        stretch[0] = Stretch();
        shrink[0] = Shrink();
        Expect(LayYYTimes);
        stretch[1] = Stretch();
        shrink[1] = Shrink();
        Expect(LayYYCloseAngle);
      }
      BoxPtr box = NewBox(LayoutWidgetBox);
      box->u.widget.name = name;
      for (int d = 0; d < 2; ++d) {
        Install(box->stretch[d], std::move(stretch[d]));
        Install(box->shrink[d], std::move(shrink[d]));
      }
      return box;
    }
    ExprPtr size = SignedExpr();
    WrittenGlue stretch, shrink;
    if (token_ == LayYYOpenAngle) {
      Advance();
      stretch = Stretch();
      shrink = Shrink();
      Expect(LayYYCloseAngle);
    }
    BoxPtr box = NewBox(LayoutGlueBox);
    box->u.glue.size = size.release();
    Install(box->stretch[direction], std::move(stretch));
    Install(box->shrink[direction], std::move(shrink));
    box->stretch[!direction] = box->shrink[!direction] = kUnconstrainedGlue;
    return box;
  }

  WrittenGlue Stretch() {
    if (token_ != LayYYPlus) return {};
    Advance();
    return Glue();
  }

  WrittenGlue Shrink() {
    if (token_ != LayYYMinus) return {};
    Advance();
    return Glue();
  }

  WrittenGlue Glue() {
    WrittenGlue glue;
    if (token_ == LayYYInfinity) {
      glue.order = value_.order;
      glue.value = 1.0;
      Advance();
      return glue;
    }
    glue.expr = SimpleExpr();
    if (token_ == LayYYInfinity) {
      glue.order = value_.order;
      Advance();
    }
    return glue;
  }

  ExprPtr SignedExpr() {
    if (token_ == LayYYMinus) {
      Advance();
      return Unary(LayoutMinus, SimpleExpr());
    }
    if (token_ == LayYYPlus) Advance();
    return SimpleExpr();
  }

  ExprPtr SimpleExpr() {
    ExprPtr expr;
    switch (token_) {
      case LayYYWidth:
        Advance();
        expr = NameReference(LayoutWidthExpr, ExpectName());
        break;
      case LayYYHeight:
        Advance();
        expr = NameReference(LayoutHeightExpr, ExpectName());
        break;
      case LayYYDollar:
        Advance();
        expr = NameReference(LayoutVariableExpr, ExpectName());
        break;
      case LayYYNumber:
        expr = NewExpr(LayoutConstantExpr);
        expr->u.constant = value_.number;
        Advance();
        break;
      case LayYYOpenParen: {
        Nested nested(*this);
        Advance();
        expr = Expr();
        Expect(LayYYCloseParen);
        break;
      }
      default: SyntaxError();
    }
    while (token_ == LayYYPercent) {
      Advance();
      expr = Unary(LayoutPercent, std::move(expr));
    }
    return expr;
  }

  // Sums and differences, left to right.
  ExprPtr Expr() {
    ExprPtr left = Product();
    while (token_ == LayYYPlus || token_ == LayYYMinus) {
      LayoutOperator op = value_.op;
      Advance();
      left = Binary(op, std::move(left), Product());
    }
    return left;
  }

  // Products, quotients and "a % of b", left to right.
  ExprPtr Product() {
    ExprPtr left = Signed();
    while (token_ == LayYYTimes || token_ == LayYYDivide || token_ == LayYYPercentOf) {
      LayoutOperator op = value_.op;
      Advance();
      left = Binary(op, std::move(left), Signed());
    }
    return left;
  }

  // Prefix signs bind tighter than any operator between operands.
  ExprPtr Signed() {
    if (token_ != LayYYMinus && token_ != LayYYPlus) return SimpleExpr();
    Nested nested(*this);
    bool minus = token_ == LayYYMinus;
    Advance();
    ExprPtr operand = Signed();
    return minus ? Unary(LayoutMinus, std::move(operand)) : std::move(operand);
  }

  int token_ = 0;
  LayYYSTYPE value_{};
  int nesting_ = 0;
};

}  // namespace

extern "C" {

void LayYYsetdest(LayoutBox** dest) { destination = dest; }

int LayYYparse() {
  try {
    Parser parser;
    BoxPtr root = parser.Layout();
    if (destination) *destination = root.release();
    return 0;
  } catch (const ParseFailed&) {
    return 1;
  }
}

void KivLayoutFreeTree(LayoutBox* tree) {
  if (tree == nullptr) return;
  if (tree->kind == LayoutCompositeBox) {
    LayoutBox* child = tree->u.composite.first_child;
    while (child) {
      LayoutBox* next = child->next_sibling;
      KivLayoutFreeTree(child);
      child = next;
    }
  } else if (tree->kind == LayoutGlueBox) {
    kiv::layout::FreeExpr(tree->u.glue.size);
  } else if (tree->kind == LayoutVariableBox) {
    kiv::layout::FreeExpr(tree->u.variable.expr);
  }
  // A composite's glue is derived at layout time and owns no expression.
  if (tree->kind == LayoutWidgetBox || tree->kind == LayoutGlueBox) {
    for (int d = 0; d < 2; ++d) {
      kiv::layout::FreeExpr(tree->stretch[d].expr);
      kiv::layout::FreeExpr(tree->shrink[d].expr);
    }
  }
  XtFree(reinterpret_cast<char*>(tree));
}

}  // extern "C"
