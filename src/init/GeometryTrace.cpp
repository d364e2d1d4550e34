// SPDX-License-Identifier: MIT
#include "init/GeometryTrace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kiv::trace {
namespace {

// Prints geometry negotiations to standard error, indented by nesting. The request and query
// wrappers test On() first and, when it is false, call the Intrinsics directly. Otherwise a
// Negotiation prints the question and raises g_depth, the real call runs, and Done lowers g_depth
// and prints the answer. g_depth is shared by the whole process and no destructor restores it, so
// every Negotiation needs exactly one Done.
int g_depth = 0;

std::string PathOf(Widget w) {
  std::string path = XtName(w);
  for (Widget up = XtParent(w); up; up = XtParent(up)) path = std::string(XtName(up)) + "." + path;
  return path;
}

const char* NameOf(XtGeometryResult result) {
  switch (result) {
    case XtGeometryYes: return "Yes";
    case XtGeometryNo: return "No";
    case XtGeometryAlmost: return "Almost";
    case XtGeometryDone: return "Done";
  }
  return "?";
}

}  // namespace

std::string Fields(const XtWidgetGeometry* g) {
  if (g == nullptr) return "nothing";
  std::string s;
  // Reads a value into the text only when its mode bit is set, since the other fields of a request
  // may be uninitialized.
  auto add = [&](XtGeometryMask bit, const char* name, long value) {
    if (!(g->request_mode & bit)) return;
    if (!s.empty()) s += ' ';
    s += name;
    s += ' ';
    s += std::to_string(value);
  };
  add(CWX, "x", g->x);
  add(CWY, "y", g->y);
  add(CWWidth, "width", g->width);
  add(CWHeight, "height", g->height);
  add(CWBorderWidth, "border", g->border_width);
  if (g->request_mode & CWStackMode) s += s.empty() ? "stacking" : " stacking";
  if (g->request_mode & XtCWQueryOnly) s += s.empty() ? "query only" : " (query only)";
  return s.empty() ? "nothing" : s;
}

bool On() {
  // Initialized once, so changing the environment after the first call has no effect.
  static const bool on = [] {
    const char* value = std::getenv("KIV_GEOMETRY_TRACE");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return on;
}

void Line(Widget w, const char* format, ...) {
  if (!On()) return;
  // Two spaces per level, so depth 2 indents by four. g_depth must not be negative here, as the
  // cast would make it a huge count.
  std::string line = "kiv: " + std::string(2 * static_cast<std::size_t>(g_depth), ' ') +
                     XtClass(w)->core_class.class_name + " " + PathOf(w) + ": ";
  va_list args, copy;
  va_start(args, format);
  // Measuring consumes a va_list, so it works on a copy and leaves args for the real write.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  const std::size_t start = line.size();
  // The extra byte takes the terminating null, which the newline then replaces: "-> Yes" measures
  // 6 and adds 7 bytes. A failed measurement counts as 0.
  line.resize(start + static_cast<std::size_t>(std::max(length, 0)) + 1);
  std::vsnprintf(line.data() + start, line.size() - start, format, args);
  va_end(args);
  line.back() = '\n';
  std::fputs(line.c_str(), stderr);
}

void Layout(Widget container, const char* what) {
  if (!On()) return;
  std::string children;
  auto cw = reinterpret_cast<CompositeWidget>(container);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget child = cw->composite.children[i];
    if (!XtIsManaged(child)) continue;
    char place[64];
    // The forced signs separate the coordinates: x 4 and y -2 print as "+4-2".
    std::snprintf(place, sizeof place, " %+d%+d %ux%u border %u", child->core.x, child->core.y,
                  child->core.width, child->core.height, child->core.border_width);
    if (!children.empty()) children += ", ";
    children += '"' + std::string(XtName(child)) + '"' + place;
  }
  Line(container, "%s %ux%u: %s", what, container->core.width, container->core.height,
       children.empty() ? "no managed children" : children.c_str());
}

Negotiation::Negotiation(Widget w, const std::string& what) : w_(w) {
  Line(w, "%s", what.c_str());
  // Raised after the question is printed, so only what follows is indented deeper.
  ++g_depth;
}

XtGeometryResult Negotiation::Done(XtGeometryResult result, const XtWidgetGeometry* reply,
                                   bool preferred) {
  // Lowered before printing, so the answer lines up with its question.
  --g_depth;
  if (reply && reply->request_mode && (preferred || result == XtGeometryAlmost))
    Line(w_, "-> %s: %s", NameOf(result), Fields(reply).c_str());
  else
    Line(w_, "-> %s", NameOf(result));
  return result;
}

XtGeometryResult MakeGeometryRequest(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  if (!On()) return XtMakeGeometryRequest(w, request, reply);
  Negotiation n(w, "asks its parent " + Fields(request));
  // The argument is evaluated before Done's body runs, so nested lines still see the raised depth.
  return n.Done(XtMakeGeometryRequest(w, request, reply), reply);
}

XtGeometryResult MakeResizeRequest(Widget w, Dimension width, Dimension height,
                                   Dimension* width_return, Dimension* height_return) {
  if (!On()) return XtMakeResizeRequest(w, width, height, width_return, height_return);
  Negotiation n(
      w, "asks its parent width " + std::to_string(width) + " height " + std::to_string(height));
  const XtGeometryResult result =
      XtMakeResizeRequest(w, width, height, width_return, height_return);
  // Zeroed so that the mode stays 0 when a return pointer is null; Done then gets no reply to
  // print.
  XtWidgetGeometry reply{};
  if (width_return && height_return) {
    reply.request_mode = CWWidth | CWHeight;
    reply.width = *width_return;
    reply.height = *height_return;
  }
  return n.Done(result, reply.request_mode ? &reply : nullptr);
}

XtGeometryResult QueryGeometry(Widget child, XtWidgetGeometry* intended,
                               XtWidgetGeometry* preferred) {
  if (!On()) return XtQueryGeometry(child, intended, preferred);
  // Reported under the parent, because it is the container that asks.
  Negotiation n(XtParent(child), "asks child \"" + std::string(XtName(child)) +
                                     "\" its preferred size, offering " + Fields(intended));
  return n.Done(XtQueryGeometry(child, intended, preferred), preferred, true);
}

}  // namespace kiv::trace
