// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <X11/Xutil.h>
#include <kiv/TextP.h>

#include <functional>
#include <optional>
#include <utility>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);
// Frees every kill-list entry (the widget is being destroyed).
void FreeKillList(Widget w);
// The actions the class has beside the exported table ("undo",
// "toggle-overwrite", ...), and their bindings, which go before the
// default translations.
extern const XtActionsRec kExtraActions[];
extern const Cardinal kExtraActionCount;
extern const char kExtraTranslations[];
// The bindings that go after the default translations (the wheel's, which
// must not take buttons 1 to 3 from them).
extern const char kTrailingTranslations[];

// Key bindings and what they depend on (KeyBindings.cpp).
// Installs the "keyBindings" of a widget being created or set: the modern
// set over the class's table, under the program's own "translations" (an
// #override or #augment table, from `args` or the resource database); a
// "translations" that replaces the table stays alone.
void ApplyKeyBindings(Widget w, ArgList args, Cardinal num_args);
bool IsModern(Widget w);
// A one-line text: "singleLine", or one line high without growing in height.
bool IsOneLine(Widget w);
// With the modern bindings, typing, pasting or deleting with the insertion
// point in the selection (or at an end of it) replaces or deletes the
// selection: its range; false otherwise.
bool PendingDelete(Widget w, KivTextPosition* start, KivTextPosition* end);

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

// The line table and painting (Text.cpp), used by the scrolling code.
namespace kiv::text {

// The source's scan from pos; 0 without a source.
KivTextPosition Scan(Widget w, KivTextPosition pos, KivTextScanType type, KivTextScanDirection dir,
                     int count, Boolean include);
// pos limited to 0 and the text length.
KivTextPosition Clamp(Widget w, KivTextPosition pos);
// Whether the sink draws entities with the fonts of a property list, so
// that lines may differ in height.
bool DrawsProperties(Widget w);
// Whether the source's characters from..to hold the character c (a newline,
// a tab: in the source's own format).  O(to - from).
bool SourceHolds(Widget w, KivTextPosition from, KivTextPosition to, char c);
// Whether line-table entry `line` holds a line (cleared entries do not).
bool IsValidLine(const TextPart& ctx, int line);
// The index of the line that holds pos.
int LineOf(Widget w, KivTextPosition pos);
// Whether pos is on screen, with its line, x and line top.
bool PointOf(Widget w, KivTextPosition pos, int* line, int* x, int* y);
// Lays the table out from `position` when forced or when the top changes.
void BuildLineTable(Widget w, KivTextPosition position, bool force);
// Paints every recorded stale range once, in position order.
void FlushUpdate(Widget w);
// Clears the window, lays the table out again and records all text as stale.
void RepaintEverything(Widget w);
void ClearWindow(Widget w);
// Clears a window area to the sink's background (clipped to 16 bits).
void ClearArea(Widget w, int x, int y, int width, int height);
// Copies a window area within itself and queues `offset` for the exposures
// the copy brings.
void CopyArea(Widget w, int x, int y, int width, int height, int to_x, int to_y, XPoint offset);
// Records the stale ranges of the lines under a window rectangle.
void RectangleStale(Widget w, int x, int y, int width, int height);
// Tells the input-method layer the widget's "insertPosition".
void TellInputMethod(Widget w, KivTextPosition position);

}  // namespace kiv::text

// Widths along a line (TextMeasures.cpp).
namespace kiv::text {

// The pixel width of the text from line_start (where a line of the table
// starts) to pos.  O(distance from the nearest position measured before on
// the same line since the last change there).
int WidthTo(Widget w, KivTextPosition line_start, KivTextPosition pos);
// An edit at pos: the widths to positions past it are forgotten.
void ForgetWidthsAfter(Widget w, KivTextPosition pos);
// The layout, the sink or the window changed: every width is forgotten.
void ForgetWidths(Widget w);
void FreeMeasures(Widget w);

}  // namespace kiv::text

// The scrollbars and scrolling (TextScrollbars.cpp).
namespace kiv::text {

// Width and border of a scrollbar, 0 without one.
int BarWidth(Widget bar);
void CreateVBar(Widget w);
void DestroyVBar(Widget w);
void CreateHBar(Widget w);
void DestroyHBar(Widget w);
// Realizes and maps the scrollbars of a realized widget.
void ShowScrollbars(Widget w);
// Places the scrollbars along the widget's left and bottom edges.
void PlaceScrollbars(Widget w);
// Creates, destroys and updates the scrollbars by the scroll modes.
void SetScrollBars(Widget w);
// Scrolls n lines (later text comes into view for n > 0).
void VScroll(Widget w, int n);
// Scrolls or lays out anew so that the insertion point is visible.
void ShowPosition(Widget w);
// Asks the parent for the size the text needs in the resize modes.
void CheckResize(Widget w);

}  // namespace kiv::text

// How text leaves the widget (TextTransfer.cpp), shared by the selections
// and the kill list.
namespace kiv::text {

// A text offered to other clients under a selection name: where its bytes
// come from, where it lies in the widget and what DELETE does.
struct TextOffer {
  // The text in transfer form (XtMalloc'd, its length in bytes stored);
  // null when it does not convert.
  std::function<char*(unsigned long* length)> transfer;
  long characters = 0;  // LENGTH
  // The range the text held in the widget, for LIST_LENGTH and
  // CHARACTER_POSITION; none for a text that has no place there.
  std::optional<std::pair<long, long>> span;
  // What DELETE does, true when it is done; an offer without it does not
  // answer DELETE.
  std::function<bool()> erase;
};

// Answers a request for the offer (null when no text holds the selection):
// the source first, then TARGETS, the text targets (STRING, TEXT,
// COMPOUND_TEXT, UTF8_STRING), LENGTH, the positions, DELETE and the standard
// targets.  In the Intrinsics' conversion-procedure form.
Boolean ConvertOffer(Widget w, const TextOffer* offer, Atom* selection, Atom* target, Atom* type,
                     XtPointer* value, unsigned long* length, int* format);
// left..right in transfer form: the filtered bytes of a single-byte text,
// compound text of a wide one (XtMalloc'd); null when a wide text does not
// convert.  O(right - left).
char* TransferText(Widget w, KivTextPosition left, KivTextPosition right, unsigned long* length);
// A transfer form re-encoded for the target `type` (STRING or UTF8_STRING;
// other types keep it), which it takes over; null when it does not convert.
char* EncodedAs(Widget w, Atom type, char* transfer, unsigned long* length);
// A copy of `length` kept bytes, as a transfer form.
char* CopyOfBytes(const char* bytes, int length, unsigned long* out_length);
// Whether the bytes are all ASCII, the same in every locale's encoding and
// in UTF-8.  O(length).
inline bool IsAscii(const char* bytes, unsigned long length) {
  for (unsigned long i = 0; i < length; ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}
// Whether the selection record owns `atom`.
bool Holds(const KivTextSelection& s, Atom atom);

}  // namespace kiv::text
