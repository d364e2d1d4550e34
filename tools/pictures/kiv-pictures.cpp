// SPDX-License-Identifier: MIT
// kiv-pictures: one picture of an example program for the documentation.
//
//   kiv-pictures edit OUT.png PROGRAM ARGS...        its File menu open
//   kiv-pictures browse OUT.png ITEM PROGRAM ARGS...  item ITEM of its listing shown
//
// Starts the program on $DISPLAY (with no window manager: its window is at
// the top left corner), waits until its window shows and holds still, drives
// it through XTEST as a user would, and writes what the screen shows of the
// window, menus over it included.  Pictures made twice from the same content
// are the same.  make-pictures.sh runs it on sample content of its own.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PngWriter.h"
#include "WindowCapture.h"

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kTimeoutMs = 20000;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "kiv-pictures: %s\n", why.c_str());
  std::exit(1);
}

class Scene {
 public:
  explicit Scene(Display* dpy) : dpy_(dpy), root_(DefaultRootWindow(dpy)) {}
  ~Scene() { Stop(); }

  void Start(const std::vector<std::string>& command) {
    pid_ = fork();
    if (pid_ < 0) Fail("cannot fork");
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      std::fprintf(stderr, "kiv-pictures: cannot run %s\n", argv[0]);
      _exit(127);
    }
    const std::string program = command[0].substr(command[0].find_last_of('/') + 1);
    if (!WaitFor([&] { return (top_ = TopLevel(program)) != 0; }))
      Fail("no window of " + program + " appeared");
    WaitStill();
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  Window top() const { return top_; }

  // Polls until pred() holds; false when the time is up or the program ended.
  bool WaitFor(const std::function<bool()>& pred) {
    for (auto end = Clock::now() + std::chrono::milliseconds(kTimeoutMs); Clock::now() < end;) {
      XSync(dpy_, False);
      if (pred()) return true;
      if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) Fail("the program ended");
      std::this_thread::sleep_for(kPoll);
    }
    return false;
  }

  // Waits until what the screen shows of the window stays the same over a
  // few polls: the program has drawn what the last input asked for.
  void WaitStill() {
    std::string last;
    int same = 0;
    if (!WaitFor([&] {
          const std::string now = Pixels();
          same = !now.empty() && now == last ? same + 1 : 0;
          last = now;
          return same >= 3;
        }))
      Fail("the window does not hold still");
  }

  Rect Geometry(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) Fail("a window went away");
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // The deepest viewable window at a point of the root.
  Window At(int x, int y) {
    Window w = root_, child = 0;
    int wx = 0, wy = 0;
    while (XTranslateCoordinates(dpy_, root_, w, x, y, &wx, &wy, &child) && child) w = child;
    return w;
  }

  // The viewable override-redirect windows on the root (popped-up menus).
  std::vector<Window> Overrides() {
    std::vector<Window> found;
    for (Window w : Children(root_)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, w, &a) && a.override_redirect && a.map_state == IsViewable)
        found.push_back(w);
    }
    return found;
  }

  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XFlush(dpy_);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(dpy_, 1, down, CurrentTime);
    XFlush(dpy_);
  }

  void Capture(const std::string& path) {
    const WindowCapture capture = CaptureWindow(dpy_, top_);
    if (!capture.image) Fail("the window is not on the screen");
    if (capture.cut) Fail("the window is larger than the screen");
    const bool written = WritePng(capture.image, path);
    XDestroyImage(capture.image);
    if (!written) Fail("cannot write " + path);
  }

 private:
  using Clock = std::chrono::steady_clock;

  std::vector<Window> Children(Window w) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(dpy_, w, &root, &parent, &children, &count))
      out.assign(children, children + count);
    if (children) XFree(children);
    return out;
  }

  Window TopLevel(const std::string& instance) {
    for (Window w : Children(root_)) {
      XWindowAttributes a;
      XClassHint hint{};
      if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) continue;
      if (!XGetClassHint(dpy_, w, &hint)) continue;
      const bool match = hint.res_name && instance == hint.res_name;
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (match) return w;
    }
    return 0;
  }

  std::string Pixels() {
    const WindowCapture capture = CaptureWindow(dpy_, top_);
    if (!capture.image) return "";
    const XImage* image = capture.image;
    std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(capture.image);
    return bytes;
  }

  Display* dpy_;
  Window root_;
  Window top_ = 0;
  pid_t pid_ = -1;
};

// kiv-edit: press on the File menu button (the first button of the menu bar,
// at the top left of the window) and hold the menu open over its first entry.
void EditScene(Scene& scene, const std::string& out) {
  const Rect top = scene.Geometry(scene.top());
  const Rect file = scene.Geometry(scene.At(top.x + 10, top.y + 10));
  const std::vector<Window> before = scene.Overrides();
  scene.MoveTo(file.x + file.width / 2, file.y + file.height / 2);
  scene.Button(true);
  Window menu = 0;
  if (!scene.WaitFor([&] {
        for (Window w : scene.Overrides())
          if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
        return menu != 0;
      }))
    Fail("the File menu did not pop up");
  // The menu's entries have one height: the first one's middle is an eighth
  // of the way down a menu of four.
  const Rect m = scene.Geometry(menu);
  scene.MoveTo(m.x + m.width / 2, m.y + m.height / 8);
  scene.WaitStill();
  scene.Capture(out);
  // Released away from the menu, the press chooses nothing.
  scene.MoveTo(top.x + top.width - 5, top.y + top.height - 5);
  scene.Button(false);
}

// kiv-browse: click item `item` of the listing, which lies at the top left
// of the window below the message line, in rows of the "fixed" font with 2
// pixels of spacing below a margin of 2 (the List's defaults), right of the
// List's own vertical scrollbar.
void BrowseScene(Display* dpy, Scene& scene, int item, const std::string& out) {
  const Rect top = scene.Geometry(scene.top());
  const Rect list = scene.Geometry(scene.At(top.x + 20, top.y + 60));
  XFontStruct* font = XLoadQueryFont(dpy, "fixed");
  if (!font) Fail("no font \"fixed\"");
  const int row = font->ascent + font->descent + 2;
  XFreeFont(dpy, font);
  scene.MoveTo(list.x + 40, list.y + 2 + item * row + row / 2);
  scene.Button(true);
  scene.Button(false);
  scene.WaitStill();
  // The pointer leaves the window, so that nothing is highlighted by chance.
  scene.MoveTo(top.x + top.width + 20, top.y + top.height + 20);
  scene.WaitStill();
  scene.Capture(out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool edit = argc >= 4 && std::strcmp(argv[1], "edit") == 0;
  const bool browse = argc >= 5 && std::strcmp(argv[1], "browse") == 0;
  if (!edit && !browse) {
    std::fprintf(stderr,
                 "usage: kiv-pictures edit OUT.png PROGRAM ARGS...\n"
                 "       kiv-pictures browse OUT.png ITEM PROGRAM ARGS...\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) Fail(std::string("cannot open display \"") + XDisplayName(nullptr) + "\"");
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor))
    Fail("the X server has no XTEST extension");
  const int first_arg = edit ? 3 : 4;
  const std::vector<std::string> command(argv + first_arg, argv + argc);
  Scene scene(dpy);
  scene.Start(command);
  if (edit)
    EditScene(scene, argv[2]);
  else
    BrowseScene(dpy, scene, std::atoi(argv[3]), argv[2]);
  scene.Stop();
  XCloseDisplay(dpy);
  return 0;
}
