// SPDX-License-Identifier: MIT
// Small widgets for the container tests: a child that asks its parent for a
// new size (and counts its resizes), and a parent whose answers to geometry
// requests are scripted, for the negotiation paths a shell never takes.
#pragma once

#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <X11/CoreP.h>

#include <deque>
#include <vector>

namespace containers {

// ---------------------------------------------------------------------------
// Grower: a plain Core child that asks to change size.

struct GrowerPart {
  int resizes;
};
struct GrowerRec {
  CorePart core;
  GrowerPart grower;
};
struct GrowerClassRec {
  CoreClassPart core_class;
};

inline void GrowerResize(Widget w) { ++reinterpret_cast<GrowerRec*>(w)->grower.resizes; }

inline GrowerClassRec growerClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&widgetClassRec),
            .class_name = const_cast<char*>("Grower"),
            .widget_size = sizeof(GrowerRec),
            .realize = XtInheritRealize,
            .compress_exposure = True,
            .resize = GrowerResize,
            .set_values_almost = XtInheritSetValuesAlmost,
            .version = XtVersion,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
        },
};
inline WidgetClass growerWidgetClass = reinterpret_cast<WidgetClass>(&growerClassRec);

inline int Resizes(Widget w) { return reinterpret_cast<GrowerRec*>(w)->grower.resizes; }

// Asks the parent for width x height (plus any extra request bits).
inline XtGeometryResult AskSize(Widget w, Dimension width, Dimension height,
                                XtGeometryMask extra = 0, XtWidgetGeometry* reply = nullptr) {
  XtWidgetGeometry request{}, ignored{};
  request.request_mode = CWWidth | CWHeight | extra;
  request.width = width;
  request.height = height;
  return XtMakeGeometryRequest(w, &request, reply ? reply : &ignored);
}

// ---------------------------------------------------------------------------
// Destroyer: a plain Core child whose resize method destroys the widget set
// in g_destroy_on_resize (once), as an application's subclass might.

inline Widget g_destroy_on_resize = nullptr;

inline void DestroyerResize(Widget) {
  if (Widget target = g_destroy_on_resize) {
    g_destroy_on_resize = nullptr;
    XtDestroyWidget(target);
  }
}

inline CoreClassPart DestroyerCorePart() {
  CoreClassPart part = growerClassRec.core_class;
  part.class_name = const_cast<char*>("Destroyer");
  part.widget_size = sizeof(WidgetRec);
  part.resize = DestroyerResize;
  return part;
}
inline WidgetClassRec destroyerClassRec = {DestroyerCorePart()};
inline WidgetClass destroyerWidgetClass = &destroyerClassRec;

// ---------------------------------------------------------------------------
// Scripted parent: a Composite whose geometry manager gives the queued
// answers in turn (XtGeometryYes once the queue is empty) and records every
// request.  Yes applies the request; Almost offers the queued size.

struct Answer {
  XtGeometryResult result;
  Dimension width = 0, height = 0;  // the compromise of an Almost
};

struct Script {
  std::deque<Answer> answers;
  std::vector<XtWidgetGeometry> requests;
  // Yes resizes the child through XtResizeWidget, so that its resize method
  // runs inside its own request, as some managers do.
  bool resize_child = false;
};

inline Script g_script;

inline XtGeometryResult ScriptedGeometryManager(Widget child, XtWidgetGeometry* request,
                                                XtWidgetGeometry* reply) {
  g_script.requests.push_back(*request);
  Answer a{XtGeometryYes};
  if (!g_script.answers.empty()) {
    a = g_script.answers.front();
    g_script.answers.pop_front();
  }
  if (a.result == XtGeometryAlmost) {
    reply->request_mode = CWWidth | CWHeight;
    reply->width = a.width;
    reply->height = a.height;
  } else if (a.result == XtGeometryYes && !(request->request_mode & XtCWQueryOnly)) {
    const Dimension width = request->request_mode & CWWidth ? request->width : child->core.width;
    const Dimension height =
        request->request_mode & CWHeight ? request->height : child->core.height;
    if (g_script.resize_child) {
      XtResizeWidget(child, width, height, child->core.border_width);
    } else {
      child->core.width = width;
      child->core.height = height;
    }
  }
  return a.result;
}

struct ScriptedClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
};

inline ScriptedClassRec scriptedClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&compositeClassRec),
            .class_name = const_cast<char*>("Scripted"),
            .widget_size = sizeof(CompositeRec),
            .realize = XtInheritRealize,
            .compress_exposure = True,
            .set_values_almost = XtInheritSetValuesAlmost,
            .version = XtVersion,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
        },
    .composite_class =
        {
            .geometry_manager = ScriptedGeometryManager,
            .change_managed = nullptr,
            .insert_child = XtInheritInsertChild,
            .delete_child = XtInheritDeleteChild,
        },
};
inline WidgetClass scriptedWidgetClass = reinterpret_cast<WidgetClass>(&scriptedClassRec);

// A 300x300 scripted parent in the given shell, with an empty script.
inline Widget MakeScriptedParent(Widget shell) {
  g_script = {};
  return XtVaCreateManagedWidget("parent", scriptedWidgetClass, shell, XtNwidth, 300, XtNheight,
                                 300, nullptr);
}

// ---------------------------------------------------------------------------

struct Geometry {
  int x, y, width, height;
  bool operator==(const Geometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

inline Geometry CoreGeometry(Widget w) {
  return {w->core.x, w->core.y, w->core.width, w->core.height};
}

// The geometry of the widget's window as the server has it.
inline Geometry WindowGeometry(Widget w) {
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  XSync(XtDisplay(w), False);
  XGetGeometry(XtDisplay(w), XtWindow(w), &root, &x, &y, &width, &height, &border, &depth);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// Resizes a realized shell's window the way a window manager does.
inline void ResizeFromOutside(Widget shell, unsigned width, unsigned height) {
  XResizeWindow(XtDisplay(shell), XtWindow(shell), width, height);
}

}  // namespace containers
