// SPDX-License-Identifier: MIT
// Saving a file source, and saving as a file, for both sources: a save that
// fails leaves the file byte for byte as it was (a full disk, a file that
// is not writable), a link stays a link, the file keeps its mode and owner,
// and a directory that takes no new file gets the text in place.
#include "TextSourceTest.h"

#include <kiv/MultiSrcP.h>
#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using kivtest::ReadFile;
using kivtest::SourceTest;
using kivtest::WriteFile;

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

ino_t InodeOf(const std::string& name) {
  struct stat st {};
  stat(name.c_str(), &st);
  return st.st_ino;
}

// Mounts a tmpfs of `size` on dir in a mount namespace of this process's
// own (a child's: the mount goes with it).
bool MountTmpfs(const std::string& dir, const std::string& size) {
  std::string options = "size=" + size + ",mode=0755";
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Whether this process may mount (and so fill) a file system of its own.
bool CanMountTmpfs(const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) _exit(MountTmpfs(dir, "64k") ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Fills dir's file system with a file of that name until `left` bytes are
// free.
void FillUpTo(const std::string& dir, const std::string& name, unsigned long long left) {
  struct statvfs fs {};
  statvfs(dir.c_str(), &fs);
  unsigned long long free_bytes = fs.f_bfree * fs.f_frsize;
  WriteFile(dir + "/" + name, std::string(free_bytes > left ? free_bytes - left : 0, 'f'));
}

enum class Kind { kAscii, kMulti };
enum class Call { kSave, kSaveAs };
struct SaveCase {
  Kind kind;
  Call call;
};

class SaveTest : public SourceTest, public ::testing::WithParamInterface<SaveCase> {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    SourceTest::SetUp();
    char dir[] = "/tmp/kivsaveXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);  // reachable by another user too
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    SourceTest::TearDown();
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A file source in edit mode on `name`, its text then replaced by `text`.
  Widget Edited(const std::string& name, const std::string& text) {
    Arg args[] = {A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit),
                  A(XtNstring, reinterpret_cast<XtArgVal>(name.c_str()))};
    WidgetClass cls = GetParam().kind == Kind::kAscii ? asciiSrcObjectClass : multiSrcObjectClass;
    Widget src = XtCreateWidget("source", cls, top_, args, XtNumber(args));
    KivTextPosition end = KivTextSourceScan(src, 0, KivScanAll, KivScanRight, 1, True);
    EXPECT_EQ(Replace(src, 0, end, text), KivEditDone);
    return src;
  }
  // Saves the source's text as `name`: its own file, or save-as.
  static bool Save(Widget src, const std::string& name) {
    return GetParam().call == Call::kSave ? KivAsciiSave(src)
                                          : KivAsciiSaveAsFile(src, name.c_str());
  }
  // The file `name` holds `text` after an edit and a save; a failed save
  // keeps the source changed.  Empty when all is as it should be.
  static std::string Saves(const std::string& name, Widget src, const std::string& text,
                           bool expected) {
    bool saved = Save(src, name);
    std::string bytes = ReadFile(name);
    if (saved != expected) return std::string("the save returned ") + (saved ? "True" : "False");
    if (expected && bytes != text) return "the file does not hold the new text";
    if (GetParam().call == Call::kSave && KivAsciiSourceChanged(src) == expected)
      return "the changed flag is wrong";
    return "";
  }

  // Runs check() in a child process (mounts and a changed user stay
  // there); passes when it returns no complaint.
  static void InChild(const std::function<std::string()>& check) {
    EXPECT_EXIT(
        {
          std::string complaint = check();
          if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
          std::exit(complaint.empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
  }

  std::string dir_;
};

INSTANTIATE_TEST_SUITE_P(
    Sources, SaveTest,
    ::testing::Values(SaveCase{Kind::kAscii, Call::kSave}, SaveCase{Kind::kAscii, Call::kSaveAs},
                      SaveCase{Kind::kMulti, Call::kSave}, SaveCase{Kind::kMulti, Call::kSaveAs}),
    [](const auto& info) {
      return std::string(info.param.kind == Kind::kAscii ? "AsciiSrc" : "MultiSrc") +
             (info.param.call == Call::kSave ? "Save" : "SaveAsFile");
    });

// On a full disk the save fails and the file keeps its old text; no new
// file is left behind.  Once the text fits it is saved.
TEST_P(SaveTest, FullDiskLeavesTheFileAsItWas) {
  if (!CanMountTmpfs(dir_)) GTEST_SKIP() << "mounting a small tmpfs needs root";
  InChild([this]() -> std::string {
    if (!MountTmpfs(dir_, "1m")) return "no tmpfs";
    const std::string name = Path("text"), old_text(300000, 'o');
    WriteFile(name, old_text);
    FillUpTo(dir_, "filler", 400000);
    const auto entries = Entries(dir_);
    Widget src = Edited(name, old_text + std::string(300000, 'n'));
    if (auto c = Saves(name, src, "", false); !c.empty()) return c;
    if (ReadFile(name) != old_text) return "the failed save changed the file";
    if (Entries(dir_) != entries) return "the failed save left a file behind";

    const std::string fits(350000, 'm');
    XtDestroyWidget(src);
    src = Edited(name, fits);
    if (auto c = Saves(name, src, fits, true); !c.empty()) return c;
    return Entries(dir_) == entries ? "" : "the save left a file behind";
  });
}

// A file that is not writable fails the save without a change to it or its
// directory; a writable file in a directory that takes no new file is
// rewritten in place, when the disk holds the new text.
TEST_P(SaveTest, ReadOnlyDirectoryGetsTheTextInPlace) {
  if (!CanMountTmpfs(dir_)) GTEST_SKIP() << "mounting a tmpfs and changing users need root";
  InChild([this]() -> std::string {
    if (!MountTmpfs(dir_, "1m")) return "no tmpfs";
    const std::string ro = Path("ro"), name = ro + "/text", locked = Path("locked");
    const std::string old_text(300000, 'o');
    mkdir(ro.c_str(), 0755);
    WriteFile(name, old_text);
    WriteFile(locked, "locked");
    FillUpTo(dir_, "filler", 200000);
    if (chmod(ro.c_str(), 0555) != 0 || chmod(name.c_str(), 0666) != 0 ||
        chmod(locked.c_str(), 0444) != 0 || chmod(dir_.c_str(), 0777) != 0)
      return "chmod failed";
    if (setgid(65534) != 0 || setuid(65534) != 0) return "cannot become nobody";
    const auto entries = Entries(dir_);
    const ino_t inode = InodeOf(name);

    Widget src = Edited(locked, "unlocked");
    if (auto c = Saves(locked, src, "", false); !c.empty()) return "locked: " + c;
    struct stat st {};
    stat(locked.c_str(), &st);
    if (ReadFile(locked) != "locked" || (st.st_mode & 07777) != 0444 || Entries(dir_) != entries)
      return "the file that is not writable was touched";

    // 500,000 bytes do not fit in the 200,000 free and the file's own.
    src = Edited(name, std::string(500000, 'n'));
    if (auto c = Saves(name, src, "", false); !c.empty()) return "too large: " + c;
    if (ReadFile(name) != old_text) return "the save that did not fit changed the file";

    const std::string fits(400000, 'm');
    src = Edited(name, fits);
    if (auto c = Saves(name, src, fits, true); !c.empty()) return "in place: " + c;
    if (InodeOf(name) != inode) return "the file was replaced, not rewritten";
    return Entries(ro) == std::set<std::string>{"text"} ? "" : "a file was left in the directory";
  });
}

// A symbolic link (absolute, relative, through two links, or to a file not
// yet there) stays; the file it leads to takes the text.
TEST_P(SaveTest, SymbolicLinkIsWrittenThrough) {
  mkdir(Path("real").c_str(), 0755);
  WriteFile(Path("real/target"), "old");
  struct Link {
    std::string name, to, file;
  } links[] = {{"absolute", Path("real/target"), Path("real/target")},
               {"relative", "real/target", Path("real/target")},
               {"chained", "relative", Path("real/target")},
               {"dangling", "real/new", Path("real/new")}};
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    const std::string name = Path(link.name), text = "through " + link.name;
    ASSERT_EQ(symlink(link.to.c_str(), name.c_str()), 0);
    Widget src = Edited(name, text);
    EXPECT_EQ(Saves(name, src, text, true), "");
    char target[256] = {};
    ASSERT_GT(readlink(name.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(target, link.to);
    EXPECT_EQ(ReadFile(link.file), text);
  }
  EXPECT_EQ(Entries(Path("real")), (std::set<std::string>{"new", "target"}));
}

// The new file takes the old one's place with its mode and owner; a new
// name gets the mode the creation mask leaves of 0666.
TEST_P(SaveTest, ReplacedFileKeepsModeAndOwner) {
  const std::string name = Path("kept");
  WriteFile(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(name.c_str(), 1234, 4321), 0);
  const ino_t inode = InodeOf(name);
  Widget src = Edited(name, "new");
  EXPECT_EQ(Saves(name, src, "new", true), "");
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, inode);  // a new file, renamed over the old
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 4321u);
  }

  if (GetParam().call != Call::kSaveAs) return;
  const std::string fresh = Path("fresh");
  mode_t mask = umask(027);
  bool saved = KivAsciiSaveAsFile(src, fresh.c_str());
  umask(mask);
  EXPECT_TRUE(saved);
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(fresh), "new");
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"fresh", "kept"}));
}

}  // namespace
