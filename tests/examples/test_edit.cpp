// SPDX-License-Identifier: MIT
// The edit example used as its user uses it: started on a file, driven with
// the pointer and the keyboard through XTEST, and judged by what the server
// shows (windows, their geometry) and by the bytes of the files it writes.
#include "ExampleDriver.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kivtest {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The resource file of the program, as installed.
fs::path AppDefaults() { return fs::path(__FILE__).parent_path() / "../../examples/edit/Edit.ad"; }

// The main window's parts, found by their places: the Paned holds the menu
// bar, the text and the message line from top to bottom; the menu bar holds
// File, Edit and Wrap from left to right.
struct Editor {
  Window top = 0, text = 0, message = 0;
  Rect file, edit, wrap;
};

class EditTest : public ExampleTest {
 protected:
  // Starts edit on the file and waits for its window (of that instance
  // name, given with -name).
  std::unique_ptr<ExampleProcess> Start(const std::vector<std::string>& args,
                                        const std::vector<std::string>& environment = {},
                                        const std::string& instance = "kiv-edit") {
    auto process = std::make_unique<ExampleProcess>(ExampleProgram("edit"), args, environment);
    Window top = WaitForTopLevel(instance);
    EXPECT_NE(top, 0u) << "no window; the program said: " << process->Output();
    if (top) Find(top);
    return process;
  }

  void Find(Window top) {
    ed_ = Editor{};
    ed_.top = top;
    std::vector<Window> children = Children(top);
    ASSERT_EQ(children.size(), 1u);
    std::vector<Window> panes = InOrder(Children(children[0]), false);
    ASSERT_EQ(panes.size(), 3u);
    ed_.text = panes[1];
    ed_.message = panes[2];
    std::vector<Window> buttons = InOrder(Children(panes[0]), true);
    ASSERT_EQ(buttons.size(), 3u);
    ed_.file = Geometry(buttons[0]);
    ed_.edit = Geometry(buttons[1]);
    ed_.wrap = Geometry(buttons[2]);
  }

  // Keys to the text, as to a focused window with the pointer over the text.
  void FocusText() {
    Rect text = Geometry(ed_.text);
    MoveTo(text.x + 5, text.CenterY());  // (popups the keys open centre there)
    Focus(ed_.top);
  }

  // Opens the menu of the button with a press and drags to its entry of
  // that row (entries are windowless rows of equal height), releasing there.
  void ChooseFromMenu(const Rect& button, int row, int rows) {
    std::vector<Window> before = OverrideWindows();
    MoveTo(button.CenterX(), button.CenterY());
    Press();
    Window menu = WaitForNewOverride(before);
    ASSERT_NE(menu, 0u) << "no menu popped up";
    Rect r = Geometry(menu);
    int y = r.y + r.height * (2 * row + 1) / (2 * rows);
    for (int step = 1; step <= 4; ++step)
      MoveTo(button.CenterX() + (r.CenterX() - button.CenterX()) * step / 4,
             button.CenterY() + (y - button.CenterY()) * step / 4);
    Release();
    ASSERT_TRUE(WaitFor([&] { return !Viewable(menu); })) << "the menu stayed up";
  }
  enum FileEntry { kSave, kSaveAs, kInsertFile, kQuit, kFileEntries };
  enum EditEntry { kUndo, kRedo, kCut, kCopy, kPaste, kSearch, kEditEntries };
  void File(FileEntry entry) { ChooseFromMenu(ed_.file, entry, kFileEntries); }
  void Edit(EditEntry entry) { ChooseFromMenu(ed_.edit, entry, kEditEntries); }

  // A popup of the program: a new viewable top-level window.
  Window WaitForPopup(const std::vector<Window>& before) {
    Window popup = 0;
    WaitFor([&] {
      for (Window w : Children(root_))
        if (w != ed_.top && Viewable(w) && !Override(w) &&
            std::find(before.begin(), before.end(), w) == before.end())
          popup = w;
      return popup != 0;
    });
    return popup;
  }
  // Runs `open` and waits for the popup it shows.
  Window OpenPopup(const std::function<void()>& open) {
    std::vector<Window> before = Shown();
    open();
    return WaitForPopup(before);
  }
  std::vector<Window> Shown() {
    std::vector<Window> shown;
    for (Window w : Children(root_))
      if (Viewable(w)) shown.push_back(w);
    return shown;
  }
  bool Override(Window w) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy_, w, &attributes) && attributes.override_redirect;
  }

  // The row of buttons at the bottom of a popup (a Form or Dialog filling
  // the shell), from left to right.
  std::vector<Rect> Buttons(Window popup) {
    std::vector<Window> children = Children(popup);
    if (children.size() != 1) return {};
    std::vector<Rect> all;
    for (Window w : Children(children[0])) all.push_back(Geometry(w));
    int bottom = 0;
    for (const Rect& r : all) bottom = std::max(bottom, r.y);
    std::vector<Rect> row;
    for (const Rect& r : all)
      if (r.y == bottom) row.push_back(r);
    std::sort(row.begin(), row.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    return row;
  }

  // Keys to a popup, with the pointer inside it.
  void FocusPopup(Window popup) {
    Rect r = Geometry(popup);
    MoveTo(r.x + 2, r.y + 2);
    Focus(popup);
  }

  // What a window manager sends for its close button.
  void SendDeleteWindow(Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &event);
    XSync(dpy_, False);
  }

  void SaveAsThroughTheDialog(const fs::path& name) {
    Window dialog = OpenPopup([&] { File(kSaveAs); });
    ASSERT_NE(dialog, 0u);
    FocusPopup(dialog);
    ClearLine();
    TypeText(name.string() + "\n");
    ASSERT_TRUE(WaitFor([&] { return !Viewable(dialog); }));
  }

  bool FileIs(const fs::path& path, const std::string& bytes) {
    return WaitFor([&] { return fs::exists(path) && ReadFile(path) == bytes; });
  }

  // The window's pixels, to see that it changed.
  std::string Pixels(Window w) {
    auto image = Grab(w);
    if (!image) return {};
    return std::string(image->data, static_cast<size_t>(image->bytes_per_line) * image->height);
  }
  bool MessageChangedFrom(const std::string& before) {
    return WaitFor([&] { return Pixels(ed_.message) != before; });
  }

  // The text's scrollbars are its child windows; the horizontal one spans
  // its width at the bottom.
  bool HasHorizontalBar() {
    Rect text = Geometry(ed_.text);
    for (Window w : Children(ed_.text)) {
      Rect r = Geometry(w);
      if (Viewable(w) && r.width > text.width / 2 && r.y > text.y + text.height / 2) return true;
    }
    return false;
  }

  void TypeInText(std::string_view keys) {
    FocusText();
    TypeText(keys);
  }
  void SaveWithKeys() {
    FocusText();
    TypeKey(XK_s, ControlMask);
  }
  // Empties the one-line field that has the keys.
  void ClearLine() {
    TypeKey(XK_a, ControlMask);
    TypeKey(XK_k, ControlMask);
  }

  // Opens the insert-file popup with Meta-I and cancels it: once it shows,
  // the program has handled and drawn all that came before (it handles
  // events in order).  The pointer is in the text's far corner, away from
  // popups the keys opened before.
  void SyncWithTheProgram() {
    Window popup = OpenPopup([&] {
      Rect text = Geometry(ed_.text);
      MoveTo(text.x + text.width - 20, text.y + text.height - 20);
      Focus(ed_.top);
      TypeKey(XK_i, Mod1Mask);
    });
    ASSERT_NE(popup, 0u);
    std::vector<Rect> buttons = Buttons(popup);  // Insert File, Cancel
    ASSERT_EQ(buttons.size(), 2u);
    Click(buttons[1]);
    ASSERT_TRUE(WaitFor([&] { return !Viewable(popup); }));
  }

  bool Says(ExampleProcess& process, const std::string& text) {
    return WaitFor([&] {
             return process.Output().find(text) != std::string::npos || !process.Running();
           }) &&
           process.Output().find(text) != std::string::npos;
  }

  ScratchDirectory scratch_;
  fs::path dir_ = scratch_.path();
  Editor ed_;
};

TEST_F(EditTest, TypesUndoesSavesThroughTheMenusAndQuitsWithoutAsking) {
  fs::path file = dir_ / "notes.txt";
  WriteFile(file, "second line\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  EXPECT_EQ(Name(ed_.top), file.string());

  FocusText();
  TypeText("first line\n");
  File(kSave);
  EXPECT_TRUE(FileIs(file, "first line\nsecond line\n")) << ReadFile(file);

  // Undo from the Edit menu takes the last edit back (one made elsewhere
  // than the typing before, which is a step of its own).
  FocusText();
  TypeKey(XK_End);
  TypeText("z");
  Edit(kUndo);
  fs::path copy = dir_ / "copy.txt";
  SaveAsThroughTheDialog(copy);
  EXPECT_TRUE(FileIs(copy, "first line\nsecond line\n")) << ReadFile(copy);

  File(kQuit);
  EXPECT_EQ(edit->WaitForExit(), 0);
  EXPECT_EQ(edit->Output(), "");
}

// Undoing back to the text as it was saved leaves nothing to save: Quit
// asks nothing.
TEST_F(EditTest, TextUndoneToItsSavedStateQuitsWithoutAsking) {
  fs::path file = dir_ / "notes.txt";
  WriteFile(file, "kept\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  TypeInText("gone ");
  Edit(kUndo);
  File(kQuit);
  EXPECT_EQ(edit->WaitForExit(), 0);
  EXPECT_TRUE(FileIs(file, "kept\n")) << ReadFile(file);
}

// The modern keys of the app-defaults, and Cut, Copy and Paste of the Edit
// menu through the CLIPBOARD, which other clients read.
TEST_F(EditTest, ModernKeysAndTheClipboardFromTheEditMenu) {
  fs::path file = dir_ / "words.txt";
  WriteFile(file, "one two\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  FocusText();
  TypeKey(XK_Right, ShiftMask | ControlMask);  // selects "one"
  Edit(kCopy);
  auto clipboard = [] {
    const std::string command =
        "DISPLAY=" + kivtest::TestDisplayName() + " xclip -o -selection clipboard";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  };
  EXPECT_EQ(clipboard(), "one");
  FocusText();
  TypeKey(XK_End, ControlMask);
  Edit(kPaste);
  FocusText();
  TypeKey(XK_Home);
  TypeKey(XK_Right, ShiftMask);
  TypeKey(XK_Right, ShiftMask);
  Edit(kCut);  // "on" of the pasted word
  EXPECT_EQ(clipboard(), "on");
  TypeKey(XK_z, ControlMask);  // the cut undone
  TypeKey(XK_y, ControlMask);  // and done again
  SaveWithKeys();
  EXPECT_TRUE(FileIs(file, "one two\ne")) << ReadFile(file);
  FocusText();
  TypeKey(XK_q, ControlMask);
  EXPECT_EQ(edit->WaitForExit(), 0);
}

// The message line leads with the line and column, which follow the
// insertion point, and shows a mark while Insert has the text overwrite.
TEST_F(EditTest, TheMessageLineFollowsTheInsertionPointAndOverwriting) {
  fs::path file = dir_ / "marks.txt";
  WriteFile(file, "abc\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  FocusText();
  const std::string at_start = Pixels(ed_.message);
  TypeKey(XK_Right);
  ASSERT_TRUE(MessageChangedFrom(at_start));
  const std::string moved = Pixels(ed_.message);
  TypeKey(XK_Insert);
  ASSERT_TRUE(MessageChangedFrom(moved));
  TypeText("X");
  TypeKey(XK_Insert);
  TypeKey(XK_Left);
  TypeKey(XK_Left);
  EXPECT_TRUE(WaitFor([&] { return Pixels(ed_.message) == at_start; }));
  SaveWithKeys();
  EXPECT_TRUE(FileIs(file, "aXc\n")) << ReadFile(file);
}

// In a UTF-8 locale a UTF-8 file is edited as such: typed characters go in
// whole, the save writes UTF-8, and the title reaches the window manager in
// UTF-8 too.
TEST_F(EditTest, EditsUtf8InAUtf8Locale) {
  fs::path file = dir_ / "caf\u00e9.txt";
  WriteFile(file, "Gr\u00fc\u00dfe, \u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\n");
  auto edit = Start({file.string()}, {"LC_ALL=en_US.UTF-8", "XMODIFIERS=@im=none"});
  ASSERT_NE(ed_.top, 0u);
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False), type;
  int format;
  unsigned long count, after;
  unsigned char* name = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    if (name) XFree(name);
    name = nullptr;
    return XGetWindowProperty(dpy_, ed_.top, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 1024,
                              False, utf8, &type, &format, &count, &after, &name) == Success &&
           name && type == utf8;
  }));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), count), file.string());
  XFree(name);

  FocusText();
  TypeKey(XK_End);
  TypeKey(XK_BackSpace);
  TypeKey(XK_BackSpace);
  TypeText("!");
  File(kSave);
  EXPECT_TRUE(FileIs(file, "Gr\u00fc\u00dfe, \u03ba\u03b1\u03bb\u03b7\u03bc\u03ad!\n"))
      << "the last two characters, not bytes, went: " << ReadFile(file);
  File(kQuit);
  EXPECT_EQ(edit->WaitForExit(), 0);
  EXPECT_EQ(edit->Output(), "");
}

TEST_F(EditTest, SearchesAndReplacesThroughTheTextsPopup) {
  fs::path file = dir_ / "words.txt";
  WriteFile(file, "one two one three one\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);

  // From the Edit menu: Return finds the word, selects it and closes.
  Window popup = OpenPopup([&] { Edit(kSearch); });
  ASSERT_NE(popup, 0u);
  FocusPopup(popup);
  TypeText("two\n");
  ASSERT_TRUE(WaitFor([&] { return !Viewable(popup); }));
  // The word found is selected: typing replaces it (the modern keys).
  TypeInText("2");

  // From the keys: Tab searches on from the insertion point and moves to
  // the replacement, Replace All replaces from there to the end.
  FocusText();
  TypeKey(XK_f, ControlMask);  // search
  ASSERT_TRUE(WaitFor([&] { return Viewable(popup); }));
  FocusPopup(popup);
  ClearLine();
  TypeText("one\t1");
  std::vector<Rect> buttons = Buttons(popup);  // Search, Replace, Replace All, Cancel
  ASSERT_EQ(buttons.size(), 4u);
  Click(buttons[2]);
  // Searching on finds no more: the message line tells.
  std::string message = Pixels(ed_.message);
  Click(buttons[0]);
  EXPECT_TRUE(MessageChangedFrom(message));
  Click(buttons[3]);
  ASSERT_TRUE(WaitFor([&] { return !Viewable(popup); }));

  SaveWithKeys();
  EXPECT_TRUE(FileIs(file, "one 2 1 three 1\n")) << ReadFile(file);
}

TEST_F(EditTest, InsertsAFileThroughTheTextsPopup) {
  fs::path file = dir_ / "body.txt", part = dir_ / "part.txt";
  WriteFile(file, "body\n");
  WriteFile(part, "in\0serted\n"s);
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);

  Window popup = OpenPopup([&] { File(kInsertFile); });
  ASSERT_NE(popup, 0u);
  FocusPopup(popup);
  std::string message = Pixels(ed_.message);
  TypeText(part.string() + "\n");
  ASSERT_TRUE(WaitFor([&] { return !Viewable(popup); }));
  EXPECT_TRUE(MessageChangedFrom(message));
  TypeInText(">");  // after the inserted text

  File(kSave);
  EXPECT_TRUE(FileIs(file, "in\0serted\n>body\n"s)) << ReadFile(file);
}

TEST_F(EditTest, SaveAsWritesTheNewFileAndEditingGoesOnThere) {
  fs::path file = dir_ / "old.txt", renamed = dir_ / "new.txt";
  WriteFile(file, "text\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  TypeInText("more ");

  // A name that cannot be written: the dialog stays, nothing is lost.
  Window dialog = OpenPopup([&] { File(kSaveAs); });
  ASSERT_NE(dialog, 0u);
  std::string message = Pixels(ed_.message);
  FocusPopup(dialog);
  ClearLine();
  TypeText((dir_ / "no/such/dir.txt").string() + "\n");
  ASSERT_TRUE(MessageChangedFrom(message));
  EXPECT_TRUE(Viewable(dialog));
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  // The dialog's field is filled with the current name; Return saves.
  ClearLine();
  TypeText(renamed.string() + "\n");
  ASSERT_TRUE(WaitFor([&] { return !Viewable(dialog); }));
  EXPECT_TRUE(FileIs(renamed, "more text\n")) << ReadFile(renamed);
  EXPECT_TRUE(WaitFor([&] { return Name(ed_.top) == renamed.string(); })) << Name(ed_.top);

  TypeInText("x");
  SaveWithKeys();
  EXPECT_TRUE(FileIs(renamed, "more xtext\n")) << ReadFile(renamed);
  EXPECT_EQ(ReadFile(file), "text\n");
  // Saved: quitting does not ask.
  File(kQuit);
  EXPECT_EQ(edit->WaitForExit(), 0);
}

TEST_F(EditTest, QuitWithUnsavedChangesAsks) {
  fs::path file = dir_ / "draft.txt";
  struct Case {
    int button;  // of Discard, Save, Cancel
    const char* left_on_disk;
  } cases[] = {{0, "draft\n"}, {1, "new draft\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    WriteFile(file, "draft\n");
    auto edit = Start({file.string()});
    ASSERT_NE(ed_.top, 0u);
    TypeInText("new ");

    // The window manager's close button asks as Quit does; Cancel goes on.
    Window dialog = OpenPopup([&] { SendDeleteWindow(ed_.top); });
    ASSERT_NE(dialog, 0u);
    std::vector<Rect> buttons = Buttons(dialog);
    ASSERT_EQ(buttons.size(), 3u);
    Click(buttons[2]);
    ASSERT_TRUE(WaitFor([&] { return !Viewable(dialog); }));
    EXPECT_TRUE(edit->Running());

    File(kQuit);
    ASSERT_TRUE(WaitFor([&] { return Viewable(dialog); }));
    Click(buttons[c.button]);
    EXPECT_EQ(edit->WaitForExit(), 0);
    EXPECT_EQ(ReadFile(file), c.left_on_disk);
  }
}

TEST_F(EditTest, WrapModeFromTheMenuOfToggles) {
  fs::path file = dir_ / "long.txt";
  std::string line;
  for (int i = 0; i < 100; ++i) line += "word ";
  WriteFile(file, line + "\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  ASSERT_TRUE(WaitFor([&] { return HasHorizontalBar(); }));  // lines do not wrap

  auto toggles = [&](Window menu) {
    std::vector<Window> box = Children(menu);
    return box.size() == 1 ? InOrder(Children(box[0]), false) : std::vector<Window>{};
  };
  // Pressed on Wrap, dragged to "word", released: lines wrap.
  std::vector<Window> before = OverrideWindows();
  MoveTo(ed_.wrap.CenterX(), ed_.wrap.CenterY());
  Press();
  Window menu = WaitForNewOverride(before);
  ASSERT_NE(menu, 0u);
  std::vector<Window> choices = toggles(menu);
  ASSERT_EQ(choices.size(), 3u);  // never, line, word
  Rect word = Geometry(choices[2]);
  MoveTo(word.CenterX(), word.y);
  MoveTo(word.CenterX(), word.CenterY());
  Release();
  ASSERT_TRUE(WaitFor([&] { return !Viewable(menu); }));
  EXPECT_TRUE(WaitFor([&] { return !HasHorizontalBar(); }));

  // Clicked open, a click outside closes it and changes nothing.
  Click(ed_.wrap);
  ASSERT_TRUE(WaitFor([&] { return Viewable(menu); }));
  Rect text = Geometry(ed_.text);
  Click(text.x + text.width - 10, text.y + text.height - 10);
  ASSERT_TRUE(WaitFor([&] { return !Viewable(menu); }));
  EXPECT_FALSE(HasHorizontalBar());

  // Clicked open, a click on "never" chooses it.
  Click(ed_.wrap);
  ASSERT_TRUE(WaitFor([&] { return Viewable(menu); }));
  Click(Geometry(choices[0]));
  ASSERT_TRUE(WaitFor([&] { return !Viewable(menu); }));
  EXPECT_TRUE(WaitFor([&] { return HasHorizontalBar(); }));
  EXPECT_EQ(edit->Output(), "");
}

TEST_F(EditTest, SettingsComeFromResourcesTheUsualWays) {
  fs::path file = dir_ / "plain.txt";
  WriteFile(file, "plain\n");
  // A user resource file with one line, and an app-defaults file of one's
  // own (the installed one with a change).
  fs::create_directory(dir_ / "user");
  WriteFile(dir_ / "user" / "Edit", "*buffer.height: 123\n");
  fs::create_directory(dir_ / "system");
  std::string defaults = ReadFile(AppDefaults());
  ASSERT_NE(defaults.find("*buffer.width: 600\n"), std::string::npos);
  defaults.replace(defaults.find("*buffer.width: 600\n"), 19, "*buffer.width: 456\n");
  WriteFile(dir_ / "system" / "Edit", defaults);

  struct Case {
    std::vector<std::string> args, environment;
    int width, height;       // of the text; -1: not the point
    std::string title = "";  // empty: the file's name
  } cases[] = {
      {{}, {}, 600, 400},
      {{"-xrm", "*buffer.width: 321"}, {}, 321, 400},
      {{}, {"XAPPLRESDIR=" + (dir_ / "user").string()}, 600, 123},
      {{}, {"XFILESEARCHPATH=" + (dir_ / "system" / "%N").string()}, 456, 400},
      {{"-geometry", "500x300"}, {}, 500, -1},
      {{"-title", "My notes"}, {}, 600, 400, "My notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.environment));
    std::vector<std::string> args = c.args;
    args.push_back(file.string());
    auto edit = Start(args, c.environment);
    ASSERT_NE(ed_.top, 0u);
    Rect text = Geometry(ed_.text);
    EXPECT_EQ(text.width, c.width);
    if (c.height >= 0) EXPECT_EQ(text.height, c.height);
    if (c.height < 0) EXPECT_EQ(Geometry(ed_.top).height, 300);
    EXPECT_EQ(Name(ed_.top), c.title.empty() ? file.string() : c.title);
    SendDeleteWindow(ed_.top);
    EXPECT_EQ(edit->WaitForExit(), 0);
    EXPECT_EQ(edit->Output(), "");
  }
}

TEST_F(EditTest, WrapModeFromAResourceTurnsTheHorizontalBarOffQuietly) {
  fs::path file = dir_ / "long.txt";
  WriteFile(file, std::string(300, 'x') + "\n");
  auto edit = Start({"-xrm", "*buffer.wrap: line", file.string()});
  ASSERT_NE(ed_.top, 0u);
  // The window is up and drawn: the bar would have been made with it.
  EXPECT_FALSE(HasHorizontalBar());
  EXPECT_EQ(edit->Output(), "");
}

TEST_F(EditTest, ANewNameStartsEmptyAndTheFirstSaveCreatesIt) {
  fs::path file = dir_ / "fresh.txt";
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  EXPECT_FALSE(fs::exists(file));
  File(kSave);
  EXPECT_TRUE(FileIs(file, ""));
  TypeInText("hello\n");
  SaveWithKeys();
  EXPECT_TRUE(FileIs(file, "hello\n")) << ReadFile(file);
  EXPECT_EQ(edit->Output(), "");  // no warning about the missing file
}

TEST_F(EditTest, RefusesWhatItCannotEdit) {
  fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{}, 2, "usage: kiv-edit"},
      {{"a.txt", "b.txt"}, 2, "usage: kiv-edit"},
      {{"-bogus"}, 2, "unknown option -bogus"},
      {{dir_.string()}, 1, "not a regular file"},
      {{fifo.string()}, 1, "not a regular file"},
      {{(fifo / "x").string()}, 1, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ExampleProcess edit(ExampleProgram("edit"), c.args);
    EXPECT_EQ(edit.WaitForExit(), c.status);
    EXPECT_NE(edit.Output().find(c.says), std::string::npos) << edit.Output();
  }
}

// A MULTIPLE request naming None as a property would make the answer fail
// with an X error: the library refuses it, and editing goes on.
TEST_F(EditTest, AnotherClientsHostileRequestIsRefusedAndEditingGoesOn) {
  fs::path file = dir_ / "kept.txt";
  WriteFile(file, "select me\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  // Text selected with the pointer: the program owns PRIMARY.
  Rect text = Geometry(ed_.text);
  Drag(text.x + 2, text.y + 5, text.x + 40, text.y + 5);
  ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, XA_PRIMARY) != None; }));

  RequestMultipleWithNone(XA_PRIMARY);
  ASSERT_TRUE(edit->Running());
  FocusText();
  TypeKey(XK_Home);  // to the start of the line
  TypeText("still ");
  SaveWithKeys();
  EXPECT_TRUE(FileIs(file, "still select me\n")) << ReadFile(file);
  EXPECT_EQ(edit->Output().find("X error"), std::string::npos) << edit->Output();
}

// An error the program cannot prevent: another client destroys the message
// line's window, so the program's next drawing there fails.  It is reported
// and editing goes on; the text is saved.
TEST_F(EditTest, AProtocolErrorIsReportedAndEditingGoesOn) {
  fs::path file = dir_ / "kept.txt";
  WriteFile(file, "text\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  XDestroyWindow(dpy_, ed_.message);
  XSync(dpy_, False);
  FocusText();
  TypeText("more ");
  SaveWithKeys();  // the message line tells of the save: into the gone window
  EXPECT_TRUE(WaitFor([&] { return FileIs(file, "more text\n"); })) << ReadFile(file);
  EXPECT_TRUE(WaitFor([&] { return edit->Output().find("X error") != std::string::npos; }))
      << edit->Output();
  EXPECT_TRUE(edit->Running());
}

TEST_F(EditTest, AFailedSaveLeavesTheFileAsItWasAndTheTextUnsaved) {
  // A file system with no room for the text as it grew.
  fs::path small = dir_ / "small";
  fs::create_directory(small);
  PrivateFileSystem file_system(small.string(), 64 * 1024);
  if (!file_system.mounted()) GTEST_SKIP() << file_system.error();
  std::string original, added;
  for (int i = 0; original.size() < 40000; ++i) original += "line " + std::to_string(i) + " read\n";
  for (int i = 0; added.size() < 60000; ++i) added += "line " + std::to_string(i) + " added\n";
  original.resize(40000);
  added.resize(60000);
  fs::path file = small / "grown.txt", part = dir_ / "part.txt";
  WriteFile(file, original);
  WriteFile(part, added);
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  Window insert = OpenPopup([&] { File(kInsertFile); });
  ASSERT_NE(insert, 0u);
  FocusPopup(insert);
  TypeText(part.string() + "\n");
  ASSERT_TRUE(WaitFor([&] { return !Viewable(insert); }));
  SyncWithTheProgram();

  std::string message = Pixels(ed_.message);
  SaveWithKeys();
  ASSERT_TRUE(MessageChangedFrom(message));  // why it failed
  std::string on_disk = ReadFile(file);
  EXPECT_EQ(on_disk.size(), original.size());
  EXPECT_TRUE(on_disk == original);

  // The text is still unsaved (Quit asks), and all of it is there.
  Window question = OpenPopup([&] { File(kQuit); });
  ASSERT_NE(question, 0u);
  std::vector<Rect> buttons = Buttons(question);  // Discard, Save, Cancel
  ASSERT_EQ(buttons.size(), 3u);
  Click(buttons[2]);
  ASSERT_TRUE(WaitFor([&] { return !Viewable(question); }));
  fs::path rescued = dir_ / "rescued.txt";
  SaveAsThroughTheDialog(rescued);
  EXPECT_TRUE(FileIs(rescued, added + original));
  EXPECT_TRUE(edit->Running());
}

TEST_F(EditTest, AFileChangedBehindItsBackIsWrittenOverOnlyWhenTheUserSaysSo) {
  fs::path file = dir_ / "shared.txt", victim = dir_ / "victim.txt";
  struct Case {
    const char* what;
    std::function<void()> change;
    bool through_quit = false;  // the last save is Quit's "Save and quit"
  } cases[] = {
      {"another kiv-edit saved it",
       [&] {
         Editor mine = ed_;
         auto other = Start({"-name", "other", file.string()}, {}, "other");
         TypeInText("theirs ");
         SaveWithKeys();
         EXPECT_TRUE(FileIs(file, "theirs draft\n"));
         SendDeleteWindow(ed_.top);
         EXPECT_EQ(other->WaitForExit(), 0);
         ed_ = mine;
       },
       true},
      {"replaced",
       [&] {
         WriteFile(dir_ / "new.txt", "replaced\n");
         fs::rename(dir_ / "new.txt", file);
       }},
      {"swapped for a symbolic link",
       [&] {
         fs::remove(file);
         fs::create_symlink(victim, file);
       }},
      {"rewritten in place to the same size",
       [&] {
         int fd = open(file.c_str(), O_WRONLY);
         EXPECT_EQ(write(fd, "DRAFT", 5), 5);
         close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    WriteFile(file, "draft\n");
    WriteFile(victim, "victim\n");
    auto edit = Start({file.string()});
    ASSERT_NE(ed_.top, 0u);
    TypeInText("mine ");
    c.change();
    std::string theirs = ReadFile(file);

    // Saving asks; Cancel keeps editing and leaves the file alone.
    Window question = OpenPopup([&] { SaveWithKeys(); });
    ASSERT_NE(question, 0u);
    std::vector<Rect> buttons = Buttons(question);  // Overwrite, Cancel
    ASSERT_EQ(buttons.size(), 2u);
    Click(buttons[1]);
    ASSERT_TRUE(WaitFor([&] { return !Viewable(question); }));
    EXPECT_EQ(ReadFile(file), theirs);
    EXPECT_EQ(ReadFile(victim), "victim\n");

    // Asked again, Overwrite writes the text; later saves do not ask.
    if (c.through_quit) {
      File(kQuit);
      Window quit = WaitForPopup({question});
      ASSERT_NE(quit, 0u);
      std::vector<Rect> quit_buttons = Buttons(quit);  // Discard, Save, Cancel
      ASSERT_EQ(quit_buttons.size(), 3u);
      Click(quit_buttons[1]);
    } else {
      File(kSave);
    }
    ASSERT_TRUE(WaitFor([&] { return Viewable(question); }));
    Click(buttons[0]);
    EXPECT_TRUE(FileIs(file, "mine draft\n")) << ReadFile(file);
    if (c.through_quit) {
      EXPECT_EQ(edit->WaitForExit(), 0);
      continue;
    }
    // (A question would hold the text back.)
    TypeInText("x");
    SaveWithKeys();
    EXPECT_TRUE(FileIs(file, "mine xdraft\n")) << ReadFile(file);
  }
}

// Ctrl-S with the keys going to the search popup (no window manager, the
// pointer over the popup): the presses search again, and open nothing.
TEST_F(EditTest, CtrlSInTheSearchPopupKeepsTheMemoryFlat) {
  fs::path file = dir_ / "words.txt";
  WriteFile(file, "one two one three one\n");
  // Memory the address sanitizer holds back from reuse would count as held.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string options = std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=0";
  auto edit = Start({file.string()}, {"ASAN_OPTIONS=" + options});
  ASSERT_NE(ed_.top, 0u);
  Window popup = OpenPopup([&] {
    FocusText();
    TypeKey(XK_f, ControlMask);  // search
  });
  ASSERT_NE(popup, 0u);
  TypeText("one");
  // Presses Ctrl-S that many times in the popup, then closes it with Ctrl-C
  // there (once it is down, every press was handled) and opens it again.
  auto press = [&](int times) {
    Rect r = Geometry(popup);
    MoveTo(r.x + 2, r.y + 2);
    FocusUnderPointer();
    for (int i = 0; i < times; ++i) TypeKey(XK_s, ControlMask);
    TypeKey(XK_c, ControlMask);
    ASSERT_TRUE(WaitFor([&] { return !Viewable(popup); }));
    FocusText();
    TypeKey(XK_f, ControlMask);  // search
    ASSERT_TRUE(WaitFor([&] { return Viewable(popup); }));
  };
  press(100);
  long before = edit->ResidentKilobytes();
  press(1000);
  long after = edit->ResidentKilobytes();
  ASSERT_GT(before, 0);
  EXPECT_LT(after - before, 8 * 1024) << before << " kB before, " << after << " kB after";
  int search_shells = 0;
  for (Window w : Children(root_)) search_shells += Instance(w) == "search";
  EXPECT_EQ(search_shells, 1);
}

TEST_F(EditTest, OpeningTheSearchPopupLeavesTheMessageLineAlone) {
  fs::path file = dir_ / "words.txt";
  WriteFile(file, "words\n");
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  SyncWithTheProgram();
  std::string message = Pixels(ed_.message);
  Window popup = OpenPopup([&] {
    FocusText();
    TypeKey(XK_f, ControlMask);  // search
  });
  ASSERT_NE(popup, 0u);
  SyncWithTheProgram();
  EXPECT_TRUE(Pixels(ed_.message) == message);
}

TEST_F(EditTest, SignalsAndALostConnectionLeaveTheUnsavedTextBesideTheFile) {
  fs::path file = dir_ / "notes.txt";
  fs::path copy = dir_ / "notes.txt.save", next_copy = dir_ / "notes.txt.save.1";
  struct Case {
    const char* what;
    std::function<void(ExampleProcess&)> end;
    int status;
    bool copy_there = false;  // an older FILE.save, never written over
  } cases[] = {
      {"SIGTERM", [](ExampleProcess& p) { kill(p.pid(), SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](ExampleProcess& p) { kill(p.pid(), SIGHUP); }, 128 + SIGHUP, true},
      {"the X connection lost",
       [&](ExampleProcess&) {
         XKillClient(dpy_, ed_.top);
         XSync(dpy_, False);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {copy, next_copy}) fs::remove(p);
    WriteFile(file, "kept\n");
    if (c.copy_there) WriteFile(copy, "older copy\n");
    auto edit = Start({file.string()});
    ASSERT_NE(ed_.top, 0u);
    TypeInText("unsaved ");
    SyncWithTheProgram();
    c.end(*edit);
    EXPECT_EQ(edit->WaitForExit(), c.status);
    fs::path written = c.copy_there ? next_copy : copy;
    EXPECT_EQ(ReadFile(written), "unsaved kept\n");
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(file), "kept\n");
    if (c.copy_there) EXPECT_EQ(ReadFile(copy), "older copy\n");
    EXPECT_NE(edit->Output().find("is in " + written.string()), std::string::npos)
        << edit->Output();
  }

  // Nothing unsaved: nothing is written.
  fs::remove(copy);
  auto edit = Start({file.string()});
  ASSERT_NE(ed_.top, 0u);
  kill(edit->pid(), SIGTERM);
  EXPECT_EQ(edit->WaitForExit(), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(edit->Output(), "");
}

TEST_F(EditTest, WhereTheDirectoryTakesNoNewFileTheCopyGoesToTMPDIR) {
  fs::path locked = dir_ / "locked", temporary = dir_ / "tmp";
  fs::create_directory(locked);
  fs::create_directory(temporary);
  PrivateFileSystem file_system(locked.string(), 64 * 1024);
  if (!file_system.mounted()) GTEST_SKIP() << file_system.error();
  fs::path file = locked / "notes.txt";
  WriteFile(file, "kept\n");
  ASSERT_TRUE(file_system.MakeReadOnly());
  auto edit = Start({file.string()}, {"TMPDIR=" + temporary.string()});
  ASSERT_NE(ed_.top, 0u);
  TypeInText("unsaved ");
  SyncWithTheProgram();
  kill(edit->pid(), SIGTERM);
  EXPECT_EQ(edit->WaitForExit(), 128 + SIGTERM);

  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(temporary)) copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].filename().string().rfind("notes.txt.save.", 0), 0u) << copies[0];
  EXPECT_EQ(ReadFile(copies[0]), "unsaved kept\n");
  EXPECT_EQ(fs::status(copies[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(edit->Output().find("is in " + copies[0].string()), std::string::npos)
      << edit->Output();
}

}  // namespace
}  // namespace kivtest
