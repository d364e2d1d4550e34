// SPDX-License-Identifier: MIT
// The line-table invariant of the text tests: after any edit the Text
// widget's line table is the one a full layout from the same top gives.
#pragma once

#include "KivTest.h"

#include <kiv/TextP.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kivtest {

// Where the line table differs from one laid out afresh from the same top
// (an edit lays out only from its line on, and must end with the table a
// full layout gives), or "" where it does not.  The widget is left as it was.
// The last entry only marks where the line below the window starts.
inline std::string LineTableDifference(Widget w) {
  TextPart& ctx = reinterpret_cast<TextWidget>(w)->text;
  KivTextLineTable& lt = ctx.line_table;
  const std::vector<KivTextLineTableEntry> kept(lt.info, lt.info + lt.lines + 1);
  // The widths the widget keeps along a line stay as they are, too.
  _KivTextMeasures* measures = ctx.measures;
  ctx.measures = nullptr;
  _KivTextBuildLineTable(w, lt.top, True);
  ctx.measures = measures;
  std::string difference;
  for (int i = 0; i <= lt.lines && difference.empty(); ++i) {
    const KivTextLineTableEntry &was = kept[static_cast<size_t>(i)], &fresh = lt.info[i];
    if (was.position != fresh.position || was.y != fresh.y ||
        (i < lt.lines && was.text_width != fresh.text_width))
      difference = "entry " + std::to_string(i) + ": position " + std::to_string(was.position) +
                   ", y " + std::to_string(was.y) + ", width " + std::to_string(was.text_width) +
                   "; laid out afresh: " + std::to_string(fresh.position) + ", " +
                   std::to_string(fresh.y) + ", " + std::to_string(fresh.text_width);
  }
  std::copy(kept.begin(), kept.end(), lt.info);
  return difference;
}

}  // namespace kivtest
