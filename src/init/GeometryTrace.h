// SPDX-License-Identifier: MIT
// The geometry trace: with KIV_GEOMETRY_TRACE set in the environment (to
// anything but "" or "0"), the containers write every geometry request they
// answer or make, its answer and every layout they settle on to standard
// error, one line each, indented by how deep the negotiation is:
//
//   kiv: Box top.box: child "b" asks width 120 height 30
//   kiv:   Box top.box: asks its parent width 128 height 40
//   kiv:   Box top.box: -> Yes
//   kiv:   Box top.box: layout 128x40: "a" +4+4 60x30 border 1, "b" +70+4 ...
//   kiv: Box top.box: -> Yes
//
// Off, each traced call costs the test of a flag read once.
#pragma once

#include <X11/IntrinsicP.h>

#include <string>

namespace kiv::trace {

// Whether the trace is on (the environment is read on the first call).
bool On();
// Writes one line about `w`: its class, its path from its shell and the text.
void Line(Widget w, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The container's size and where each managed child went, as one line.
void Layout(Widget container, const char* what = "layout");

// One request or query: its line on construction, its answer's in Done;
// the lines of what happens in between are indented one level deeper.
class Negotiation {
 public:
  Negotiation(Widget w, const std::string& what);
  // The answer, with the reply geometry for Almost (or always, for a
  // preferred size).
  XtGeometryResult Done(XtGeometryResult result, const XtWidgetGeometry* reply,
                        bool preferred = false);

 private:
  Widget w_;
};

// "width 120 height 30": the fields a geometry's mode names.
std::string Fields(const XtWidgetGeometry* g);

// A geometry manager and a query-geometry method, traced: the class record
// names kiv::trace::TracedManager<GeometryManager> in the method's place.
template <XtGeometryHandler manager>
XtGeometryResult TracedManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  if (!On()) return manager(child, request, reply);
  Negotiation n(XtParent(child),
                "child \"" + std::string(XtName(child)) + "\" asks " + Fields(request));
  return n.Done(manager(child, request, reply), reply);
}
template <XtGeometryHandler query>
XtGeometryResult TracedQuery(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred) {
  if (!On()) return query(w, intended, preferred);
  Negotiation n(w, "is asked its preferred size, offered " + Fields(intended));
  return n.Done(query(w, intended, preferred), preferred, true);
}

// What a container asks of its parent and of its children, traced: in place
// of XtMakeGeometryRequest, XtMakeResizeRequest and XtQueryGeometry.
XtGeometryResult MakeGeometryRequest(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply);
XtGeometryResult MakeResizeRequest(Widget w, Dimension width, Dimension height,
                                   Dimension* width_return, Dimension* height_return);
XtGeometryResult QueryGeometry(Widget child, XtWidgetGeometry* intended,
                               XtWidgetGeometry* preferred);

}  // namespace kiv::trace
