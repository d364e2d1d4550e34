/* SPDX-License-Identifier: MIT */
/* Layout: instance, class and constraint records, the records of the box
   tree the layout description is parsed into, and the entry points of the
   description's scanner and parser, for subclass writers. */
#ifndef KIV_LAYOUTP_H
#define KIV_LAYOUTP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>
#include <X11/ConstrainP.h>
#include <kiv/Layout.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
   The box tree.  Index 0 of every two-element array is the horizontal
   (width) value, index 1 the vertical (height) value. */

typedef enum { LayoutHorizontal = 0, LayoutVertical = 1 } LayoutDirection;

typedef enum {
  LayoutPlus = 0,
  LayoutMinus = 1,
  LayoutTimes = 2,
  LayoutDivide = 3,
  LayoutPercent = 4
} LayoutOperator;

typedef enum {
  LayoutConstantExpr = 0, /* u.constant */
  LayoutBinaryExpr = 1,   /* u.binary: left op right; "a % of b" is a * b / 100 */
  LayoutUnaryExpr = 2,    /* u.unary: minus x, or x percent of the natural size */
  LayoutWidthExpr = 3,    /* u.name: natural width of the child so named */
  LayoutHeightExpr = 4,   /* u.name: natural height of the child so named */
  LayoutVariableExpr = 5  /* u.name: value of the nearest definition */
} LayoutExprKind;

typedef struct _LayoutExpr LayoutExpr;
struct _LayoutExpr {
  LayoutExprKind kind;
  union {
    double constant;
    struct {
      LayoutOperator op;
      LayoutExpr *left, *right;
    } binary;
    struct {
      LayoutOperator op;
      LayoutExpr *operand;
    } unary;
    XrmQuark name;
  } u;
};

/* Glue orders: none at all, finite, then infinite of increasing strength
   (1, 2, ...); the unconstrained order is used while combining glues. */
#define LayoutNoGlueOrder (-1)
#define LayoutFiniteOrder 0
#define LayoutUnconstrainedOrder 100000

typedef struct {
  int order;
  double value;
  LayoutExpr *expr; /* when set, the value is computed from it at layout time */
} LayoutGlue;

typedef enum {
  LayoutCompositeBox = 0,
  LayoutWidgetBox = 1,
  LayoutGlueBox = 2,
  LayoutVariableBox = 3
} LayoutBoxKind;

typedef struct _LayoutBox LayoutBox;
struct _LayoutBox {
  LayoutBox *next_sibling, *parent;
  LayoutGlue stretch[2], shrink[2];
  int size[2];    /* assigned by the layout */
  int natural[2]; /* computed by the layout */
  LayoutBoxKind kind;
  union {
    struct {
      LayoutBox *first_child;
      LayoutDirection direction;
    } composite;
    struct {
      XrmQuark name;
      Widget widget; /* looked up at layout time */
    } widget;
    struct {
      LayoutExpr *size;
    } glue;
    struct {
      XrmQuark name;
      LayoutExpr *expr;
    } variable;
  } u;
};

/* ------------------------------------------------------------------------
   The scanner and parser of layout descriptions.  They keep their state in
   static storage and serve one parse at a time. */

/* Tokens returned by LayYYlex; 0 is the end of the text. */
typedef enum {
  LayYYVertical = 257,
  LayYYHorizontal,
  LayYYOpenBrace,
  LayYYCloseBrace,
  LayYYOpenParen,
  LayYYCloseParen,
  LayYYOpenAngle,
  LayYYCloseAngle,
  LayYYInfinity, /* LayYYlval.order */
  LayYYNumber,   /* LayYYlval.number */
  LayYYEqual,
  LayYYDollar,
  LayYYPlus, /* LayYYlval.op for the five operators */
  LayYYMinus,
  LayYYTimes,
  LayYYDivide,
  LayYYPercent,
  LayYYPercentOf,
  LayYYWidth,
  LayYYHeight,
  LayYYName,   /* LayYYlval.name */
  LayYYTooLong /* a token longer than the scanner accepts */
} LayYYToken;

typedef union {
  int order;
  double number;
  XrmQuark name;
  LayoutOperator op;
} LayYYSTYPE;

extern LayYYSTYPE LayYYlval;

/* Scan the given text from its start; the text must outlive the parse. */
void LayYYsetsource(const char *source);
/* Where LayYYparse stores the tree it builds. */
void LayYYsetdest(LayoutBox **dest);
/* 0 on success (the tree is stored at the destination), 1 on failure
   (diagnostics on standard error; nothing is stored, nothing is kept). */
int LayYYparse(void);
int LayYYlex(void);
/* Prints the message and the text around the scanner's position, with an
   at-sign before the current character, on standard error. */
void LayYYerror(const char *message);
int LayYYwrap(void);
/* The scanner's character level: next character (0 at the end), one step
   back, output of one character on standard output. */
int LayYYinput(void);
void LayYYunput(int c);
void LayYYoutput(int c);
/* Matches the longest token at the scanner's position and returns its rule
   number (0 at the end of the text, LAYYY_RULE_TOO_LONG for a token longer
   than LAYYY_MAX_TOKEN characters). */
int LayYYlook(void);
/* 1 when rule is in the zero-terminated list rules, else 0. */
int LayYYback(int *rules, int rule);

#define LAYYY_MAX_TOKEN 200
#define LAYYY_RULE_TOO_LONG (-1)

/* Frees a tree built by the parser: every box and expression once. */
void KivLayoutFreeTree(LayoutBox *tree);

/* ------------------------------------------------------------------------
   The widget. */

typedef struct {
  int unused;
} LayoutClassPart;

typedef struct _LayoutClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  LayoutClassPart layout_class;
} LayoutClassRec;

extern LayoutClassRec layoutClassRec;

typedef struct {
  LayoutBox *layout;
  Boolean debug;
} LayoutPart;

typedef struct _LayoutRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  LayoutPart layout;
} LayoutRec;

/* Each child's natural size: its preferred size with its border. */
typedef struct {
  int natural[2]; /* preferred width and height, each + 2 * border */
  int natural_border;
} LayoutConstraintsPart;

typedef struct {
  LayoutConstraintsPart layout;
} LayoutConstraintsRec, *LayoutConstraints;

#ifdef __cplusplus
}
#endif

#endif /* KIV_LAYOUTP_H */
