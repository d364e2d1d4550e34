// SPDX-License-Identifier: MIT
// browse, the file browser, run as its user runs it: a process of its own on
// the test's X server, steered with XTEST clicks and drags, watched through
// its windows (their geometry, the title, pixels).  Every test makes its
// directory tree in a private temporary directory.
#include "ExampleDriver.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kivtest {
namespace {

// The windows of a browse window, told apart by their places: from top to
// bottom the message line, the browser (the List's Viewport left of the
// Panner over the Porthole) and the text.  Grips are the small squares.
struct BrowseWindows {
  Window top = 0, message = 0, files = 0, text = 0, panner = 0, porthole = 0;
};

class BrowseTest : public ExampleTest {
 protected:
  // Starts browse with `args` (and `environment`) and waits for its window,
  // titled `title`.  With a `runner`, that program starts browse:
  // runner_args, browse, args.
  void Start(const std::vector<std::string>& args, const std::string& title,
             const std::string& runner = "", const std::vector<std::string>& runner_args = {},
             const std::vector<std::string>& environment = {}) {
    std::vector<std::string> all = args;
    std::string path = ExampleProgram("browse");
    if (!runner.empty()) {
      all.insert(all.begin(), path);
      all.insert(all.begin(), runner_args.begin(), runner_args.end());
      path = runner;
    }
    process_ = std::make_unique<ExampleProcess>(path, all, environment);
    Window top = WaitForTopLevel("kiv-browse");
    ASSERT_NE(top, 0u) << process_->Output();
    ASSERT_TRUE(WaitFor([&] { return Name(top) == title; })) << Name(top);
    w_.top = top;
    std::vector<Window> panes = Panes(Children(top).at(0), false);
    ASSERT_EQ(panes.size(), 3u);
    w_.message = panes[0];
    w_.text = panes[2];
    std::vector<Window> browser = Panes(panes[1], true);
    ASSERT_EQ(browser.size(), 2u);
    w_.files = browser[0];
    std::vector<Window> hierarchy = Panes(browser[1], false);
    ASSERT_EQ(hierarchy.size(), 2u);
    w_.panner = hierarchy[0];
    w_.porthole = hierarchy[1];
  }

  // Starts browse where permissions apply: as root, where they do not,
  // browse runs as the user "nobody" (uid 65534) through setpriv.
  void StartUnprivileged(const std::vector<std::string>& args, const std::string& title) {
    if (geteuid() != 0) return Start(args, title);
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root without setpriv";
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    Start(args, title, "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups"});
  }

  // The children of a window that are not grips, left to right or top to
  // bottom.
  std::vector<Window> Panes(Window parent, bool horizontal) {
    std::vector<Window> panes;
    for (Window child : Children(parent)) {
      Rect r = Geometry(child);
      if (Viewable(child) && (r.width > 16 || r.height > 16)) panes.push_back(child);
    }
    return InOrder(panes, horizontal);
  }

  // The List is the pane itself; its children are its scrollbars.
  Window Clip() { return w_.files; }
  Window List() { return w_.files; }
  Window Bar(bool vertical) {
    for (Window child : Children(w_.files)) {
      Rect r = Geometry(child);
      if (Viewable(child) && (r.height > r.width) == vertical) return child;
    }
    return 0;
  }
  // Where the List's rows start: right of its vertical bar.
  int RowsLeft() {
    Window bar = Bar(true);
    return bar ? Geometry(bar).x + Geometry(bar).width - Geometry(List()).x + 1 : 0;
  }
  // The Tree: the Porthole's child (the newest, while an old one goes).
  Window Tree() {
    std::vector<Window> trees = Children(w_.porthole);
    return trees.empty() ? 0 : trees.back();
  }
  // The Tree's nodes: the path from the root to the current directory in a
  // row (a node for "/" and one for each of the `depth` names after it),
  // the subdirectories in a column right of it.
  struct Nodes {
    std::vector<Window> path, subdirectories;
  };
  Nodes TreeNodes(const std::string& dir) {
    std::vector<std::pair<Rect, Window>> nodes;
    for (Window node : Children(Tree()))
      if (Viewable(node) && Geometry(node).width > 1) nodes.push_back({Geometry(node), node});
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
      return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    });
    Nodes result;
    size_t depth = std::count(dir.begin(), dir.end(), '/') + 1;
    for (size_t i = 0; i < nodes.size(); ++i)
      (i < depth ? result.path : result.subdirectories).push_back(nodes[i].second);
    return result;
  }

  // The List shows its items in rows of the "fixed" font and 2 pixels of
  // row spacing, below a margin of 2 pixels.
  int RowHeight() {
    if (row_height_ == 0) {
      XFontStruct* font = XLoadQueryFont(dpy_, "fixed");
      if (!font) return 15;
      row_height_ = font->ascent + font->descent + 2;
      XFreeFont(dpy_, font);
    }
    return row_height_;
  }
  // The rows of the List's first column that show anything.
  int RowsShown() {
    Window list = List(), clip = Clip();
    if (!list || !clip) return -1;
    auto image = Grab(clip);
    if (!image) return -1;
    Rect at = Geometry(list), in = Geometry(clip);
    const int left = RowsLeft();
    // The List's top margin, which nothing is drawn on.
    unsigned long background = XGetPixel(image.get(), at.x - in.x + left + 1, at.y - in.y + 1);
    int rows = 0;
    for (int row = 0;; ++row) {
      int top = at.y - in.y + 2 + row * RowHeight();
      if (top + RowHeight() > image->height) break;
      bool ink = false;
      for (int y = top; y < top + RowHeight() && !ink; ++y)
        for (int x = left; x < std::min(image->width, left + 100) && !ink; ++x)
          ink = XGetPixel(image.get(), x, y) != background;
      if (!ink) break;
      ++rows;
    }
    return rows;
  }
  bool ListHolds(int count) { return RowsShown() == count; }
  void PickItem(int index) {
    Rect list = Geometry(List());
    Click(list.x + RowsLeft() + 12, list.y + 2 + index * RowHeight() + RowHeight() / 2);
  }

  // Pixels of the window that differ from its top left one (its
  // background): the ink of whatever it shows.  The right edge is left
  // out, where the Paned's grip overlaps the pane below it.
  int Ink(Window w) {
    auto image = Grab(w);
    if (!image) return -1;
    unsigned long background = XGetPixel(image.get(), 0, 0);
    int ink = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width - 24; ++x) ink += XGetPixel(image.get(), x, y) != background;
    return ink;
  }
  std::vector<unsigned long> Pixels(Window w) {
    auto image = Grab(w);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image.get(), x, y));
    return pixels;
  }

  ScratchDirectory dir_;
  std::unique_ptr<ExampleProcess> process_;
  int row_height_ = 0;
  BrowseWindows w_;
};

// The entries of a directory as the List orders them: the parent first,
// then by their bytes.
TEST_F(BrowseTest, OpensTheDirectoryGivenAndPicksFilesAndDirectories) {
  dir_.File("notes.txt", "The quick brown fox\njumps over the lazy dog.\n");
  dir_.Directory("sub");
  dir_.File("sub/a", "a\n");
  dir_.File("sub/b", "b\n");
  dir_.File("sub/c", "c\n");
  // "..", "notes.txt", "sub/"
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(3); }));
  EXPECT_EQ(Ink(w_.text), 0) << "nothing is shown before a file is picked";

  PickItem(1);
  EXPECT_TRUE(WaitFor([&] { return Ink(w_.text) > 100; })) << "the file's text is drawn";

  PickItem(2);  // sub/: "..", "a", "b", "c"
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("sub"); })) << Name(w_.top);
  EXPECT_TRUE(WaitFor([&] { return ListHolds(4); }));
  // The Tree follows: the path ends at the new directory, which has no
  // subdirectories.
  EXPECT_TRUE(WaitFor([&] { return TreeNodes(dir_.Path("sub")).subdirectories.empty(); }));

  PickItem(0);  // back up
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.path() && ListHolds(3); }));
  EXPECT_TRUE(process_->Running());
}

// In a UTF-8 locale names are shown whole: the title is the directory's
// name, in Latin-1 in WM_NAME and in UTF-8 in _NET_WM_NAME, and the font set
// of the app-defaults has what the names need.
TEST_F(BrowseTest, Utf8NamesInAUtf8Locale) {
  dir_.Directory("r\u00e9pertoire");
  dir_.File("r\u00e9pertoire/\u65e5\u672c.txt", "\u65e5\u672c\u8a9e\n");
  const std::string dir = dir_.Path("r\u00e9pertoire");
  std::string latin1 = dir;
  latin1.replace(latin1.find("\u00e9"), 2, "\xe9");
  ASSERT_NO_FATAL_FAILURE(Start({dir}, latin1, "", {}, {"LC_ALL=en_US.UTF-8"}));
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False), type;
  int format;
  unsigned long count, after;
  unsigned char* name = nullptr;
  ASSERT_EQ(XGetWindowProperty(dpy_, w_.top, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 1024,
                               False, utf8, &type, &format, &count, &after, &name),
            Success);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), count), dir);
  XFree(name);
  EXPECT_EQ(process_->Output(), "") << "no warning of missing fonts";
}

// A MULTIPLE request naming None as a property would make the answer fail
// with an X error: the library refuses it, and browsing goes on.
TEST_F(BrowseTest, AnotherClientsHostileRequestIsRefusedAndBrowsingGoesOn) {
  dir_.File("notes.txt", "Text to select\n");
  dir_.Directory("sub");
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(3); }));
  PickItem(1);
  ASSERT_TRUE(WaitFor([&] { return Ink(w_.text) > 100; }));
  // Text of the file selected with the pointer: browse owns PRIMARY.
  Rect text = Geometry(w_.text);
  Drag(text.x + 4, text.y + 8, text.x + 60, text.y + 8);
  ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, XA_PRIMARY) != None; }));

  RequestMultipleWithNone(XA_PRIMARY);
  PickItem(2);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("sub"); })) << Name(w_.top);
  ASSERT_TRUE(process_->Running()) << process_->Output();
  EXPECT_EQ(process_->Output().find("X error"), std::string::npos) << process_->Output();
}

// Another client destroys the window of the file's text: the program's next
// drawing there fails, is reported, and browsing goes on.
TEST_F(BrowseTest, AProtocolErrorIsReportedAndBrowsingGoesOn) {
  dir_.File("notes.txt", "Text to show\n");
  dir_.Directory("sub");
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(3); }));
  XDestroyWindow(dpy_, w_.text);
  XSync(dpy_, False);
  PickItem(1);  // the file's text is drawn into the gone window
  EXPECT_TRUE(WaitFor([&] { return process_->Output().find("X error") != std::string::npos; }))
      << process_->Output();
  PickItem(2);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("sub"); })) << Name(w_.top);
  EXPECT_TRUE(process_->Running()) << process_->Output();
}

TEST_F(BrowseTest, ATreeNodeOpensItsDirectory) {
  for (const char* name : {"alpha", "beta", "gamma"}) dir_.Directory(name);
  dir_.File("beta/inside", "x\n");
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  Nodes nodes;
  ASSERT_TRUE(WaitFor([&] {
    nodes = TreeNodes(dir_.path());
    return nodes.subdirectories.size() == 3;
  }));
  std::vector<unsigned long> panner = Pixels(w_.panner);
  Click(Geometry(nodes.subdirectories[1]));
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("beta"); })) << Name(w_.top);
  // The Panner follows the Porthole's report of the new Tree.
  EXPECT_TRUE(WaitFor([&] { return Pixels(w_.panner) != panner; }));
  EXPECT_TRUE(WaitFor([&] { return ListHolds(2); }));  // "..", "inside"
  // The path now ends at beta, which has no subdirectories.
  size_t path = nodes.path.size();
  EXPECT_TRUE(WaitFor([&] {
    nodes = TreeNodes(dir_.Path("beta"));
    return nodes.path.size() == path + 1 && nodes.subdirectories.empty();
  }));
}

TEST_F(BrowseTest, DraggingThePannerKnobPansTheTree) {
  // Enough subdirectories for a Tree far taller than the Porthole.
  for (int i = 0; i < 60; ++i) dir_.Directory("d" + std::to_string(100 + i));
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  Rect view = Geometry(w_.porthole);
  ASSERT_TRUE(WaitFor([&] { return Geometry(Tree()).height > 3 * view.height; }));
  Rect before = Geometry(Tree());
  Rect panner = Geometry(w_.panner);

  // The knob follows the pointer from wherever the drag starts.
  Drag(panner.CenterX(), panner.CenterY(), panner.CenterX(), panner.CenterY() + 20);
  EXPECT_TRUE(WaitFor([&] { return Geometry(Tree()).y < before.y; }))
      << "the Tree moves up as the knob moves down";
  Rect after = Geometry(Tree());
  EXPECT_EQ(after.x, before.x);
  EXPECT_GE(after.y + after.height, view.y + view.height) << "the Tree still covers the view";

  // Far up: the Tree's top meets the Porthole's.
  Drag(panner.CenterX(), panner.CenterY(), panner.CenterX(), panner.y - 200);
  EXPECT_TRUE(WaitFor([&] { return Geometry(Tree()).y == view.y; }));
}

TEST_F(BrowseTest, NamesWithOddBytesLongNamesAndSymbolicLinks) {
  const std::string odd = "odd\001\n\377name";
  const std::string long_name(NAME_MAX, 'x');
  dir_.File(odd, "odd contents\n");
  dir_.Directory(long_name);
  ASSERT_EQ(symlink("loop", dir_.Path("loop").c_str()), 0);
  ASSERT_EQ(symlink(".", dir_.Path("self").c_str()), 0);
  // "..", "loop", "odd...", "self/", "xxx.../"
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(5); }));

  PickItem(2);
  EXPECT_TRUE(WaitFor([&] { return Ink(w_.text) > 100; })) << "the file with odd bytes is shown";
  std::vector<unsigned long> message = Pixels(w_.message);
  PickItem(1);  // a link to itself: a message, the text is cleared
  EXPECT_TRUE(WaitFor([&] { return Pixels(w_.message) != message && Ink(w_.text) == 0; }));
  message = Pixels(w_.message);
  PickItem(3);  // a link to the directory itself opens it, by its real name
  EXPECT_TRUE(WaitFor([&] { return Pixels(w_.message) != message; }));
  EXPECT_EQ(Name(w_.top), dir_.path());
  EXPECT_TRUE(WaitFor([&] { return ListHolds(5); }));
  PickItem(4);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path(long_name); })) << Name(w_.top);
  EXPECT_TRUE(WaitFor([&] { return ListHolds(1); }));
}

// What cannot be shown leaves a message and an empty text, and the browser
// goes on: the next file is shown.
TEST_F(BrowseTest, FilesThatCannotBeShownLeaveAMessage) {
  dir_.File("a-text", "some text to show\n");
  ASSERT_EQ(mkfifo(dir_.Path("b-fifo").c_str(), 0644), 0);
  int fd = open(dir_.Path("c-huge").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // 5 GiB, without taking the space
  close(fd);
  dir_.File("d-small", "twenty bytes of text");  // over -xrm's "maxFileSize"
  ASSERT_NO_FATAL_FAILURE(Start({"-xrm", "*maxFileSize: 19", dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(5); }));
  for (int refused : {2, 3, 4}) {
    SCOPED_TRACE(refused);
    PickItem(1);
    ASSERT_TRUE(WaitFor([&] { return Ink(w_.text) > 100; }));
    std::vector<unsigned long> message = Pixels(w_.message);
    PickItem(refused);
    EXPECT_TRUE(WaitFor([&] { return Pixels(w_.message) != message && Ink(w_.text) == 0; }));
  }
  EXPECT_TRUE(process_->Running());
}

// An unreadable directory leaves the listing and the current directory as
// they were, and an unreadable file the text empty; the message line says
// why.
TEST_F(BrowseTest, AnUnreadableDirectoryOrFileLeavesAMessage) {
  dir_.Directory("closed", 0);
  dir_.Directory("open");
  dir_.File("secret", "not for everyone\n");
  ASSERT_EQ(chmod(dir_.Path("secret").c_str(), 0), 0);
  ASSERT_NO_FATAL_FAILURE(StartUnprivileged({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(4); }));  // "..", "closed/", "open/", "secret"
  std::vector<unsigned long> message = Pixels(w_.message);

  PickItem(1);
  EXPECT_TRUE(WaitFor([&] { return Pixels(w_.message) != message; }));
  EXPECT_EQ(Name(w_.top), dir_.path());
  EXPECT_TRUE(ListHolds(4)) << "the previous listing stays";

  message = Pixels(w_.message);
  PickItem(3);
  EXPECT_TRUE(WaitFor([&] { return Pixels(w_.message) != message; }));
  EXPECT_EQ(Ink(w_.text), 0);

  PickItem(2);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("open"); })) << Name(w_.top);
  EXPECT_TRUE(WaitFor([&] { return ListHolds(1); }));
}

// Started in an unreadable directory, the List offers the way up.
TEST_F(BrowseTest, StartsInAnUnreadableDirectoryWithTheWayUp) {
  dir_.Directory("closed", 0);
  ASSERT_NO_FATAL_FAILURE(StartUnprivileged({dir_.Path("closed")}, dir_.Path("closed")));
  ASSERT_TRUE(WaitFor([&] { return ListHolds(1); }));
  PickItem(0);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.path(); }));
}

// Two hundred thousand entries, every one of them in the List, which
// scrolls itself: End and Return pick the last, and the Tree stays bounded.
TEST_F(BrowseTest, TwoHundredThousandEntries) {
  constexpr int kFiles = 200000, kDirectories = 300;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%06d", i);
    int fd = open((dir_.path() + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  for (int i = 0; i < kDirectories; ++i) dir_.Directory("d" + std::to_string(1000 + i));
  dir_.Directory("zz-last");  // sorted after every other entry
  ASSERT_NO_FATAL_FAILURE(Start({dir_.path()}, dir_.path()));
  ASSERT_TRUE(WaitFor([&] { return RowsShown() > 10; }, 60000));
  // At most "treeLimit" (200) subdirectories and one node saying how many
  // more there are.
  EXPECT_EQ(TreeNodes(dir_.path()).subdirectories.size(), 201u);

  Window vertical = Bar(true);
  ASSERT_NE(vertical, 0u);
  // Button 2 in the middle of the bar: the middle of the listing is drawn.
  const std::vector<unsigned long> top = Pixels(List());
  Click(Geometry(vertical), 2);
  EXPECT_TRUE(WaitFor([&] { return Pixels(List()) != top && RowsShown() > 10; }, 30000));

  Rect list = Geometry(List());
  MoveTo(list.CenterX(), list.CenterY());
  TypeKey(XK_End);
  TypeKey(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return Name(w_.top) == dir_.Path("zz-last"); }, 30000)) << Name(w_.top);
  EXPECT_TRUE(process_->Running());
}

// What browse cannot start with ends it with a status and a line saying why.
TEST_F(BrowseTest, WrongArgumentsEndItWithAStatus) {
  dir_.File("plain", "");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string output;
  } cases[] = {
      {{"one", "two"}, 2, "usage: kiv-browse [toolkit options] [DIRECTORY]\n"},
      {{dir_.Path("missing")},
       1,
       "kiv-browse: " + dir_.Path("missing") + ": No such file or directory\n"},
      {{dir_.Path("plain")}, 1, "kiv-browse: " + dir_.Path("plain") + ": not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ExampleProcess browse(ExampleProgram("browse"), c.args);
    EXPECT_EQ(browse.WaitForExit(), c.status);
    EXPECT_EQ(browse.Output(), c.output);
  }
}

}  // namespace
}  // namespace kivtest
