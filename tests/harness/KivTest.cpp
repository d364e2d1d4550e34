// SPDX-License-Identifier: MIT
#include "KivTest.h"

#include <X11/Composite.h>
#include <X11/IntrinsicP.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <kiv/Registry.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <poll.h>

namespace kivtest {
namespace {

// The Intrinsics' warning handlers get no client data, so captured messages go to one list shared
// by the whole process. XTest::SetUp empties it for each test.
std::vector<Message> g_warnings;

// The text as the Intrinsics' default handlers make it: without parameters
// as it stands, with them each %s filled in turn.
std::string FormatDefault(String text, String* params, Cardinal* num_params) {
  // Either pointer being null counts as no parameters, and the text then keeps any "%s" literally.
  const Cardinal n = params && num_params ? *num_params : 0;
  if (text == nullptr) return "";
  if (n == 0) return text;
  std::string out;
  Cardinal next = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // A missing or null parameter leaves nothing behind but still uses up its place: "%s and %s"
      // with the single parameter "a" gives "a and ".
      if (next < n && params[next]) out += params[next];
      ++next;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void CaptureWarningMsg(String name, String type, String klass, String text, String* params,
                       Cardinal* num_params) {
  Message m{name ? name : "", type ? type : "", klass ? klass : "",
            FormatDefault(text, params, num_params)};
  std::fprintf(stderr, "[warning %s/%s/%s] %s\n", m.name.c_str(), m.type.c_str(), m.klass.c_str(),
               m.text.c_str());
  // The move comes last because it may empty the strings printed above.
  g_warnings.push_back(std::move(m));
}

void CaptureWarning(String text) {
  std::fprintf(stderr, "[warning] %s\n", text ? text : "");
  g_warnings.push_back(Message{"", "", "", text ? text : ""});
}

// Xlib's default handler ends the process on an X error; returning from this one lets the client
// carry on.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int RegistryIndex(const char* label) {
  for (int i = 0; i < KivWidgetCount; ++i)
    if (std::strcmp(KivWidgetArray[i].label, label) == 0) return i;
  return -1;
}

// Counts matches instead of stopping at the first as RegistryIndex does, so a duplicate label
// fails as well as a missing one.
void ExpectRegistryRow(const char* label, WidgetClass* class_pointer) {
  SCOPED_TRACE(label);
  int found = 0;
  for (int i = 0; i < KivWidgetCount; ++i)
    if (std::strcmp(KivWidgetArray[i].label, label) == 0) {
      EXPECT_EQ(KivWidgetArray[i].widget_class_ptr, class_pointer);
      ++found;
    }
  EXPECT_EQ(found, 1);
}

void PrintTo(const Message& m, std::ostream* out) {
  *out << m.name << "/" << m.type << "/" << m.klass << ": \"" << m.text << "\"";
}

void PrintNamedError(String name, String type, String klass, String text, String* params,
                     Cardinal* num_params) {
  std::fprintf(stderr, "Error %s/%s/%s: %s\n", name ? name : "", type ? type : "",
               klass ? klass : "", FormatDefault(text, params, num_params).c_str());
  std::exit(1);
}

// Fields not set here stay zero from the value initialisation. The XtInherit values are markers
// that the Intrinsics replace with the superclass's procedures when the class is initialised. Only
// the pointer to the class name is stored, so the string must live as long as the class record.
CoreClassPart InheritingCorePart(WidgetClass superclass, const char* class_name,
                                 Cardinal widget_size) {
  CoreClassPart core{};
  core.superclass = superclass;
  core.class_name = const_cast<char*>(class_name);
  core.widget_size = widget_size;
  core.realize = XtInheritRealize;
  core.resize = XtInheritResize;
  core.expose = XtInheritExpose;
  core.set_values_almost = XtInheritSetValuesAlmost;
  core.version = XtVersion;
  core.query_geometry = XtInheritQueryGeometry;
  core.display_accelerator = XtInheritDisplayAccelerator;
  return core;
}

std::string TestDisplayName() {
  // CTest's resource allocation: "id:<display number>,slots:1".
  if (const char* allotted = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS")) {
    std::string s = allotted;
    auto id = s.find("id:");
    if (id != std::string::npos) {
      auto end = s.find(',', id);
      // For "id:3,slots:1", id is 0 and end is 4, so one character from offset 3 is taken and the
      // result is ":3". Without a comma the rest of the string is used; without "id:" control
      // falls through to DISPLAY.
      return ":" + s.substr(id + 3, end == std::string::npos ? end : end - id - 3);
    }
  }
  const char* d = std::getenv("DISPLAY");
  return d ? d : ":0";
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

void XTest::SetUp() {
  g_warnings.clear();
  std::string display = TestDisplayName();
  // XtOpenApplication takes no display argument and finds the server through this variable;
  // programs a test starts inherit it too.
  setenv("DISPLAY", display.c_str(), 1);

  std::vector<std::string> fallbacks = FallbackResources();
  std::vector<String> fallback_ptrs;
  // These pointers refer into the strings of `fallbacks`, which must therefore stay unchanged and
  // alive while the application opens.
  for (auto& f : fallbacks) fallback_ptrs.push_back(const_cast<char*>(f.c_str()));
  fallback_ptrs.push_back(nullptr);

  static char arg0[] = "kivtest";
  static char* argv[] = {arg0, nullptr};
  int argc = 1;
  // Null arguments install the default language procedure, which calls setlocale from the
  // environment as the display is opened. It has to precede XtOpenApplication, and fixtures that
  // want another locale must set LC_ALL before calling this SetUp.
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  top_ = XtOpenApplication(&app_, "KivTest", nullptr, 0, &argc, argv, fallback_ptrs.data(),
                           applicationShellWidgetClass, nullptr, 0);
  ASSERT_NE(top_, nullptr) << "cannot open display " << display;
  dpy_ = XtDisplay(top_);
  // Named and old-style warnings go through separate handlers, so both are installed to capture
  // either form.
  XtAppSetWarningMsgHandler(app_, CaptureWarningMsg);
  XtAppSetWarningHandler(app_, CaptureWarning);
  XtAppSetErrorMsgHandler(app_, PrintNamedError);
  ResetInputState();
  MovePointerAway();
}

// The server outlives each test, and so does its input state: a test whose
// focused window went before its shell leaves the focus at None (keys then
// reach nobody), a test that ended early leaves keys down.  Every test starts
// with the focus following the pointer and nothing held.
void XTest::ResetInputState() {
  XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
  char keys[32];
  // The server fills 32 bytes, one bit per keycode: code 38 is bit 6 of byte 4.
  XQueryKeymap(dpy_, keys);
  for (int code = 0; code < 256; ++code)
    if (keys[code / 8] & (1 << (code % 8)))
      XTestFakeKeyEvent(dpy_, static_cast<unsigned>(code), False, CurrentTime);
  XSync(dpy_, False);
}

void XTest::TearDown() {
  if (dpy_) {
    // Brings in errors from the test's own requests while the handler in force during the test
    // still receives them.
    XSync(dpy_, False);
    // Leave the server's input state clean for the next test on it.
    XSetErrorHandler(IgnoreXErrors);
    // Only buttons are let go here; keys left down are released by ResetInputState in the next
    // SetUp.
    for (int b = 1; b <= 5; ++b) XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
    XSync(dpy_, False);
  }
}

// The limit of 100 rounds keeps a widget that goes on producing events from hanging the test; the
// queue may then not be empty on return.
void XTest::ProcessPending() {
  // Round trips until neither the server nor the Intrinsics have anything left.
  for (int rounds = 0; rounds < 100; ++rounds) {
    XSync(dpy_, False);
    if (!XtAppPending(app_)) {
      // An empty queue is confirmed by a second round trip before the method returns.
      XSync(dpy_, False);
      if (!XtAppPending(app_)) return;
    }
    while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
  }
}

void XTest::RunIdle() {
  ProcessPending();
  // Work procedures run while the Intrinsics wait: a timer a millisecond
  // away makes them wait once.
  bool fired = false;
  // The flag travels as client data because only a lambda without captures converts to a C
  // callback. Its address stays valid, as the loop below ends only once the timer has fired.
  XtAppAddTimeOut(
      app_, 1, [](XtPointer fired, XtIntervalId*) { *static_cast<bool*>(fired) = true; }, &fired);
  while (!fired) XtAppProcessEvent(app_, XtIMTimer);
  ProcessPending();
}

// The condition is tested before the deadline, so it is checked at least once even with a timeout
// of zero.
bool XTest::WaitFor(const std::function<bool()>& pred, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Requests still in Xlib's output buffer would otherwise never reach the server, and the wait
    // below would be for answers nobody was asked for.
    XFlush(dpy_);
    if (XtAppPending(app_)) {
      // One event at a time, so that the condition is tested between events and later ones stay
      // queued once it holds.
      XtAppProcessEvent(app_, XtIMAll);
    } else {
      // Data from the server ends the wait early; the 10 ms bound lets timers and the deadline be
      // looked at again.
      pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&fd, 1, 10);
    }
  }
  return true;
}

void XTest::RealizeAndWait(Widget shell) {
  if (!shell) shell = top_;
  bool exposed = false;
  XtEventHandler on_expose = [](Widget, XtPointer flag, XEvent* e, Boolean*) {
    if (e->type == Expose || e->type == MapNotify) *static_cast<bool*>(flag) = true;
  };
  // Added before the shell is realized so that the first MapNotify or Expose is not missed; either
  // one sets the flag.
  XtAddEventHandler(shell, StructureNotifyMask | ExposureMask, False, on_expose, &exposed);
  XtRealizeWidget(shell);
  // Realizing maps a shell only if it is mapped when managed; this call covers the others.
  XtMapWidget(shell);
  bool ok = WaitFor([&] {
    XWindowAttributes a;
    return exposed && XGetWindowAttributes(dpy_, XtWindow(shell), &a) && a.map_state == IsViewable;
  });
  // Needed after a timeout too, since the handler holds the address of a local variable. The
  // procedure and data must match those it was added with.
  XtRemoveEventHandler(shell, StructureNotifyMask | ExposureMask, False, on_expose, &exposed);
  EXPECT_TRUE(ok) << "shell was not mapped";
  ProcessPending();
}

std::unique_ptr<XImage, int (*)(XImage*)> XTest::Grab(Widget w) {
  ProcessPending();
  XImage* img =
      XGetImage(dpy_, XtWindow(w), 0, 0, w->core.width, w->core.height, AllPlanes, ZPixmap);
  // XDestroyImage is a macro without an address to take, hence the lambda as deleter. The result
  // is null when the image could not be read.
  return {img, [](XImage* i) { return i ? XDestroyImage(i) : 0; }};
}

unsigned long XTest::PixelAt(Widget w, int x, int y) {
  ProcessPending();
  XImage* img = XGetImage(dpy_, XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) {
    ADD_FAILURE() << "XGetImage failed at " << x << "," << y;
    // The value alone could be mistaken for a pixel, so the failure is recorded above as well.
    return ~0UL;
  }
  unsigned long p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return p;
}

void XTest::SavePPM(Widget w, const std::string& path) {
  auto img = Grab(w);
  if (!img) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << img->width << " " << img->height << "\n255\n";
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      unsigned long p = XGetPixel(img.get(), x, y);
      // Takes red, green and blue from bits 16, 8 and 0 of the pixel: 0xff8000 becomes 255, 128,
      // 0.
      char rgb[3] = {char((p >> 16) & 0xff), char((p >> 8) & 0xff), char(p & 0xff)};
      out.write(rgb, 3);
    }
}

void XTest::MovePointer(Widget w, int x, int y) {
  Window child;
  int rx, ry;
  // XTEST motion takes root coordinates: with the window's origin at (100, 50) on the root, the
  // point (20, 20) becomes (120, 70).
  XTranslateCoordinates(dpy_, XtWindow(w), DefaultRootWindow(dpy_), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, CurrentTime);
  ProcessPending();
}

void XTest::MovePointerAway() {
  Screen* s = DefaultScreenOfDisplay(dpy_);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), WidthOfScreen(s) - 1, HeightOfScreen(s) - 1,
                       CurrentTime);
  XSync(dpy_, False);
}

void XTest::PressButton(int button) {
  XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
  ProcessPending();
}

void XTest::ReleaseButton(int button) {
  XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  ProcessPending();
}

// Each step drains the queue, so widgets have handled the crossing before the press and the press
// before the release.
void XTest::Click(Widget w, int x, int y, int button) {
  MovePointer(w, x, y);
  PressButton(button);
  ReleaseButton(button);
}

// Sends only the key's code, with no modifier implied; a shifted character needs Shift held, as
// TypeKey does with ShiftMask.
void XTest::PressKey(KeySym sym) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
  ProcessPending();
}

void XTest::ReleaseKey(KeySym sym) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
  ProcessPending();
}

// Modifiers go down before the key and up after it, so the key's events carry them in their state.
// Events are dispatched only once, after the whole sequence.
void XTest::TypeKey(KeySym sym, unsigned mods) {
  const std::pair<unsigned, KeySym> modifier_keys[] = {
      {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
  for (auto [mask, key] : modifier_keys)
    if (mods & mask) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), True, CurrentTime);
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
  for (auto [mask, key] : modifier_keys)
    if (mods & mask) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), False, CurrentTime);
  ProcessPending();
}

// Refers to the live list: later warnings appear in it and ClearMessages empties it.
const std::vector<Message>& XTest::Warnings() const { return g_warnings; }

// Compares the whole text with its parameters filled in, not a part of it.
bool XTest::HasWarning(const std::string& text) const {
  for (auto& m : g_warnings)
    if (m.text == text) return true;
  return false;
}

bool XTest::HasWarning(const Message& message) const {
  for (auto& m : g_warnings)
    if (m == message) return true;
  return false;
}

void XTest::ClearMessages() { g_warnings.clear(); }

void HolderTest::SetUp() {
  XTest::SetUp();
  // A failed ASSERT in the base SetUp returns only from that function, so this one has to check
  // for itself.
  if (top_ == nullptr) return;
  auto [width, height] = HolderSize();
  holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, width,
                                    XtNheight, height, nullptr);
  white_ = NamedPixel("white");
  black_ = NamedPixel("black");
  red_ = NamedPixel("red");
  green_ = NamedPixel("green");
  blue_ = NamedPixel("blue");
}

unsigned long XTest::NamedPixel(const char* color_name) {
  XColor exact, screen;
  Colormap cmap = DefaultColormapOfScreen(XtScreen(top_));
  if (!XAllocNamedColor(dpy_, cmap, color_name, &screen, &exact)) {
    ADD_FAILURE() << "cannot allocate " << color_name;
    return 0;
  }
  // The screen colour is the nearest the colormap can show, so its pixel is the one to compare
  // with PixelAt.
  return screen.pixel;
}

}  // namespace kivtest

// The death-test style is set after InitGoogleTest and so overrides one given on the command line.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Death-test children re-run the binary instead of sharing the parent's
  // X connection through fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
