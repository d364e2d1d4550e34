// SPDX-License-Identifier: MIT
#include "ExampleDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Starts example programs as child processes and steers them through the test's own Xlib
// connection. Each child gets a merged environment and an output file, and its end is noticed by
// non-blocking waits that record its status once. On the X side, fake XTEST input goes out with a
// sync, and window queries run inside polling loops until a condition holds or a deadline passes.
// SetUp must have opened the display before the window and input helpers are used. Scratch
// directories and private mounts clean up in their destructors.
extern char** environ;

namespace kivtest {

namespace {

// Windows of another process can go at any moment; a query about one that
// went simply fails.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

void PollPause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// The predicate runs before the clock is read, so it is tried at least once even with a timeout of
// 0. The deadline is checked only between calls, so a slow predicate can overrun it.
bool Until(const std::function<bool()>& pred, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PollPause();
  }
  return true;
}

// The environment of the test with DISPLAY and the extra entries set.  The
// programs run in the C locale (their core fonts) unless an entry names
// another.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> overrides = extra;
  // The defaults go in front so that an entry of the caller's with the same name comes later and
  // wins: with LC_ALL=en_US.UTF-8 in `extra`, LC_ALL=C is pushed first, then erased and replaced.
  overrides.insert(overrides.begin(), {"DISPLAY=" + TestDisplayName(), "LC_ALL=C"});
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool overridden = false;
    // Names are compared whole, up to the '=', so overriding DISPLAY leaves a variable such as
    // DISPLAY_X alone.
    for (auto& o : overrides) overridden |= name_of(o) == name_of(entry);
    if (!overridden) env.push_back(entry);
  }
  for (auto& o : overrides) {
    // A later entry for the same name wins.
    std::erase_if(env, [&](const std::string& e) { return name_of(e) == name_of(o); });
    env.push_back(o);
  }
  return env;
}

// The pointers borrow the strings' own buffers, so `strings` must outlive the result and stay
// unchanged while it is in use. The null at the end is the terminator that argv and envp need.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, which is why it gets
  // the writable buffer.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kiv-example-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    // path_ stays empty here, which tells the destructor that there is nothing to remove.
    return;
  }
  // With symbolic links resolved, the path can be compared with a name that a program reports
  // after resolving it itself. realpath allocates the result, so it is freed below; freeing null
  // does nothing.
  char* real = realpath(pattern.c_str(), nullptr);
  path_ = real ? real : pattern;
  std::free(real);
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  // Directories the test made unreadable are opened up again first.
  nftw(
      path_.c_str(),
      [](const char* p, const struct stat*, int type, FTW*) {
        // FTW_PHYS reports a symbolic link as a link instead of following it, so this chmod does
        // not reach a directory outside the tree through one.
        if (type == FTW_D || type == FTW_DNR) chmod(p, 0700);
        return 0;
      },
      16, FTW_PHYS);
  // FTW_DEPTH visits a directory after its contents, because remove() deletes a directory only
  // once it is empty. A failed remove() returns nonzero, which ends the walk.
  nftw(
      path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// The process's umask still takes bits off `mode`.
void ScratchDirectory::Directory(const std::string& name, mode_t mode) const {
  EXPECT_EQ(mkdir(Path(name).c_str(), mode), 0) << name;
}

// `name` may lead into a subdirectory, as in "sub/a", but that directory must exist already. A
// failed open returns from this method only; the calling test runs on with the failure recorded.
void ScratchDirectory::File(const std::string& name, const std::string& contents) const {
  int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << name;
  EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  close(fd);
}

namespace {

bool WriteProcFile(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close() stands first so that the descriptor is released even when the write failed.
  return close(fd) == 0 && ok;
}

// Moves the process to a mount namespace of its own, once: as root
// directly, else inside a user namespace of its own that maps its user.
std::string EnterOwnMountNamespace() {
  // The static's initializer runs once per process, so later callers get the first outcome,
  // success or error, without a second unshare.
  static std::string error = [] {
    // The ids are read before unshare: in a new user namespace without maps, getuid and getgid
    // give the overflow ids instead.
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
      // Without privileges, the kernel refuses a write to gid_map until setgroups is denied, so
      // this comes before the maps.
      WriteProcFile("/proc/self/setgroups", "deny");
      // A map line holds the id inside, the id outside and a count: for user 1000 it is "1000 1000
      // 1", so the process keeps its own id.
      if (!WriteProcFile("/proc/self/uid_map",
                         std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
          !WriteProcFile("/proc/self/gid_map",
                         std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
        return std::string("user namespace maps: ") + std::strerror(errno);
    }
    // Mounts made from now on stay in this namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mount --make-rprivate /: ") + std::strerror(errno);
    return std::string();
  }();
  return error;
}

}  // namespace

PrivateFileSystem::PrivateFileSystem(const std::string& directory, std::size_t bytes)
    : directory_(directory) {
  // The namespace comes first, or the mount below would appear in the one shared with other
  // processes. An empty error_ doubles as the sign that the mount exists.
  error_ = EnterOwnMountNamespace();
  if (!error_.empty()) return;
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("kiv-test", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
    error_ = "mount tmpfs on " + directory + ": " + std::strerror(errno);
}

PrivateFileSystem::~PrivateFileSystem() {
  // MNT_DETACH takes the mount out of the tree at once, even while a program still has files open
  // on it.
  if (mounted()) umount2(directory_.c_str(), MNT_DETACH);
}

bool PrivateFileSystem::MakeReadOnly() {
  // The kernel refuses the remount while a file there is open for writing, and the method then
  // returns false.
  return mounted() &&
         mount("kiv-test", directory_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

std::string ExampleProgram(const std::string& name) {
  return std::string(KIV_EXAMPLES_BINARY_DIR) + "/" + name + "/kiv-" + name;
}

ExampleProcess::ExampleProcess(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) {
  char path[] = "/tmp/kiv-example-output-XXXXXX";
  int out = mkstemp(path);
  if (out < 0) {
    ADD_FAILURE() << "cannot create the output file: " << std::strerror(errno);
    return;
  }
  output_path_ = path;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Both streams duplicate one descriptor and so share one file offset: output and errors follow
  // each other in the order written instead of overwriting one another.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  posix_spawn_file_actions_addclose(&actions, out);

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = ChildEnvironment(environment);
  std::vector<char*> argv = CStrings(argv_strings), envp = CStrings(env_strings);
  // posix_spawn does not search PATH, so `program` must be a path. It returns the error number
  // itself, which is why errno is not consulted below.
  int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out);
  if (error != 0) {
    // The other methods take a negative pid_ to mean that nothing was started.
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
  }
}

ExampleProcess::~ExampleProcess() {
  // Running() also collects a program that has already ended, so no signal goes to a process id
  // the system may have reused. A stubborn program gets 3 seconds after SIGTERM, then SIGKILL.
  if (Running()) {
    kill(pid_, SIGTERM);
    if (WaitForExit(3000) < 0) {
      kill(pid_, SIGKILL);
      WaitForExit(3000);
    }
  }
  if (!output_path_.empty()) unlink(output_path_.c_str());
}

bool ExampleProcess::Running() {
  // Once the status is recorded the child has been reaped, so waitpid must not be asked about that
  // id again.
  if (pid_ < 0 || status_ >= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Exit status 2 gives 2, and an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int ExampleProcess::WaitForExit(int timeout_ms) {
  if (pid_ < 0) return -1;
  // Running() stores status_ as it notices the end; after a timeout status_ is still -1, and that
  // is what the caller gets.
  Until([&] { return !Running(); }, timeout_ms);
  return status_;
}

std::string ExampleProcess::Output() const {
  // The file is opened afresh for each call, so the text starts from the beginning every time and
  // can be read while the program runs.
  std::ifstream in(output_path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long ExampleProcess::ResidentKilobytes() const {
  if (pid_ < 0 || status_ >= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  // The 6 skips "VmRSS:", and strtol passes over the blanks and stops at the unit: "VmRSS:  5120
  // kB" gives 5120. A program that ended but was not yet reaped has no such line, so the result is
  // -1.
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

void ExampleTest::SetUp() {
  std::string display = TestDisplayName();
  dpy_ = XOpenDisplay(display.c_str());
  ASSERT_NE(dpy_, nullptr) << "cannot open display " << display;
  int event_base, error_base, major, minor;
  ASSERT_TRUE(XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor))
      << "the server has no XTEST";
  // Xlib's default handler ends the process on a protocol error. This setting holds for the whole
  // process, not just this connection.
  XSetErrorHandler(IgnoreXErrors);
  root_ = DefaultRootWindow(dpy_);
  // The pointer starts in the far corner, outside any window a program maps
  // at the origin.
  Screen* screen = DefaultScreenOfDisplay(dpy_);
  // Coordinates run from 0, so on a 1280 by 1024 screen the corner is 1279,1023.
  MoveTo(WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1);
}

void ExampleTest::TearDown() {
  if (!dpy_) return;
  // Leave the server's input state clean for the next test on it.
  for (int button = 1; button <= 5; ++button)
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
  // The sync makes the server handle the releases and the focus change before the connection
  // closes.
  XSync(dpy_, False);
  XCloseDisplay(dpy_);
  dpy_ = nullptr;
}

bool ExampleTest::WaitFor(const std::function<bool()>& pred, int timeout_ms) {
  return Until(
      [&] {
        // The round trip makes the server finish the requests sent so far, so the predicate judges
        // their effect. False keeps queued events.
        XSync(dpy_, False);
        return pred();
      },
      timeout_ms);
}

std::vector<Window> ExampleTest::Children(Window w) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(dpy_, w, &root, &parent, &children, &count)) {
    result.assign(children, children + count);
    if (children) XFree(children);
  }
  return result;
}

std::vector<Window> ExampleTest::Descendants(Window w) {
  std::vector<Window> result;
  for (Window child : Children(w)) {
    result.push_back(child);
    std::vector<Window> below = Descendants(child);
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

std::vector<Window> ExampleTest::InOrder(std::vector<Window> windows, bool horizontal) {
  // The comparator asks the server for each comparison, so the windows must stay where they are
  // during the sort.
  std::sort(windows.begin(), windows.end(), [&](Window a, Window b) {
    return horizontal ? Geometry(a).x < Geometry(b).x : Geometry(a).y < Geometry(b).y;
  });
  return windows;
}

bool ExampleTest::Viewable(Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(dpy_, w, &attributes) && attributes.map_state == IsViewable;
}

Rect ExampleTest::Geometry(Window w) {
  XWindowAttributes attributes;
  Rect r;
  // A window that has gone gives an all-zero rectangle; Grab relies on the zero width.
  if (!XGetWindowAttributes(dpy_, w, &attributes)) return r;
  Window child;
  // The attributes give a position relative to the parent, so the window's own origin is
  // translated to the root instead.
  XTranslateCoordinates(dpy_, w, root_, 0, 0, &r.x, &r.y, &child);
  r.width = attributes.width;
  r.height = attributes.height;
  return r;
}

std::string ExampleTest::Name(Window w) {
  char* name = nullptr;
  if (!XFetchName(dpy_, w, &name) || !name) return {};
  std::string result = name;
  XFree(name);
  return result;
}

std::string ExampleTest::Instance(Window w) {
  XClassHint hint{};
  if (!XGetClassHint(dpy_, w, &hint)) return {};
  std::string result = hint.res_name ? hint.res_name : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return result;
}

std::vector<Window> ExampleTest::TopLevels(const std::string& instance) {
  // Client windows are the root's children, or a window manager's frame's
  // descendants a few levels down.
  std::vector<Window> found;
  // The root's children are looked at with depth 0, so the search reaches four levels below the
  // root. It does not go below a window whose instance matches, viewable or not.
  std::function<void(Window, int)> visit = [&](Window w, int depth) {
    for (Window child : Children(w)) {
      if (Instance(child) == instance) {
        if (Viewable(child)) found.push_back(child);
      } else if (depth < 3) {
        visit(child, depth + 1);
      }
    }
  };
  visit(root_, 0);
  return found;
}

Window ExampleTest::WaitForTopLevel(const std::string& instance, int timeout_ms) {
  Window window = 0;
  WaitFor(
      [&] {
        std::vector<Window> found = TopLevels(instance);
        window = found.empty() ? 0 : found.back();
        return window != 0;
      },
      timeout_ms);
  return window;
}

std::vector<Window> ExampleTest::OverrideWindows() {
  std::vector<Window> result;
  for (Window child : Children(root_)) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy_, child, &attributes) && attributes.override_redirect &&
        attributes.map_state == IsViewable)
      result.push_back(child);
  }
  return result;
}

// Take `before` ahead of the action that opens the window, or the new one may count as old. With
// several new ones, the topmost wins, since the loop runs on to the end.
Window ExampleTest::WaitForNewOverride(const std::vector<Window>& before, int timeout_ms) {
  Window window = 0;
  WaitFor(
      [&] {
        for (Window w : OverrideWindows())
          if (std::find(before.begin(), before.end(), w) == before.end()) window = w;
        return window != 0;
      },
      timeout_ms);
  return window;
}

void ExampleTest::MoveTo(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  // After the sync the server has handled the motion, but the program may not have reacted yet;
  // wait for its effect with WaitFor.
  XSync(dpy_, False);
}

void ExampleTest::Press(int button) {
  XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
  XSync(dpy_, False);
}

void ExampleTest::Release(int button) {
  XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  XSync(dpy_, False);
}

void ExampleTest::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

void ExampleTest::Drag(int from_x, int from_y, int to_x, int to_y, int button) {
  MoveTo(from_x, from_y);
  Press(button);
  constexpr int kSteps = 8;
  // Multiplying before dividing makes the last step land exactly on the target: 20 pixels give
  // offsets 2, 5, 7, 10, 12, 15, 17, 20.
  for (int step = 1; step <= kSteps; ++step)
    MoveTo(from_x + (to_x - from_x) * step / kSteps, from_y + (to_y - from_y) * step / kSteps);
  Release(button);
}

void ExampleTest::Focus(Window w) {
  // The window must be viewable, or the server refuses the request and the error handler swallows
  // that. If the window later goes, the focus reverts to the pointer's window.
  XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
  XSync(dpy_, False);
}

void ExampleTest::FocusUnderPointer() {
  XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(dpy_, False);
}

void ExampleTest::TypeKey(KeySym sym, unsigned modifiers) {
  const std::pair<unsigned, KeySym> modifier_keys[] = {
      {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
  KeyCode code = XKeysymToKeycode(dpy_, sym);
  if (code == 0) {
    ADD_FAILURE() << "no key on the keyboard map gives keysym " << sym;
    return;
  }
  // The server marks a key event with the modifiers held at that moment, so they go down before
  // the key and are released after it; one left down would alter later input.
  for (auto [mask, key] : modifier_keys)
    if (modifiers & mask) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  for (auto [mask, key] : modifier_keys)
    if (modifiers & mask) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), False, CurrentTime);
  XSync(dpy_, False);
}

void ExampleTest::TypeText(std::string_view text) {
  for (char c : text) {
    // Latin-1 keysyms equal their character codes, so a byte serves as its own keysym; the cast
    // keeps bytes above 127 from turning negative.
    KeySym sym = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<unsigned char>(c);
    // 'A' on a key whose unshifted level is 'a' differs from that level, so Shift is added. With
    // no key at all, code is 0 and TypeKey reports the failure.
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    // The unshifted level of the key either is the character or Shift is needed.
    bool shifted = code != 0 && XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
    TypeKey(sym, shifted ? ShiftMask : 0);
  }
}

void ExampleTest::RequestMultipleWithNone(Atom selection) {
  Window requestor = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
  Atom pairs = XInternAtom(dpy_, "KIV_TEST_PAIRS", False);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits.
  long targets_and_properties[] = {static_cast<long>(XA_STRING), None};
  XChangeProperty(dpy_, requestor, pairs, XInternAtom(dpy_, "ATOM_PAIR", False), 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(targets_and_properties), 2);
  XConvertSelection(dpy_, selection, XInternAtom(dpy_, "MULTIPLE", False), pairs, requestor,
                    CurrentTime);
  // This only ensures that the server has the request; the owner's answer comes later. The
  // requestor window lives until the connection closes.
  XSync(dpy_, False);
}

std::unique_ptr<XImage, int (*)(XImage*)> ExampleTest::Grab(Window w) {
  XSync(dpy_, False);
  Rect r = Geometry(w);
  // The result may hold null, for a vanished window or a refused XGetImage, so callers must check
  // it before reading pixels.
  XImage* image =
      r.width > 0 ? XGetImage(dpy_, w, 0, 0, r.width, r.height, AllPlanes, ZPixmap) : nullptr;
  return {image, [](XImage* i) { return i ? XDestroyImage(i) : 0; }};
}

unsigned long ExampleTest::PixelAt(Window w, int x, int y) {
  XSync(dpy_, False);
  XImage* image = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    ADD_FAILURE() << "XGetImage failed at " << x << "," << y;
    // The failure value has all bits set; the recorded failure, not this value, tells the test
    // that something went wrong.
    return ~0UL;
  }
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

}  // namespace kivtest
