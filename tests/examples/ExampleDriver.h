// SPDX-License-Identifier: MIT
// Runs a program of examples/ the way its user does: a process of its own on
// the test's X server, driven through XTEST and watched through what the
// server (windows, their geometry, pixels) and the disk show.  The test keeps
// no toolkit of its own, only an Xlib connection, and never sleeps a fixed
// time: it polls for the condition it expects.
// Include this header before any other X header (see KivTest.h).
#pragma once

#include "KivTest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivtest {

// The example program of this build with that name ("edit" is
// <build>/examples/edit/kiv-edit; its WM_CLASS instance is "kiv-edit").
std::string ExampleProgram(const std::string& name);

// A rectangle in root coordinates.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
};

// A directory of the test's own (under $TMPDIR, else /tmp, by its real
// path), removed with everything in it at the end, also what the test made
// unreadable.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Directory(const std::string& name, mode_t mode = 0755) const;
  void File(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

// A file system of its own at a directory (a tmpfs of `bytes`), seen only by
// the test's process and the programs it starts from then on: the test's
// process moves to a mount namespace of its own, so nothing is left mounted
// whatever becomes of the test.  Unmounted by the destructor.
class PrivateFileSystem {
 public:
  PrivateFileSystem(const std::string& directory, std::size_t bytes);
  ~PrivateFileSystem();
  PrivateFileSystem(const PrivateFileSystem&) = delete;
  PrivateFileSystem& operator=(const PrivateFileSystem&) = delete;

  // Whether it is mounted; otherwise why not, for the test to skip.
  bool mounted() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Makes it read-only from now on (its files stay).
  bool MakeReadOnly();

 private:
  std::string directory_, error_;
};

// A running program.  Its standard output and error go to a private file,
// read back with Output().  The destructor kills it if it is still running.
class ExampleProcess {
 public:
  // `args` excludes the program name; `environment` entries ("NAME=value")
  // are added to the test's environment, DISPLAY set to the test's display.
  ExampleProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});
  ~ExampleProcess();
  ExampleProcess(const ExampleProcess&) = delete;
  ExampleProcess& operator=(const ExampleProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits for the program to end: its exit status, 128 + the signal number
  // when a signal ended it, -1 when it still runs after the timeout.
  int WaitForExit(int timeout_ms = 10000);
  // Everything it wrote to standard output and error so far.
  std::string Output() const;
  // The memory it holds now (VmRSS), in kB; -1 once it has ended.
  long ResidentKilobytes() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;  // once it has ended
  std::string output_path_;
};

// Fixture: an Xlib connection to the test's display with XTEST.
class ExampleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Polls pred() every few milliseconds until it holds or the time is up.
  bool WaitFor(const std::function<bool()>& pred, int timeout_ms = 10000);

  // The viewable top-level window (the client's own, below any window
  // manager frame) whose WM_CLASS instance is `instance`; 0 when none
  // appeared within the time.  With several, the one mapped last.
  Window WaitForTopLevel(const std::string& instance, int timeout_ms = 10000);
  // The viewable top-level client windows of that instance, now.
  std::vector<Window> TopLevels(const std::string& instance);
  // The viewable override-redirect windows on the root (menus), bottom to top.
  std::vector<Window> OverrideWindows();
  // A viewable override-redirect window that is not in `before`; 0 when none
  // appeared within the time.
  Window WaitForNewOverride(const std::vector<Window>& before, int timeout_ms = 10000);

  // A window's children, bottom to top.  The Intrinsics realize a
  // composite's children last first (the first child ends on top), so for
  // windows never restacked this is the reverse of the children's order.
  std::vector<Window> Children(Window w);
  // Its descendants, depth first in the same order (itself excluded).
  std::vector<Window> Descendants(Window w);
  // The windows sorted by where they are: left to right when `horizontal`,
  // else top to bottom.
  std::vector<Window> InOrder(std::vector<Window> windows, bool horizontal);
  Rect Geometry(Window w);  // the inside of the window, in root coordinates
  bool Viewable(Window w);
  std::string Name(Window w);      // WM_NAME, empty when unset
  std::string Instance(Window w);  // the WM_CLASS instance, empty when unset

  // XTEST input, in root coordinates.
  void MoveTo(int x, int y);
  void Press(int button = 1);
  void Release(int button = 1);
  void Click(int x, int y, int button = 1);
  void Click(const Rect& r, int button = 1) { Click(r.CenterX(), r.CenterY(), button); }
  // Press at one point, move in steps to the other, release there.
  void Drag(int from_x, int from_y, int to_x, int to_y, int button = 1);
  // Gives the keyboard focus to the window, as a click-to-focus window
  // manager would.  Keys then go to the window under the pointer when it is
  // inside this one, else to this one (where a program's keyboard focus
  // setting, XtSetKeyboardFocus, sends them on).
  void Focus(Window w);
  // Keys to whatever window is under the pointer, as with no window manager.
  void FocusUnderPointer();
  // One key with the modifiers held (ShiftMask, ControlMask, Mod1Mask).
  void TypeKey(KeySym sym, unsigned modifiers = 0);
  // Printable ASCII, '\n' as Return and '\t' as Tab, Shift added where the
  // keyboard map needs it.
  void TypeText(std::string_view text);

  // What a hostile client can send the owner of a selection: a MULTIPLE
  // request with None for a property among its pairs, which the owner's
  // Intrinsics answer with a request the server refuses (BadAtom).
  void RequestMultipleWithNone(Atom selection);

  // Pixels of a viewable window.
  std::unique_ptr<XImage, int (*)(XImage*)> Grab(Window w);
  unsigned long PixelAt(Window w, int x, int y);

  Display* dpy_ = nullptr;
  Window root_ = 0;
};

}  // namespace kivtest
