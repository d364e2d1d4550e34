// SPDX-License-Identifier: MIT
// What a text source tells the Text widgets that show it (its views, the
// widgets of TextSrcPart's `text` list).  The source calls these; the Text
// widget implements them.
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

namespace kiv::text {

// Before the source replaces start..end (the characters are still there).
void SourceChanging(Widget view, KivTextPosition start, KivTextPosition end);
// start..old_end of the source's text became start..new_end.
void SourceChanged(Widget view, KivTextPosition start, KivTextPosition old_end,
                   KivTextPosition new_end);
// Whether the view is making a change of its own (the others then show the
// change when it is done).
bool ViewIsEditing(Widget view);
// A replace or an undo of the source is complete, outside its replace: a
// view that showed another's change and waits for nobody paints it (and
// reports its position).
void SourceSettled(Widget view);
// The source took a new text: the view shows it from its start.
void SourceReloaded(Widget view, Widget source);
// The source is being destroyed: the view no longer counts on its list.
void SourceGone(Widget view, Widget source);

}  // namespace kiv::text
