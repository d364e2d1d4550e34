// SPDX-License-Identifier: MIT
// The test harness: every test runs against a real X server (a private Xvfb
// started by ./run test), with input driven through XTEST, pixels read back
// with XGetImage and the Intrinsics' messages captured for exact assertions.
// Include this header before any X header: Xlib's None and Bool macros break
// GoogleTest's headers.
#pragma once

#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <X11/Shell.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

// One message issued through the Intrinsics' warning or error functions.
struct Message {
  std::string name, type, klass;  // empty for the old-style (unnamed) forms
  std::string text;               // the default text with its parameters filled in
  bool operator==(const Message&) const = default;
};
void PrintTo(const Message& m, std::ostream* out);

// The error handler the fixture installs: prints "Error name/type/class:
// text" to stderr and exits with status 1.  Tests without the fixture
// install it with XtSetErrorMsgHandler.
_X_NORETURN void PrintNamedError(String name, String type, String klass, String text,
                                 String* params, Cardinal* num_params);

// The index of the class registry's row (KivWidgetArray) with this label;
// -1 when there is none.
int RegistryIndex(const char* label);
// Expects exactly one row with this label, pointing at `class_pointer`.
void ExpectRegistryRow(const char* label, WidgetClass* class_pointer);

// The display the harness opens: the one CTest allotted to this test
// (CTEST_RESOURCE_GROUP_0_DISPLAYS), otherwise $DISPLAY.
std::string TestDisplayName();

// A whole file's bytes (empty when it cannot be read), and a file made of
// exactly these bytes.
std::string ReadFile(const std::string& name);
void WriteFile(const std::string& name, const std::string& bytes);

// The core part of a test-only subclass: every method inherited from
// `superclass` (the rest of the record is the caller's).
CoreClassPart InheritingCorePart(WidgetClass superclass, const char* class_name,
                                 Cardinal widget_size);

// Fixture: opens an application context and an application shell on the
// test's display.  Tests that need resources set before the first widget is
// created override FallbackResources().
class XTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual std::vector<std::string> FallbackResources() { return {}; }

  // Realizes the shell (the app shell by default), waits until it is mapped
  // and its first Expose arrived, then lets the queue drain.
  void RealizeAndWait(Widget shell = nullptr);
  // Dispatches events until the server has nothing more to send.
  void ProcessPending();
  // As an idle event loop does: the pending events, then the work
  // procedures (which run when no event is waiting), then their events.
  void RunIdle();
  // Processes events until pred() holds or about two seconds passed.
  bool WaitFor(const std::function<bool()>& pred, int timeout_ms = 2000);

  // Pixels of a widget's window (realized, viewable), read from the server.
  unsigned long PixelAt(Widget w, int x, int y);
  std::unique_ptr<XImage, int (*)(XImage*)> Grab(Widget w);
  // Writes a window's contents to a PNG-free portable pixmap, for debugging.
  void SavePPM(Widget w, const std::string& path);

  // XTEST input.  Coordinates are relative to the widget's window.
  void MovePointer(Widget w, int x, int y);
  void MovePointerAway();  // to the far corner of the screen
  void ResetInputState();  // focus following the pointer, no key held
  void PressButton(int button = 1);
  void ReleaseButton(int button = 1);
  void Click(Widget w, int x, int y, int button = 1);
  void PressKey(KeySym sym);
  void ReleaseKey(KeySym sym);
  void TypeKey(KeySym sym, unsigned modifiers_mask = 0);  // ShiftMask, ControlMask, Mod1Mask

  // Warnings captured since SetUp (or the last ClearMessages).
  // Fatal errors end the process as under the Intrinsics' default handler,
  // a named one after printing "Error name/type/class: text" to stderr:
  // check them with death tests (EXPECT_EXIT ... ExitedWithCode(1)).
  const std::vector<Message>& Warnings() const;
  bool HasWarning(const std::string& text) const;
  bool HasWarning(const Message& message) const;  // name, type, class and text
  void ClearMessages();

  unsigned long NamedPixel(const char* color_name);

  XtAppContext app_ = nullptr;
  Display* dpy_ = nullptr;
  Widget top_ = nullptr;  // an applicationShell created by XtOpenApplication
};

// Fixture of the drawing tests: the widgets sit in a plain Composite of
// fixed size (HolderSize), and the pixels of the colours that tell the parts
// of a widget apart are at hand.
class HolderTest : public XTest {
 protected:
  void SetUp() override;
  virtual std::pair<Dimension, Dimension> HolderSize() const { return {300, 300}; }

  Widget holder_ = nullptr;
  unsigned long white_ = 0, black_ = 0, red_ = 0, green_ = 0, blue_ = 0;
};

// Runs a fixture under the UTF-8 locale of the font-set tests: LC_ALL is set
// before the application context opens, and the C locale is back after.
template <typename Fixture>
class InUtf8Locale : public Fixture {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    Fixture::SetUp();
  }
  void TearDown() override {
    Fixture::TearDown();
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
  }
};

}  // namespace kivtest
