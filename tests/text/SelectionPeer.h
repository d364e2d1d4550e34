// SPDX-License-Identifier: MIT
// Helpers of the selection tests: another X client run as a child process
// (xsel, xclip) while this process keeps answering its selection requests,
// and a raw requestor on a connection of its own.
#pragma once

#include "KivTest.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kivtest {

struct PeerResult {
  int status = -1;
  std::string out;
};

// Runs argv (in a UTF-8 locale) with DISPLAY set to the test's display, dispatching the
// application's events until the child exits; returns its exit status and
// standard output.
inline PeerResult RunPeer(XtAppContext app, std::vector<std::string> argv,
                          const std::string& input = "") {
  int out_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(in_pipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(in_pipe[0], 0);
    close(out_pipe[0]);
    close(in_pipe[1]);
    setenv("DISPLAY", TestDisplayName().c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);  // peers that follow the locale ask for UTF-8
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(in_pipe[0]);
  if (!input.empty() && write(in_pipe[1], input.data(), input.size()) < 0) {
  }
  close(in_pipe[1]);
  PeerResult result;
  char buffer[65536];
  for (;;) {
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    pollfd fd{out_pipe[0], POLLIN, 0};
    if (poll(&fd, 1, 5) > 0) {
      ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.out.append(buffer, static_cast<size_t>(n));
    }
  }
  close(out_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0)
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Starts argv in the background with `input` on its standard input and its
// output discarded; the caller ends it by its id.
inline pid_t StartPeer(std::vector<std::string> argv, const std::string& input) {
  int in_pipe[2];
  if (pipe(in_pipe) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    close(in_pipe[1]);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    setenv("DISPLAY", TestDisplayName().c_str(), 1);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in_pipe[0]);
  if (write(in_pipe[1], input.data(), input.size()) < 0) {
  }
  close(in_pipe[1]);
  return pid;
}

// A requestor on its own connection: asks the owner of `selection` for
// `target` and returns the reply's type (None when refused) and data.
class Requestor {
 public:
  explicit Requestor(XtAppContext app) : app_(app) {
    dpy_ = XOpenDisplay(TestDisplayName().c_str());
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, window_, PropertyChangeMask);
  }
  ~Requestor() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Display* display() const { return dpy_; }
  Atom AtomOf(const char* name) { return XInternAtom(dpy_, name, False); }

  struct Reply {
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> data;  // format 32 items are longs
    unsigned long items = 0;
  };

  // Sends the request; the reply is read by Wait.
  void Ask(const char* selection, const char* target) {
    XConvertSelection(dpy_, AtomOf(selection), AtomOf(target), AtomOf("KIV_REPLY"), window_,
                      CurrentTime);
    XFlush(dpy_);
  }
  // Dispatches the application's events until the SelectionNotify arrives.
  bool WaitNotify(XSelectionEvent* notify) {
    for (int i = 0; i < 4000; ++i) {
      while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
      XEvent e;
      if (XCheckTypedWindowEvent(dpy_, window_, SelectionNotify, &e)) {
        *notify = e.xselection;
        return true;
      }
      usleep(1000);
    }
    return false;
  }
  Reply Convert(const char* selection, const char* target) {
    Ask(selection, target);
    Reply reply;
    XSelectionEvent notify;
    if (!WaitNotify(&notify) || notify.property == None) return reply;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy_, window_, notify.property, 0, 1 << 24, True, AnyPropertyType, &type,
                       &format, &items, &after, &data);
    reply.type = type;
    reply.format = format;
    reply.items = items;
    size_t bytes = format == 32 ? items * sizeof(long) : items * (format / 8);
    if (data) reply.data.assign(data, data + bytes);
    XFree(data);
    return reply;
  }

 private:
  XtAppContext app_;
  Display* dpy_ = nullptr;
  Window window_ = 0;
};

// An owner on a connection of its own that answers every request wrongly.
class BrokenOwner {
 public:
  enum Mode { kWrongFormat, kWrongType, kNoProperty, kShortIncr, kStalledIncr };
  explicit BrokenOwner(Mode mode, const char* selection = "KIV_BROKEN") : mode_(mode) {
    dpy_ = XOpenDisplay(TestDisplayName().c_str());
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(dpy_, selection, False);
    incr_ = XInternAtom(dpy_, "INCR", False);
    XSetSelectionOwner(dpy_, selection_, window_, CurrentTime);
    XSync(dpy_, False);
  }
  ~BrokenOwner() { XCloseDisplay(dpy_); }
  int requests() const { return requests_; }

  void Serve() {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == SelectionRequest) Answer(e.xselectionrequest);
      if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete &&
          e.xproperty.window == incr_window_ && e.xproperty.atom == incr_property_)
        NextChunk();
    }
  }

 private:
  void Answer(const XSelectionRequestEvent& r) {
    ++requests_;
    const long junk[] = {1, 2, 3};
    switch (mode_) {
      case kWrongFormat:
        XChangeProperty(dpy_, r.requestor, r.property, XA_STRING, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(junk), 3);
        break;
      case kWrongType:
        XChangeProperty(dpy_, r.requestor, r.property, XA_INTEGER, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>("garbage"), 7);
        break;
      case kNoProperty: break;
      case kShortIncr:
      case kStalledIncr: {
        const long size = 100000;  // more than will ever come
        XSelectInput(dpy_, r.requestor, PropertyChangeMask);
        XChangeProperty(dpy_, r.requestor, r.property, incr_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        incr_window_ = r.requestor;
        incr_property_ = r.property;
        chunks_ = 0;
        break;
      }
    }
    XEvent notify{};
    notify.xselection = {SelectionNotify, 0,        True,       dpy_,  r.requestor,
                         r.selection,     r.target, r.property, r.time};
    XSendEvent(dpy_, r.requestor, False, 0, &notify);
    XFlush(dpy_);
  }
  void NextChunk() {
    ++chunks_;
    if (chunks_ == 1) {
      XChangeProperty(dpy_, incr_window_, incr_property_, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>("short"), 5);
    } else if (chunks_ == 2 && mode_ == kShortIncr) {
      XChangeProperty(dpy_, incr_window_, incr_property_, XA_STRING, 8, PropModeReplace, nullptr,
                      0);
    }  // a stalled transfer sends nothing more
    XFlush(dpy_);
  }

  Mode mode_;
  Display* dpy_;
  Window window_;
  Atom selection_, incr_;
  Window incr_window_ = None;
  Atom incr_property_ = None;
  int chunks_ = 0;
  int requests_ = 0;
};

}  // namespace kivtest
