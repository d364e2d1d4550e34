// SPDX-License-Identifier: MIT
// Waiting out a span of real time without sleeping on a guess, for the
// fixtures of timed widgets: an Intrinsics timer of that span is started and
// events are processed until it fires.
#pragma once

#include "KivTest.h"

namespace kivtest {

template <typename Fixture>
class WithTimerWait : public Fixture {
 protected:
  // Processes events for `ms` of real time.  The Intrinsics run timers in
  // the order they fall due, so every timer due by then has run.
  void ProcessFor(int ms) {
    bool fired = false;
    XtAppAddTimeOut(
        this->app_, ms, [](XtPointer flag, XtIntervalId*) { *static_cast<bool*>(flag) = true; },
        &fired);
    ASSERT_TRUE(this->WaitFor([&] { return fired; }, ms + 5000));
  }
};

}  // namespace kivtest
