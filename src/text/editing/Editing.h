// SPDX-License-Identifier: MIT
// The kill list, selection fetching and paragraph filling, shared by the
// Text widget's actions.
#pragma once

#include <kiv/TextP.h>

namespace kiv::text {

// Saves start..end on the kill list and owns SECONDARY for it; false when the
// text could not be kept (the caller then deletes nothing).
bool SaveKill(Widget w, KivTextPosition start, KivTextPosition end);
// Inserts the first of the named selections or cut buffers that has text.
void FetchSelection(Widget w, String* names, Cardinal count, Time time);
// Inserts the CLIPBOARD's text (UTF8_STRING, COMPOUND_TEXT, then STRING);
// nothing when no owner answers with text.
void FetchClipboard(Widget w, Time time);
// The CLIPBOARD actions: "copy-clipboard", "cut-clipboard",
// "paste-clipboard" (Clipboard.cpp).
void CopyClipboard(Widget w, XEvent* event, String* params, Cardinal* num_params);
void CutClipboard(Widget w, XEvent* event, String* params, Cardinal* num_params);
void PasteClipboard(Widget w, XEvent* event, String* params, Cardinal* num_params);
// Refills the paragraph around the insertion point; false on a refused edit.
bool FormParagraph(Widget w);
// Breaks the insertion point's line when typing has made it too long.
void AutoFill(Widget w);

}  // namespace kiv::text
