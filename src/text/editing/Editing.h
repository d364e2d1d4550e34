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
// Refills the paragraph around the insertion point; false on a refused edit.
bool FormParagraph(Widget w);
// Breaks the insertion point's line when typing has made it too long.
void AutoFill(Widget w);

}  // namespace kiv::text
