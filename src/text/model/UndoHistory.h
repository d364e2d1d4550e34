// SPDX-License-Identifier: MIT
// The undo history of a text source: every change that passes through the
// source's replace entry point, as the replaced range's old and new
// characters in the source's own units (bytes, or 16-bit wide units).
//
// Changes are gathered into steps.  Outside a group each change is a step
// of its own; a group (nestable) makes all its changes one step.  A step
// of one typed character joins the typing step before it when it follows
// on directly, a one-character deletion the deletion step before it when
// both go in the same direction, and a step marked as one character typed
// over another the overtyping step it continues (typed characters go on
// such a run too).  No step joins the one that ends in the saved state, so
// that undoing can stop there.
//
// The history also follows the text's states: every recorded change makes
// a new one, undoing a step returns to the state before it, and a source
// compares the state with the one it last saved or loaded.
//
// Undoing is in the Emacs manner: undoing a step applies its inverse and
// records that as a step too, so after any other edit the undone steps are
// reached again by undoing further.  Successive undos walk back from the
// step before the one last undone.  While they follow one another (no
// other edit in between) a redo undoes the latest of them, recorded as a
// step as well; the undo after it undoes the redone step again.
//
// The history's size (characters and bookkeeping) is bounded; the oldest
// steps go first.  A change that cannot be recorded (alone larger than the
// bound, or out of memory) empties the history: the steps before it no
// longer fit the text.
//
// Costs are in the units a call hands over or the history holds; S steps
// are kept.  Steps that go when the history outgrows its bound cost O(1)
// each (and the freeing of their units), paid by the call that adds to it.
#pragma once

#include <X11/Intrinsic.h>
#include <kiv/TextTypes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv {

class UndoHistory {
 public:
  using Pos = KivTextPosition;

  struct Change {
    Pos pos;
    Pos old_count;       // units replaced at pos
    Pos new_count;       // units that took their place
    std::size_t offset;  // into the body's chars: old units, then new units
  };
  // The changes of a step, in the order they were made.  The step an undo
  // records shares the body of the step it undid, read backwards.
  struct Body {
    std::vector<Change> changes;
    std::string chars;
    int holders = 0;  // steps of the history that hold it
    int refs = 0;     // references of any kind (BodyRef)
    std::size_t Bytes() const {
      return sizeof(Body) + chars.size() + changes.size() * sizeof(Change);
    }
  };
  // A counted reference to a body, which goes with the last one.
  class BodyRef {
   public:
    BodyRef() = default;
    explicit BodyRef(Body* body) : body_(body) { Take(); }
    BodyRef(const BodyRef& other) : body_(other.body_) { Take(); }
    BodyRef& operator=(BodyRef other) {
      std::swap(body_, other.body_);
      return *this;
    }
    ~BodyRef() {
      if (body_ && --body_->refs == 0) delete body_;
    }
    Body* operator->() const { return body_; }
    Body& operator*() const { return *body_; }
    explicit operator bool() const { return body_ != nullptr; }

   private:
    void Take() {
      if (body_) ++body_->refs;
    }
    Body* body_ = nullptr;
  };
  struct StepToUndo {
    BodyRef body;
    bool inverse = false;  // the body's changes were themselves undone
  };

  // unit: the size of one character unit of the source in bytes (1 or 2);
  // limit: the bound in bytes.  O(1).
  UndoHistory(int unit, std::size_t limit) : unit_(unit), limit_(limit) {}

  // Records one change: the units old_chars at pos became new_chars (each a
  // whole number of units).  Outside a group the change closes a step at
  // once, joined to the step before when it continues its typing or
  // deleting.  O(|old_chars| + |new_chars|) amortized; a character deleted
  // backwards that joins a deletion of k units costs O(k), as the units are
  // kept in the text's order.
  void Record(Pos pos, std::string_view old_chars, std::string_view new_chars);
  // Empties the history (the text itself stays).  O(S).
  void Clear();
  // The text changed without the change being recorded: the history goes,
  // and the text is in a state of its own.  O(S).
  void Lose();
  // A new bound; the oldest steps go until the history fits it.  O(1) and
  // the steps that go.
  void SetLimit(std::size_t limit);

  // The text as it is now is the saved one; or no state is.  O(1).
  void MarkSaved() { saved_ = current_; }
  void MarkNeverSaved() { saved_ = kNoState; }
  bool AtSavedState() const { return current_ == saved_; }

  // Groups nest; the changes between the outermost begin and its end are
  // one step, closed by that end (as a change outside a group closes one).
  // BeginGroup O(1); EndGroup O(1) amortized.  An end without a begin does
  // nothing.
  void BeginGroup() { ++group_depth_; }
  void EndGroup();
  // The step being made is a character typed over another (overwrite
  // mode).  O(1).
  void MarkOvertyping() { overtyping_ = true; }

  // An undo: BeginUndo, then NextToUndo (false when there is nothing to
  // undo), the changes that apply its inverse, and EndUndo, which records
  // them as one step continuing the undo sequence.  Each is O(1) amortized
  // (BeginUndo closes a step a group left open, as EndGroup does); the
  // undone step's body is shared, not copied.
  // With `redo` the step is the latest undo of the sequence, and none
  // when the sequence was broken by another edit.
  void BeginUndo(bool redo = false);
  bool NextToUndo(StepToUndo* step);
  void EndUndo(bool applied_all);

  // A change made while another is being recorded (an edit callback
  // editing the source) cannot be told apart from the outer one.  These
  // four are O(1); EnterReplace and LeaveReplace come in pairs.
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

  // The history's size in bytes, its steps, and its unit size.  O(1).
  std::size_t Bytes() const { return bytes_; }
  std::size_t Steps() const { return steps_.size(); }
  int Unit() const { return unit_; }

 private:
  enum class Kind : std::uint8_t {
    kOther,
    kTyping,
    kOvertyping,
    kDeletion,
    kDeleteBackward,
    kDeleteForward
  };
  using State = std::uint64_t;
  static constexpr State kNoState = ~State{0};

  struct Step {
    BodyRef body;
    bool inverse = false;
    Kind kind = Kind::kOther;
    State before = 0, after = 0;  // the text's states around the step
  };

  // Another edit, or a failed undo: what was undone stays so.
  void BreakSequence() {
    in_sequence_ = false;
    undos_.clear();
  }
  bool IsOneCharacter(std::string_view units) const;
  Kind KindOf(const Body& body, bool overtyping) const;
  bool JoinWithLast(const Body& body, Kind kind);
  void CloseOpenStep();
  void Push(Step step);
  void Trim();
  void Fail();

  const int unit_;
  std::size_t limit_;
  std::deque<Step> steps_;
  std::size_t bytes_ = 0;
  // The absolute number of steps_.front(): it grows as old steps go.
  std::int64_t base_ = 0;
  // Grows with every Clear, so that an undo sees the history emptied under it.
  std::uint64_t generation_ = 0;
  Body open_;
  int group_depth_ = 0;
  bool open_lost_ = false;  // a change of the open step could not be kept
  bool undoing_ = false;
  // While undos follow one another: the absolute number of the next step
  // to undo (below base_ when the walk has run out of kept steps).
  bool in_sequence_ = false;
  std::int64_t next_undo_ = 0;
  // The undos of the sequence, latest last, for redo: the absolute number
  // of the step each recorded and of the step it undid.
  struct Undone {
    std::int64_t recorded, target;
  };
  std::vector<Undone> undos_;
  bool redoing_ = false;
  // The step being undone.
  std::int64_t undo_target_ = 0;
  std::uint64_t undo_generation_ = 0;
  Step undo_step_;
  int replacing_ = 0;
  bool disturbed_ = false;
  // The text's state, the saved one, the last one made, the one before the
  // open step's first change and the one before the undo under way.
  State current_ = 0;
  State saved_ = 0;
  State last_state_ = 0;
  State open_before_ = 0;
  State undo_before_ = 0;
  bool overtyping_ = false;  // the open step was marked as overtyping
};

// Replaces start..end of source by block through `replace`, recording the
// change in the source's history when it keeps one.  The replace's own
// cost, and O(log P + r + i) to read the r units replaced and the i
// inserted (P the source's pieces) and record them.
using ReplaceMethod = int (*)(Widget, KivTextPosition, KivTextPosition, KivTextBlock*);
int ReplaceRecorded(Widget source, ReplaceMethod replace, KivTextPosition start,
                    KivTextPosition end, KivTextBlock* block);
// Undoes the next step of source's history (with `redo`, the latest undo);
// the restored characters are from..to afterwards.  False when there is
// nothing to undo or it failed.
// The cost of ReplaceRecorded for each of the step's changes.
bool UndoStep(Widget source, ReplaceMethod replace, KivTextPosition* from, KivTextPosition* to,
              bool redo = false);
// The source's history, or nullptr when it keeps none yet.  O(1).
UndoHistory* HistoryOf(Widget source);
// The history, created when undo is enabled and there is none yet
// (nullptr with undo disabled, or out of memory).  O(1).
UndoHistory* EnsureHistory(Widget source);
// Frees the history, if any.  O(S) and the freeing of its units.
void DestroyHistory(Widget source);

}  // namespace kiv
