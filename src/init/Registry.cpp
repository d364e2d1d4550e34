// SPDX-License-Identifier: MIT
// The class registry, in its stored order (not strictly alphabetical: each
// name precedes the names it is a prefix of, "simpleMenu" before "simple").
#include <kiv/Registry.h>

#include <X11/Shell.h>
#include <X11/Vendor.h>
#include <kiv/AsciiSink.h>
#include <kiv/AsciiSrc.h>
#include <kiv/AsciiText.h>
#include <kiv/Box.h>
#include <kiv/Command.h>
#include <kiv/Dialog.h>
#include <kiv/Form.h>
#include <kiv/Grip.h>
#include <kiv/Label.h>
#include <kiv/Layout.h>
#include <kiv/List.h>
#include <kiv/MenuButton.h>
#include <kiv/Paned.h>
#include <kiv/Panner.h>
#include <kiv/Porthole.h>
#include <kiv/Repeater.h>
#include <kiv/Scrollbar.h>
#include <kiv/Simple.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>
#include <kiv/SmeLine.h>
#include <kiv/SmeThreeD.h>
#include <kiv/StripChart.h>
#include <kiv/Text.h>
#include <kiv/TextSink.h>
#include <kiv/TextSrc.h>
#include <kiv/ThreeD.h>
#include <kiv/Toggle.h>
#include <kiv/Tree.h>
#include <kiv/VendorShell.h>
#include <kiv/Viewport.h>

// Stores the address of the class pointer variable, not the class it points at, so the second
// argument must name a variable. For example, KIV_NODE("box", boxWidgetClass) gives {
// const_cast<char*>("box"), &boxWidgetClass }. The cast is there because the node's label is a
// non-const string; the literal behind it must not be written to. Node members after these two
// start as zero.
#define KIV_NODE(label, class_pointer) \
  { const_cast<char*>(label), &class_pointer }

extern "C" {

// The array is not const because Xmu's widget-node functions fill in the remaining members of each
// node, such as the superclass links. It mixes the Intrinsics' own classes with the library's, and
// windowless objects with widgets. A new entry needs its class header included above and must keep
// the prefix rule: "textSink" and "textSrc" stand before "text", and "smeBSB", "smeLine" and
// "smeThreeD" before "sme", where a plain string sort would put the short name first.
XmuWidgetNode KivWidgetArray[] = {
    KIV_NODE("applicationShell", applicationShellWidgetClass),
    KIV_NODE("asciiSink", asciiSinkObjectClass),
    KIV_NODE("asciiSrc", asciiSrcObjectClass),
    KIV_NODE("asciiText", asciiTextWidgetClass),
    KIV_NODE("box", boxWidgetClass),
    KIV_NODE("command", commandWidgetClass),
    KIV_NODE("composite", compositeWidgetClass),
    KIV_NODE("constraint", constraintWidgetClass),
    KIV_NODE("core", coreWidgetClass),
    KIV_NODE("dialog", dialogWidgetClass),
    KIV_NODE("form", formWidgetClass),
    KIV_NODE("grip", gripWidgetClass),
    KIV_NODE("label", labelWidgetClass),
    KIV_NODE("layout", layoutWidgetClass),
    KIV_NODE("list", listWidgetClass),
    KIV_NODE("menuButton", menuButtonWidgetClass),
    KIV_NODE("object", objectClass),
    KIV_NODE("overrideShell", overrideShellWidgetClass),
    KIV_NODE("paned", panedWidgetClass),
    KIV_NODE("panner", pannerWidgetClass),
    KIV_NODE("porthole", portholeWidgetClass),
    KIV_NODE("rect", rectObjClass),
    KIV_NODE("repeater", repeaterWidgetClass),
    KIV_NODE("scrollbar", scrollbarWidgetClass),
    KIV_NODE("shell", shellWidgetClass),
    KIV_NODE("simpleMenu", simpleMenuWidgetClass),
    KIV_NODE("simple", simpleWidgetClass),
    KIV_NODE("smeBSB", smeBSBObjectClass),
    KIV_NODE("smeLine", smeLineObjectClass),
    KIV_NODE("smeThreeD", smeThreeDObjectClass),
    KIV_NODE("sme", smeObjectClass),
    KIV_NODE("stripChart", stripChartWidgetClass),
    KIV_NODE("textSink", textSinkObjectClass),
    KIV_NODE("textSrc", textSrcObjectClass),
    KIV_NODE("text", textWidgetClass),
    KIV_NODE("threeD", threeDWidgetClass),
    KIV_NODE("toggle", toggleWidgetClass),
    KIV_NODE("topLevelShell", topLevelShellWidgetClass),
    KIV_NODE("transientShell", transientShellWidgetClass),
    KIV_NODE("tree", treeWidgetClass),
    KIV_NODE("vendorShell", vendorShellWidgetClass),
    KIV_NODE("viewport", viewportWidgetClass),
    KIV_NODE("wmShell", wmShellWidgetClass),
};

// The array has no terminating entry, so code that walks it needs this count. It is computed from
// the array's size, here 43, and follows when entries are added or removed. It has to be defined
// in this file, after the array, where the full array type is known.
int KivWidgetCount = sizeof KivWidgetArray / sizeof KivWidgetArray[0];

}  // extern "C"
