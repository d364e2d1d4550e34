// SPDX-License-Identifier: MIT
// The layout description language: tokens, grammar, precedence, the records
// built, and the diagnostics.  The parser needs no display.
#include "KivTest.h"

#include <kiv/LayoutP.h>

#include <string>
#include <vector>

#include "AllocatedBytes.h"

namespace {

// A parsed tree that frees itself.
struct Parsed {
  // Starts at a value that differs from the parser's 0 for success and 1 for failure, so a parse
  // that never ran shows up in the checks.
  int status = -1;
  LayoutBox* tree = nullptr;
  std::string out, err;
  // Runs after failed parses too, when tree is still null. The struct owns the tree, and a copy
  // would free it twice, so it is handed round by unique_ptr.
  ~Parsed() { KivLayoutFreeTree(tree); }
};

// Parses text, capturing what goes to standard output and standard error.
std::unique_ptr<Parsed> Parse(const std::string& text) {
  // On the heap, so that the address given to LayYYsetdest stays the same when the result is
  // returned to the caller.
  auto p = std::make_unique<Parsed>();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The scanner's source and the parser's destination are global state: both are set before each
  // LayYYparse, and text outlives the call.
  LayYYsetsource(text.c_str());
  LayYYsetdest(&p->tree);
  p->status = LayYYparse();
  // Pushes out buffered output while the capture is still in place, so that it lands in p->out.
  std::fflush(stdout);
  p->err = testing::internal::GetCapturedStderr();
  p->out = testing::internal::GetCapturedStdout();
  return p;
}

// Needs the quark of an interned string. For an unknown one XrmQuarkToString gives null, from
// which a std::string cannot be built.
std::string Name(XrmQuark q) { return XrmQuarkToString(q); }

// An expression as a prefix form: (+ 1 (* 2 3)), (neg x), (% x), (var v).
std::string Show(const LayoutExpr* e) {
  if (!e) return "null";
  // Indexed by the binary operator's enumerator, so the order here has to follow the order of that
  // enumeration.
  static const char* ops[] = {"+", "-", "*", "/", "%of"};
  switch (e->kind) {
    case LayoutConstantExpr: {
      char b[32];
      // %g drops trailing zeros, so the constant 5.0 prints as "5", which is what the expected
      // strings rely on.
      std::snprintf(b, sizeof b, "%g", e->u.constant);
      return b;
    }
    case LayoutBinaryExpr:
      return std::string("(") + ops[e->u.binary.op] + " " + Show(e->u.binary.left) + " " +
             Show(e->u.binary.right) + ")";
    case LayoutUnaryExpr:
      // Any unary operator other than LayoutMinus is shown as the percent form.
      return std::string(e->u.unary.op == LayoutMinus ? "(neg " : "(% ") +
             Show(e->u.unary.operand) + ")";
    case LayoutWidthExpr: return "(width " + Name(e->u.name) + ")";
    case LayoutHeightExpr: return "(height " + Name(e->u.name) + ")";
    case LayoutVariableExpr: return "(var " + Name(e->u.name) + ")";
  }
  return "?";
}

// Glue as order:value, with =expression when there is one. A parsed "+ 2 inf" shows as "1:0=2":
// order 1, the amount kept as an expression and the value still 0. A bare "inf" has no expression
// and shows as "1:1".
std::string Show(const LayoutGlue& g) {
  char b[64];
  std::snprintf(b, sizeof b, "%d:%g", g.order, g.value);
  return std::string(b) + (g.expr ? "=" + Show(g.expr) : "");
}

// The direct children in the order of the text. The box must be a composite one, since the
// function reads that member of the union without checking the kind.
std::vector<const LayoutBox*> Children(const LayoutBox* box) {
  std::vector<const LayoutBox*> v;
  for (auto c = box->u.composite.first_child; c; c = c->next_sibling) v.push_back(c);
  return v;
}

TEST(Language, OneWidgetBoxWithZeroGlue) {
  auto p = Parse("vertical { a }");
  ASSERT_EQ(p->status, 0);
  const LayoutBox* root = p->tree;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind, LayoutCompositeBox);
  EXPECT_EQ(root->u.composite.direction, LayoutVertical);
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_EQ(root->next_sibling, nullptr);
  auto kids = Children(root);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]->kind, LayoutWidgetBox);
  EXPECT_EQ(Name(kids[0]->u.widget.name), "a");
  EXPECT_EQ(kids[0]->parent, root);
  // Index 0 is the horizontal direction and 1 the vertical one, here and in the tests below.
  for (int d = 0; d < 2; ++d) {
    EXPECT_EQ(Show(kids[0]->stretch[d]), "0:0");
    EXPECT_EQ(Show(kids[0]->shrink[d]), "0:0");
  }
  EXPECT_EQ(p->err, "");
}

TEST(Language, WidgetParametersNameBothDirections) {
  // What stands before the * goes to index 0 and what follows it to index 1. Either side may be
  // left out, as for b, whose horizontal glue stays zero; its "inff" gives order 2.
  auto p = Parse("horizontal { a <+ 1 - 2 * + 3 - 4> b <* - 5 inff> }");
  ASSERT_EQ(p->status, 0);
  auto kids = Children(p->tree);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(p->tree->u.composite.direction, LayoutHorizontal);
  EXPECT_EQ(Show(kids[0]->stretch[0]), "0:0=1");
  EXPECT_EQ(Show(kids[0]->shrink[0]), "0:0=2");
  EXPECT_EQ(Show(kids[0]->stretch[1]), "0:0=3");
  EXPECT_EQ(Show(kids[0]->shrink[1]), "0:0=4");
  EXPECT_EQ(Show(kids[1]->stretch[0]), "0:0");
  EXPECT_EQ(Show(kids[1]->shrink[0]), "0:0");
  EXPECT_EQ(Show(kids[1]->stretch[1]), "0:0");
  EXPECT_EQ(Show(kids[1]->shrink[1]), "2:0=5");
}

TEST(Language, GlueActsOnlyAlongItsBox) {
  auto p = Parse("vertical { a 0 <+ inf> b horizontal { 3 <- 2 infinity> } }");
  ASSERT_EQ(p->status, 0);
  auto kids = Children(p->tree);
  // The glue is a child like any other: a, the glue, b and the nested box make four.
  ASSERT_EQ(kids.size(), 4u);
  const LayoutBox* glue = kids[1];
  EXPECT_EQ(glue->kind, LayoutGlueBox);
  EXPECT_EQ(Show(glue->u.glue.size), "0");
  EXPECT_EQ(Show(glue->stretch[1]), "1:1");
  EXPECT_EQ(Show(glue->shrink[1]), "0:0");
  // Across its box the glue gets a very high order for both stretch and shrink, so it gives way to
  // whatever width the box has. The text says nothing about this direction; the parser fills it
  // in.
  EXPECT_EQ(Show(glue->stretch[0]), "100000:1");
  EXPECT_EQ(Show(glue->shrink[0]), "100000:1");
  // In a horizontal box the glue's direction is the horizontal one.
  const LayoutBox* inner = Children(kids[3])[0];
  EXPECT_EQ(kids[3]->parent, p->tree);
  EXPECT_EQ(inner->parent, kids[3]);
  EXPECT_EQ(Show(inner->shrink[0]), "1:0=2");
  EXPECT_EQ(Show(inner->stretch[0]), "0:0");
  EXPECT_EQ(Show(inner->shrink[1]), "100000:1");
}

TEST(Language, VariableBoxHasNoSize) {
  auto p = Parse("vertical { x = 5 a $x y = - width a }");
  ASSERT_EQ(p->status, 0);
  auto kids = Children(p->tree);
  // The last "a" is the operand of width and not a fifth child. The children are x, the widget a,
  // the glue $x and y.
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0]->kind, LayoutVariableBox);
  EXPECT_EQ(Name(kids[0]->u.variable.name), "x");
  EXPECT_EQ(Show(kids[0]->u.variable.expr), "5");
  EXPECT_EQ(Show(kids[0]->stretch[0]), "0:0");
  EXPECT_EQ(kids[2]->kind, LayoutGlueBox);
  EXPECT_EQ(Show(kids[2]->u.glue.size), "(var x)");
  EXPECT_EQ(Show(kids[3]->u.variable.expr), "(neg (width a))");
}

// Each text is the size of a glue box: vertical { TEXT }.
TEST(Language, ExpressionsAndPrecedence) {
  // The cases fix that a postfix % binds tighter than a unary minus, and the minus tighter than *
  // and /; operators of equal rank group from the left. A unary plus leaves no node. Binary
  // operators need the parentheses, while a unary form such as "- 5 %" may stand bare.
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"(1 + 2 * 3)", "(+ 1 (* 2 3))"},
      {"(1 - 2 - 3)", "(- (- 1 2) 3)"},
      {"(1 % of 2 * 3)", "(* (%of 1 2) 3)"},
      {"(- 1 * 2)", "(* (neg 1) 2)"},
      {"(- 1 + 2)", "(+ (neg 1) 2)"},
      {"(2 * - 3 + 4)", "(+ (* 2 (neg 3)) 4)"},
      {"(1 + - 2 * 3)", "(+ 1 (* (neg 2) 3))"},
      {"(8 / 4 / 2)", "(/ (/ 8 4) 2)"},
      {"(50 % of width a)", "(%of 50 (width a))"},
      {"(1 %of 2)", "(%of 1 2)"},
      {"(3 %\n\t of 4)", "(%of 3 4)"},
      {"(- - 1)", "(neg (neg 1))"},
      {"(+ 3)", "3"},
      {"(2 + 3 %)", "(+ 2 (% 3))"},
      {"(- 2 %)", "(neg (% 2))"},
      {"((1 + 2) % %)", "(% (% (+ 1 2)))"},
      {"- 5 %", "(neg (% 5))"},
      {"+ height b", "(height b)"},
      {"007", "7"},
      {"$v", "(var v)"},
      {"width \\width", "(width width)"},
      {"(width a - height \\vertical)", "(- (width a) (height vertical))"},
  };
  for (const auto& c : cases) {
    auto p = Parse(std::string("vertical { ") + c.text + " }");
    ASSERT_EQ(p->status, 0) << c.text << "\n" << p->err;
    auto kids = Children(p->tree);
    // One child means the whole text was taken as a single size and did not break up into several
    // boxes.
    ASSERT_EQ(kids.size(), 1u) << c.text;
    ASSERT_EQ(kids[0]->kind, LayoutGlueBox) << c.text;
    EXPECT_EQ(Show(kids[0]->u.glue.size), c.tree) << c.text;
  }
}

TEST(Language, TokensAndKeywords) {
  const struct {
    const char* text;
    // Keywords match whole words in their exact case, so "widths" and "Vertical" are names. "% o"
    // shows that the scanner backs up when the look ahead for "of" fails, and "12ab" that a number
    // ends at the first letter.
    std::vector<int> tokens;
  } cases[] = {
      {"vertical horizontal{}()<>=$+-*/%",
       {LayYYVertical, LayYYHorizontal, LayYYOpenBrace, LayYYCloseBrace, LayYYOpenParen,
        LayYYCloseParen, LayYYOpenAngle, LayYYCloseAngle, LayYYEqual, LayYYDollar, LayYYPlus,
        LayYYMinus, LayYYTimes, LayYYDivide, LayYYPercent}},
      {"width height widths Vertical infx \\width _a1",
       {LayYYWidth, LayYYHeight, LayYYName, LayYYName, LayYYName, LayYYName, LayYYName}},
      {"% o", {LayYYPercent, LayYYName}},
      {"%\n of", {LayYYPercentOf}},
      {"12ab", {LayYYNumber, LayYYName}},
      {"\\ 1", {LayYYNumber}},  // a lone backslash is ignored
  };
  for (const auto& c : cases) {
    // Keeps the scanner's reports of ignored characters out of the test output; their text is
    // checked elsewhere.
    testing::internal::CaptureStderr();
    LayYYsetsource(c.text);
    std::vector<int> got;
    // LayYYlex returns 0 at the end of the text, so 0 cannot serve as a token code.
    for (int t; (t = LayYYlex()) != 0;) got.push_back(t);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.tokens) << c.text;
  }

  const struct {
    const char* text;
    int order;
  } infinities[] = {{"inf", 1}, {"infinity", 1}, {"inff", 2}, {"infffff", 5}};
  // The order is the number of f's: "infffff" has five. The long spelling "infinity" counts as
  // one.
  for (const auto& c : infinities) {
    LayYYsetsource(c.text);
    EXPECT_EQ(LayYYlex(), LayYYInfinity) << c.text;
    EXPECT_EQ(LayYYlval.order, c.order) << c.text;
  }

  // Leading zeros do not make a number octal: 0042 is 42, not 34.
  LayYYsetsource("0042 abc");
  EXPECT_EQ(LayYYlex(), LayYYNumber);
  EXPECT_EQ(LayYYlval.number, 42);
  EXPECT_EQ(LayYYlex(), LayYYName);
  EXPECT_EQ(Name(LayYYlval.name), "abc");
  // A number too large for an int still has its value.
  LayYYsetsource("99999999999999");
  EXPECT_EQ(LayYYlex(), LayYYNumber);
  EXPECT_EQ(LayYYlval.number, 99999999999999.0);
}

TEST(Language, KeywordNamesNeedTheBackslash) {
  auto p = Parse("vertical { Vertical widths infx \\width \\inf }");
  ASSERT_EQ(p->status, 0) << p->err;
  std::vector<std::string> names;
  for (auto b : Children(p->tree)) {
    ASSERT_EQ(b->kind, LayoutWidgetBox);
    names.push_back(Name(b->u.widget.name));
  }
  // The backslash is dropped from the stored name, so \width finds a child called "width".
  EXPECT_EQ(names, (std::vector<std::string>{"Vertical", "widths", "infx", "width", "inf"}));
}

TEST(Language, SyntaxErrorsFailAndStoreNothing) {
  const char* cases[] = {
      "",
      "vertical { }",
      "vertical a",
      "vertical { a <+ 2 inf> }",     // a widget names both directions
      "vertical { 10 <+ 1 * + 2> }",  // a glue names one
      "vertical { 2 * 3 }",
      "vertical { a } b",
      "vertical { a",
      "vertical { x = }",
      "vertical { x = 1 <+ 1> }",
      "vertical { a <+ - 1 * > }",
      "vertical { (1 + ) }",
      "vertical { width 3 }",
      "vertical { 3 % of 4 }",
      "horizontal { a < * > vertical { b } } }",
  };
  for (const char* text : cases) {
    auto p = std::make_unique<Parsed>();
    // Never dereferenced. A value other than null tells a destination left alone from one set to
    // null. It is kept in a plain pointer because Parsed would try to free it.
    auto sentinel = reinterpret_cast<LayoutBox*>(0x1);
    LayoutBox* dest = sentinel;
    testing::internal::CaptureStderr();
    LayYYsetsource(text);
    LayYYsetdest(&dest);
    int status = LayYYparse();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << text;
    EXPECT_EQ(dest, sentinel) << text;
    // rfind from position 0 tests the start of the string; the context of the error follows the
    // message.
    EXPECT_EQ(err.rfind("syntax error\n", 0), 0u) << text << ": " << err;
  }
}

TEST(Language, ErrorShowsContextAroundThePosition) {
  auto p = Parse("vertical { }");
  // The @ comes after the token that caused the error, here the closing brace, so nothing is left
  // between it and <EOF>.
  EXPECT_EQ(p->err, "syntax error\nvertical { }@<EOF>\n");

  p = Parse("vertical { a ) b }");
  EXPECT_EQ(p->err, "syntax error\nvertical { a )@ b }<EOF>\n");

  // Fifty characters on each side, no more; no <EOF> when the end is farther.
  std::string before(60, ' '), after(60, ' ');
  // Single letters alternate with spaces, which keeps every token short and makes a window that is
  // off by one character compare unequal. The box itself is valid, so "junk" is the first token in
  // error.
  for (int i = 0; i < 60; i += 2) before[i] = 'a', after[i + 1] = 'b';
  std::string text = "vertical {" + before + "}" + " junk" + after;
  p = Parse(text);
  // The position is just past "junk". 76 characters come before it, of which the first 26 are cut,
  // and 60 after it, of which the last 10 are cut.
  std::size_t pos = text.find("junk") + 4;
  EXPECT_EQ(p->err,
            "syntax error\n" + text.substr(pos - 50, 50) + "@" + text.substr(pos, 50) + "\n");
}

TEST(Language, OtherCharactersAreReportedAndIgnored) {
  auto p = Parse("vertical { a # b ! }");
  ASSERT_EQ(p->status, 0);
  EXPECT_EQ(p->err, "ignoring #\nignoring !\n");
  // The scan goes on after each ignored character, so both a and b are still there.
  EXPECT_EQ(Children(p->tree).size(), 2u);
}

TEST(Language, OverlongTokenFailsTheParseOnly) {
  // 200 characters is the longest token accepted, and 201 the shortest refused.
  std::string longest(200, 'n'), too_long(201, 'n');
  auto p = Parse("vertical { " + longest + " }");
  EXPECT_EQ(p->status, 0);
  EXPECT_EQ(p->out, "");

  // The limit counts the raw text of the token: the backslash makes 201 out of a name of 200, and
  // the blanks inside "% of" count as well, 203 in all.
  const std::string texts[] = {
      "vertical { " + too_long + " }",
      "vertical { \\" + longest + " }",
      "vertical { " + std::string(201, '7') + " }",
      "vertical { (1 %" + std::string(200, ' ') + "of 2) }",
  };
  for (const auto& text : texts) {
    p = Parse(text);
    EXPECT_EQ(p->status, 1) << text.substr(0, 20);
    EXPECT_EQ(p->tree, nullptr);
    // This message goes to standard output, unlike the syntax errors, and no syntax error is
    // reported after it.
    EXPECT_EQ(p->out, "Input string too long, limit 200\n");
    EXPECT_EQ(p->err, "");
  }
}

TEST(Language, NestingLimit) {
  // Repeats open and close around middle: nested(2, "(", "1", ")") gives "((1))".
  auto nested = [](int depth, const char* open, const char* middle, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += middle;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // Depth 400 must be accepted and 600 refused. The exact limit between them is left open.
  auto p = Parse("vertical { " + nested(400, "(", "1", ")") + " }");
  EXPECT_EQ(p->status, 0) << p->err.substr(0, 40);
  p = Parse(nested(400, "vertical { ", "a", " }"));
  EXPECT_EQ(p->status, 0) << p->err.substr(0, 40);

  // Parentheses, unary operators and boxes each hold parser stack entries until their inner part
  // is complete, so all three can overflow it.
  const std::string too_deep[] = {
      "vertical { " + nested(600, "(", "1", ")") + " }",
      "vertical { (" + nested(600, "- ", "1", "") + ") }",
      nested(600, "vertical { ", "a", " }"),
  };
  for (const auto& text : too_deep) {
    p = Parse(text);
    EXPECT_EQ(p->status, 1);
    EXPECT_EQ(p->tree, nullptr);
    EXPECT_EQ(p->err.rfind("yacc stack overflow\n", 0), 0u) << p->err.substr(0, 40);
  }
  // Long chains of operators are not nesting.
  std::string sum = "(1";
  // A sum groups from the left and is reduced after each operand, so the parser's stack stays
  // shallow. The tree does not: it is 5000 levels deep on the left, and Parsed frees it at that
  // depth.
  for (int i = 0; i < 5000; ++i) sum += " + 1";
  p = Parse("vertical { " + sum + ") }");
  EXPECT_EQ(p->status, 0);
}

TEST(Language, FailedParseFreesWhatItBuilt) {
  if (!AllocatedBytes()) GTEST_SKIP() << "needs the AddressSanitizer allocator statistics";
  // Much is built before each error: boxes, glues, nested expressions.
  std::string boxes;
  for (int i = 0; i < 50; ++i)
    boxes += "x = (1 + width a * 2) a <+ 1 inf - 50 % * + (2 - 3) - 4> horizontal { b 5 <+ $x> } ";
  // One text for each way to fail: a syntax error, a token over the limit of 200, and a stack
  // overflow from 600 open parentheses.
  const std::string texts[] = {
      "vertical { " + boxes + " ) }",
      "vertical { " + boxes + " vertical { c " + std::string(300, 'n') + " } }",
      "vertical { " + boxes + std::string(600, '(') + " }",
  };
  for (const auto& text : texts) {
    Parse(text);  // interns the names once
    // Measured after the first parse, because interned names stay allocated and would otherwise
    // count as growth.
    std::size_t before = *AllocatedBytes();
    // The temporary Parsed is gone at the end of each statement, so whatever remains was left
    // behind by the parser.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Parse(text)->status, 1);
    EXPECT_EQ(*AllocatedBytes(), before);
  }
}

TEST(Language, ScannerCharacterLevel) {
  LayYYsetsource("ab");
  EXPECT_EQ(LayYYinput(), 'a');
  EXPECT_EQ(LayYYinput(), 'b');
  // Reading at the end gives 0 and does not move the position, which the next step depends on.
  EXPECT_EQ(LayYYinput(), 0);
  // Only steps back by one; the character passed is not stored. From the end of "ab" the next read
  // is therefore 'b', not 'z'.
  LayYYunput('z');
  EXPECT_EQ(LayYYinput(), 'b');
  LayYYsetsource("ab");
  LayYYunput('z');  // not before the start
  EXPECT_EQ(LayYYinput(), 'a');
  // The usual lex convention: 1 means that no further input follows.
  EXPECT_EQ(LayYYwrap(), 1);

  // A list of rule numbers ended by 0. LayYYback tells whether a number is in it, and a null list
  // counts as empty.
  int rules[] = {3, 5, 0};
  EXPECT_EQ(LayYYback(rules, 5), 1);
  EXPECT_EQ(LayYYback(rules, 4), 0);
  EXPECT_EQ(LayYYback(nullptr, 4), 0);

  LayYYsetsource("width");
  // The number of the rule that matched. Its value depends on the order of the rules, so the test
  // asks just for a positive one.
  int rule = LayYYlook();
  EXPECT_GT(rule, 0);
  EXPECT_EQ(LayYYlook(), 0);  // the end of the text

  testing::internal::CaptureStdout();
  LayYYoutput('q');
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "q");
}

}  // namespace
