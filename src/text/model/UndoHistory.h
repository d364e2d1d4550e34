// SPDX-License-Identifier: MIT
// The undo history of a text source: every change that passes through the
// source's replace entry point, as the replaced range's old and new
// characters in the source's own units (bytes, or 16-bit wide units).
//
// Changes are gathered into steps.  Outside a group each change is a step
// of its own; a group (nestable) makes all its changes one step.  A step
// of one typed character joins the typing step before it when it follows
// on directly, and so does a one-character deletion the deletion step
// before it when both go in the same direction.
//
// Undoing is in the Emacs manner: undoing a step applies its inverse and
// records that as a step too, so after any other edit the undone steps are
// reached again by undoing further.  Successive undos walk back from the
// step before the one last undone.
//
// The history's size (characters and bookkeeping) is bounded; the oldest
// steps go first.  A change that cannot be recorded (alone larger than the
// bound, or out of memory) empties the history: the steps before it no
// longer fit the text.
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

class UndoHistory {
 public:
  using Pos = KivTextPosition;

  struct Change {
    Pos pos;
    Pos old_count;       // units replaced at pos
    Pos new_count;       // units that took their place
    std::size_t offset;  // into the step's chars: old units, then new units
  };

  // unit: the size of one character unit of the source in bytes (1 or 2).
  UndoHistory(int unit, std::size_t limit) : unit_(unit), limit_(limit) {}

  // Records one change: the units old_chars at pos became new_chars.
  void Record(Pos pos, std::string_view old_chars, std::string_view new_chars);
  // Empties the history (the text itself stays).
  void Clear();
  void SetLimit(std::size_t limit);

  void BeginGroup() { ++group_depth_; }
  void EndGroup();

  // The changes of the next step to undo, in the order they were made;
  // nullptr when there is none.  chars receives the step's units.
  const std::vector<Change>* NextToUndo(const std::string** chars);
  // Brackets the changes applying the inverse of NextToUndo's step: they
  // are recorded as one step that continues the undo sequence.
  void BeginUndo();
  void EndUndo(bool applied_all);

  // A change made while another is being recorded (an edit callback
  // editing the source) cannot be told apart from the outer one.
  bool Replacing() const { return replacing_ > 0; }
  void EnterReplace() { ++replacing_; }
  // True when the replace was disturbed by a nested one.
  bool LeaveReplace() {
    --replacing_;
    bool disturbed = disturbed_ && replacing_ == 0;
    if (replacing_ == 0) disturbed_ = false;
    return disturbed;
  }
  void Disturb() { disturbed_ = true; }

  std::size_t Bytes() const { return bytes_; }
  std::size_t Steps() const { return steps_.size(); }
  int Unit() const { return unit_; }

 private:
  enum class Kind : std::uint8_t { kOther, kTyping, kDeletion, kDeleteBackward, kDeleteForward };

  struct Step {
    std::vector<Change> changes;
    std::string chars;
    Kind kind = Kind::kOther;
    std::size_t Bytes() const;
  };

  bool IsOneCharacter(std::string_view units) const;
  Kind KindOf(const Step& step) const;
  bool JoinWithLast(const Step& step);
  void CloseOpenStep();
  void Push(Step&& step);
  void Trim();
  void Fail();

  const int unit_;
  std::size_t limit_;
  std::deque<Step> steps_;
  std::size_t bytes_ = 0;
  // The absolute number of steps_.front(): it grows as old steps go.
  std::int64_t base_ = 0;
  Step open_;
  int group_depth_ = 0;
  bool open_lost_ = false;  // a change of the open step could not be kept
  bool undoing_ = false;
  // While undos follow one another: the absolute number of the next step
  // to undo (below base_ when the walk has run out of kept steps).
  bool in_sequence_ = false;
  std::int64_t next_undo_ = 0;
  std::int64_t undo_target_ = 0;
  int replacing_ = 0;
  bool disturbed_ = false;
};

// Replaces start..end of source by block through `replace`, recording the
// change in the source's history when it keeps one.
using ReplaceMethod = int (*)(Widget, KivTextPosition, KivTextPosition, KivTextBlock*);
int ReplaceRecorded(Widget source, ReplaceMethod replace, KivTextPosition start,
                    KivTextPosition end, KivTextBlock* block);
// Undoes the next step of source's history; the restored characters are
// from..to afterwards.  False when there is nothing to undo or it failed.
bool UndoStep(Widget source, ReplaceMethod replace, KivTextPosition* from, KivTextPosition* to);
// The source's history, or nullptr when it keeps none yet.
UndoHistory* HistoryOf(Widget source);
// The history, created when undo is enabled and there is none yet.
UndoHistory* EnsureHistory(Widget source);
void DestroyHistory(Widget source);

}  // namespace kiv
