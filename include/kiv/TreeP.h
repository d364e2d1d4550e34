/* SPDX-License-Identifier: MIT */
/* Tree: instance, constraint and class records, for subclass writers. */
#ifndef KIV_TREEP_H
#define KIV_TREEP_H

#include <X11/IntrinsicP.h>

#include <X11/CompositeP.h>
#include <X11/ConstrainP.h>
#include <X11/CoreP.h>
#include <kiv/Tree.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Tree adds no class methods; always NULL */
} TreeClassPart;

typedef struct _TreeClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  TreeClassPart tree_class;
} TreeClassRec;

extern TreeClassRec treeClassRec;

typedef struct _TreeConstraintsPart {
  /* resources */
  Widget parent; /* the node's tree parent, or NULL */
  GC gc;         /* for the lines to its children; NULL: the Tree's */

  /* private state */
  Widget *children; /* the nodes below, in order */
  int n_children;
  int max_children;     /* capacity of the list */
  Dimension bbsubwidth; /* the children's boxes together */
  Dimension bbsubheight;
  Dimension bbwidth; /* the node with its subtree */
  Dimension bbheight;
  Position x, y; /* computed place, before mirroring */
} TreeConstraintsPart;

typedef struct _TreeConstraintsRec {
  TreeConstraintsPart tree;
} TreeConstraintsRec, *TreeConstraints;

typedef struct {
  /* resources */
  Dimension hpad;
  Dimension vpad;
  Dimension line_width;
  Pixel foreground;
  XtGravity gravity;
  Boolean auto_reconfigure;

  /* private state */
  GC gc;              /* the lines */
  Widget tree_root;   /* hidden parent of the top-level nodes */
  Dimension *largest; /* largest node extent at each depth */
  int n_largest;
  Dimension maxwidth; /* size of the laid-out tree */
  Dimension maxheight;
} TreePart;

typedef struct _TreeRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  TreePart tree;
} TreeRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_TREEP_H */
