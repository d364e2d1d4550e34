// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <X11/Xutil.h>
#include <kiv/TextP.h>

#include <initializer_list>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);
// The actions the class has beside the exported table ("undo",
// "toggle-overwrite", ...), and their bindings, which go before the
// default translations.
extern const XtActionsRec kExtraActions[];
extern const Cardinal kExtraActionCount;
extern const char kExtraTranslations[];

// Position reports ("positionCallback"), TextPositions.cpp.  The state
// lives from initialize to destroy.
void CreatePositions(Widget w);
void DestroyPositions(Widget w);
// The text changed, or the overwrite mode: a report is due.
void PositionChanged(Widget w);
// Before start.. of the text is replaced; after the text was set up anew.
void PositionsBeforeChange(Widget w, KivTextPosition start);
void ResetPositions(Widget w);
// The column a tab at `column` reaches: the sink's next tab stop, or every
// 8 columns past the last one.
int ColumnAfterTab(Widget w, int column);
// The line and column of the insertion point, counted from the last ones.
KivTextPositionInfo PositionInfo(Widget w);
// Calls "positionCallback" when a report is due and none is held.  Called
// while the list runs (a callback editing the text), it leaves the report
// to the running call, which calls the list again once it has returned.
void ReportPosition(Widget w);
// While held, a due report waits: the library's own call still has work to
// do on the widget.  The last release reports, from a zero timeout when
// `later` (inside XtSetValues, which goes on with the widget).
void HoldPositionReports(Widget w);
void ReleasePositionReports(Widget w, bool later = false);

}  // namespace kiv::text

namespace kiv::text {

// Whether the selection record owns `atom`.
bool Holds(const KivTextSelection& s, Atom atom);
// The values as an XtMalloc'd array of longs, for the numeric targets.
XtPointer Longs(std::initializer_list<long> values);
// The TARGETS answer of a text selection or kill: the text targets, DELETE
// when the source is editable, the standard targets, then UTF8_STRING.
Boolean ConvertTargets(Widget w, Atom* selection, Atom* type, XtPointer* value,
                       unsigned long* length, int* format);
// A NUL-terminated string in the locale's encoding as UTF-8 (XtMalloc'd).
char* Utf8FromLocale(Display* dpy, char* text, unsigned long* length);
// Compound text re-encoded in `style` (XtMalloc'd); null when it does not convert.
char* ReencodedCompound(Display* dpy, const char* bytes, unsigned long length,
                        XICCEncodingStyle style, unsigned long* out_length);

}  // namespace kiv::text
