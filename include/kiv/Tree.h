/* SPDX-License-Identifier: MIT */
/* Tree: lays its children out as the nodes of a tree.  Each child names its
   parent node in the "treeParent" constraint; siblings are stacked next to
   each other, every depth gets a column (or row) as wide as its largest node,
   a parent is centred on its children, and lines join each parent to its
   children.  "gravity" chooses the side the tree grows from.

   The Tree is one window, and an X window stops at 32767 pixels: in a
   Porthole or a Viewport, nodes placed beyond that cannot be shown.  Keep
   large hierarchies to what fits (show a node that stands for the rest, as
   kiv-browse does). */
#ifndef KIV_TREE_H
#define KIV_TREE_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/Init.h>

/* Resources (besides Constraint's):
   autoReconfigure  AutoReconfigure  Boolean    False (lay out when a node resizes)
   hSpace           HSpace           Dimension  0 (gap between columns)
   vSpace           VSpace           Dimension  0 (gap between siblings)
   foreground       Foreground       Pixel      XtDefaultForeground (the lines)
   lineWidth        LineWidth        Dimension  0
   gravity          Gravity          Gravity    West (root at the left); North,
                                                East and South also work
   With both spaces 0 a tree growing sideways gets hSpace 20 and vSpace 6, a
   tree growing up or down hSpace 6 and vSpace 20.

   Constraint resources of each node:
   treeParent  TreeParent  Widget  NULL (a top-level node)
   treeGC      TreeGC      GC      NULL (the lines to this node's children use
                                   the Tree's GC)
   A "treeParent" must be another node of the same Tree that is not below the
   node itself; anything else is refused with a warning.  Nodes that are not
   managed are left out of the layout together with everything below them. */

#ifndef XtNautoReconfigure
#define XtNautoReconfigure "autoReconfigure"
#endif
#ifndef XtCAutoReconfigure
#define XtCAutoReconfigure "AutoReconfigure"
#endif
#ifndef XtNhSpace
#define XtNhSpace "hSpace"
#endif
#ifndef XtCHSpace
#define XtCHSpace "HSpace"
#endif
#ifndef XtNvSpace
#define XtNvSpace "vSpace"
#endif
#ifndef XtCVSpace
#define XtCVSpace "VSpace"
#endif
#ifndef XtNlineWidth
#define XtNlineWidth "lineWidth"
#endif
#ifndef XtCLineWidth
#define XtCLineWidth "LineWidth"
#endif
#ifndef XtNgravity
#define XtNgravity "gravity"
#endif
#ifndef XtCGravity
#define XtCGravity "Gravity"
#endif
#ifndef XtRGravity
#define XtRGravity "Gravity"
#endif
#ifndef XtNtreeParent
#define XtNtreeParent "treeParent"
#endif
#ifndef XtCTreeParent
#define XtCTreeParent "TreeParent"
#endif
#ifndef XtNtreeGC
#define XtNtreeGC "treeGC"
#endif
#ifndef XtCTreeGC
#define XtCTreeGC "TreeGC"
#endif
#ifndef XtRGC
#define XtRGC "GC"
#endif
#ifndef XtRWidget
#define XtRWidget "Widget"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _TreeClassRec *TreeWidgetClass;
typedef struct _TreeRec *TreeWidget;

extern WidgetClass treeWidgetClass;

/* Lays the tree out again now, asking the parent for the size it needs. */
void KivTreeForceLayout(Widget tree);

#ifdef __cplusplus
}
#endif

#endif /* KIV_TREE_H */
