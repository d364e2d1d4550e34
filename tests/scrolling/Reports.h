// SPDX-License-Identifier: MIT
// The report record that Viewport, Porthole and Panner hand their
// "reportCallback" lists, collected for the scrolling tests.
#pragma once

#include "KivTest.h"

#include <kiv/PannerReport.h>

#include <vector>

namespace kivtest {

// Appends a copy of every report w gives to `reports`.
inline void RecordReports(Widget w, std::vector<KivPannerReport>* reports) {
  XtAddCallback(
      w, XtNreportCallback,
      [](Widget, XtPointer list, XtPointer data) {
        static_cast<std::vector<KivPannerReport>*>(list)->push_back(
            *static_cast<KivPannerReport*>(data));
      },
      reports);
}

}  // namespace kivtest
