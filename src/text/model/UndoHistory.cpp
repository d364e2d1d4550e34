// SPDX-License-Identifier: MIT
// The text sources' undo history: the steps, their joining and bound, and
// the recording and undoing of changes through a source's replace method.
#include "text/model/UndoHistory.h"

#include <kiv/TextSrcP.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "text/model/Surrogates.h"

namespace kiv {

// ---------------------------------------------------------------------------
// The history

bool UndoHistory::IsOneCharacter(std::string_view units) const {
  if (units.size() == static_cast<std::size_t>(unit_)) return true;
  if (unit_ != 2 || units.size() != 4) return false;
  KivWideChar pair[2];
  std::memcpy(pair, units.data(), sizeof pair);
  return IsHighSurrogate(pair[0]) && IsLowSurrogate(pair[1]);
}

// What a closed step may join: one typed character, one deleted one (its
// direction is known only once a second one follows), or one typed over
// another when the step was marked so.
UndoHistory::Kind UndoHistory::KindOf(const Body& body, bool overtyping) const {
  if (body.changes.size() != 1) return Kind::kOther;
  const Change& c = body.changes.front();
  const std::string_view chars = body.chars;
  const auto units = [&](std::size_t at, Pos count) {
    return chars.substr(at, static_cast<std::size_t>(count) * unit_);
  };
  const bool one_new = IsOneCharacter(units(c.offset + c.old_count * unit_, c.new_count));
  const bool one_old = IsOneCharacter(units(c.offset, c.old_count));
  if (c.old_count == 0 && one_new) return Kind::kTyping;
  if (c.new_count == 0 && one_old) return Kind::kDeletion;
  if (one_old && one_new && overtyping) return Kind::kOvertyping;
  return Kind::kOther;
}

// Joins a one-change step into the last step when it continues it.
bool UndoHistory::JoinWithLast(const Body& body, Kind kind) {
  if (kind == Kind::kOther || steps_.empty()) return false;
  Step& last = steps_.back();
  if (last.kind == Kind::kOther || last.inverse || last.body->holders != 1 || last.after == saved_)
    return false;
  Body& into = *last.body;
  const Change& c = body.changes.front();
  Change& l = into.changes.back();
  const std::size_t before = into.Bytes();
  if (kind == Kind::kTyping) {
    // Typing goes on an overtyped run, as past the end of its line.
    if ((last.kind != Kind::kTyping && last.kind != Kind::kOvertyping) ||
        c.pos != l.pos + l.new_count)
      return false;
    into.chars.append(body.chars);
    l.new_count += c.new_count;
  } else if (kind == Kind::kOvertyping || last.kind == Kind::kOvertyping) {
    if (kind != last.kind || c.pos != l.pos + l.new_count) return false;
    // The old characters stay before the new ones: l's old, c's old, l's
    // new, c's new.
    const std::size_t old_units = static_cast<std::size_t>(c.old_count) * unit_;
    into.chars.insert(l.offset + static_cast<std::size_t>(l.old_count) * unit_,
                      body.chars.substr(0, old_units));
    into.chars.append(body.chars.substr(old_units));
    l.old_count += c.old_count;
    l.new_count += c.new_count;
  } else if (last.kind == Kind::kTyping) {
    return false;
  } else if (last.kind != Kind::kDeleteForward && c.pos + c.old_count == l.pos) {
    into.chars.insert(l.offset, body.chars);  // backspacing: the new one comes first
    l.pos = c.pos;
    l.old_count += c.old_count;
    last.kind = Kind::kDeleteBackward;
  } else if (last.kind != Kind::kDeleteBackward && c.pos == l.pos) {
    into.chars.append(body.chars);
    l.old_count += c.old_count;
    last.kind = Kind::kDeleteForward;
  } else {
    return false;
  }
  bytes_ = bytes_ - before + into.Bytes();
  return true;
}

void UndoHistory::Record(Pos pos, std::string_view old_chars, std::string_view new_chars) {
  if (old_chars.empty() && new_chars.empty()) return;
  // An undo settles the state it reaches at its end.
  if (!undoing_) {
    if (open_.changes.empty()) open_before_ = current_;
    current_ = ++last_state_;
  }
  if (!open_lost_) {
    try {
      Change change{pos, static_cast<Pos>(old_chars.size() / unit_),
                    static_cast<Pos>(new_chars.size() / unit_), open_.chars.size()};
      open_.chars.append(old_chars);
      open_.chars.append(new_chars);
      open_.changes.push_back(change);
      if (open_.Bytes() + sizeof(Step) > limit_) Fail();
    } catch (const std::bad_alloc&) {
      Fail();
    }
  }
  if (group_depth_ == 0 && !undoing_) CloseOpenStep();
}

// The open step cannot be kept: it and, at its close, all before it go.
void UndoHistory::Fail() {
  open_ = Body{};
  open_lost_ = true;
}

void UndoHistory::CloseOpenStep() {
  const bool overtyping = overtyping_;
  overtyping_ = false;
  if (open_lost_) {
    Clear();
    return;
  }
  if (open_.changes.empty()) return;
  BreakSequence();  // an edit of its own: what was undone is redoable
  try {
    const Kind kind = KindOf(open_, overtyping);
    if (JoinWithLast(open_, kind)) {
      steps_.back().after = current_;
      open_ = Body{};
      Trim();
      return;
    }
    Push(Step{BodyRef(new Body(std::move(open_))), false, kind, open_before_, current_});
  } catch (const std::bad_alloc&) {
    Clear();
  }
  open_ = Body{};
}

void UndoHistory::Push(Step step) {
  bytes_ += sizeof(Step);
  if (step.body->holders++ == 0) bytes_ += step.body->Bytes();
  steps_.push_back(std::move(step));
  Trim();
}

void UndoHistory::Trim() {
  while (bytes_ > limit_ && !steps_.empty()) {
    Step& front = steps_.front();
    bytes_ -= sizeof(Step);
    if (--front.body->holders == 0) bytes_ -= front.body->Bytes();
    steps_.pop_front();
    ++base_;
  }
}

void UndoHistory::Clear() {
  for (Step& step : steps_) step.body->holders = 0;
  base_ += static_cast<std::int64_t>(steps_.size());
  ++generation_;
  steps_.clear();
  bytes_ = 0;
  open_ = Body{};
  open_lost_ = false;
  BreakSequence();
}

void UndoHistory::Lose() {
  Clear();
  current_ = ++last_state_;
}

void UndoHistory::SetLimit(std::size_t limit) {
  limit_ = limit;
  Trim();
}

void UndoHistory::EndGroup() {
  if (group_depth_ == 0) return;  // an unmatched end changes nothing
  if (--group_depth_ == 0 && !undoing_) CloseOpenStep();
}

void UndoHistory::BeginUndo(bool redo) {
  // Changes made earlier in an open group are a step of their own, before
  // the undo.
  CloseOpenStep();
  undoing_ = true;
  redoing_ = redo;
  undo_before_ = current_;
}

bool UndoHistory::NextToUndo(StepToUndo* step) {
  const auto end = base_ + static_cast<std::int64_t>(steps_.size());
  if (redoing_) {
    if (!in_sequence_ || undos_.empty()) return false;
    undo_target_ = undos_.back().recorded;
  } else {
    undo_target_ = in_sequence_ ? next_undo_ : end - 1;
  }
  if (undo_target_ < base_ || undo_target_ >= end) return false;
  undo_step_ = steps_[static_cast<std::size_t>(undo_target_ - base_)];
  undo_generation_ = generation_;
  step->body = undo_step_.body;
  step->inverse = undo_step_.inverse;
  return true;
}

void UndoHistory::EndUndo(bool applied_all) {
  undoing_ = false;
  const bool redo = redoing_;
  redoing_ = false;
  Step undone = std::move(undo_step_);
  undo_step_ = Step{};
  const bool lost = open_lost_;
  Body recorded = std::move(open_);
  open_ = Body{};
  open_lost_ = false;
  if (generation_ != undo_generation_) {
    // Emptied by an edit callback meanwhile: the text is in a state of its own.
    current_ = ++last_state_;
    return;
  }
  const bool changed = !recorded.changes.empty();
  // What was undone, if not all of it, leaves the text in a new state.
  if (changed && !(applied_all && undone.body)) current_ = ++last_state_;
  try {
    if (applied_all && undone.body) {
      // The undo is the undone step read backwards: it shares its body, and
      // brings the text back to the state before it.
      current_ = undone.before;
      Push(Step{undone.body, !undone.inverse, Kind::kOther, undo_before_, current_});
      in_sequence_ = true;
      if (redo) {
        // The next undo undoes the redone step again.
        next_undo_ = undos_.back().target;
        undos_.pop_back();
      } else {
        next_undo_ = undo_target_ - 1;
        undos_.push_back({base_ + static_cast<std::int64_t>(steps_.size()) - 1, undo_target_});
      }
      return;
    }
    if (lost) {
      Clear();
    } else if (changed) {
      // Part of the step was undone: what was done is kept as it happened.
      Push(Step{BodyRef(new Body(std::move(recorded))), false, Kind::kOther, undo_before_,
                current_});
      BreakSequence();
    }
  } catch (const std::bad_alloc&) {
    Clear();
  }
}

// ---------------------------------------------------------------------------
// Recording through a source

static TextSrcPart& PartOf(Widget w) { return reinterpret_cast<TextSrcObject>(w)->textSrc; }

UndoHistory* HistoryOf(Widget w) { return static_cast<UndoHistory*>(PartOf(w).undo_history); }

void DestroyHistory(Widget w) {
  delete HistoryOf(w);
  PartOf(w).undo_history = nullptr;
}

static std::size_t LimitOf(const TextSrcPart& part) {
  return static_cast<std::size_t>(std::max(0, part.undo_limit));
}

UndoHistory* EnsureHistory(Widget w) {
  if (!PartOf(w).enable_undo) return nullptr;
  TextSrcPart& part = PartOf(w);
  if (!part.undo_history) {
    int unit = part.text_format == KivFmtWide ? static_cast<int>(sizeof(KivWideChar)) : 1;
    auto* history = new (std::nothrow) UndoHistory(unit, LimitOf(part));
    // A text changed before the history began has no saved state in it.
    if (history && part.changed) history->MarkNeverSaved();
    part.undo_history = history;
  }
  return HistoryOf(w);
}

static KivTextPosition LengthOf(Widget w) {
  return KivTextSourceScan(w, 0, KivScanAll, KivScanRight, 1, True);
}

// The units from..to, read run by run.
static std::string ReadUnits(Widget w, KivTextPosition from, KivTextPosition to, int unit) {
  std::string units;
  units.reserve(static_cast<std::size_t>(to - from) * unit);
  while (from < to) {
    KivTextBlock block{};
    KivTextSourceRead(w, from, &block, to - from);
    if (block.length <= 0 || block.ptr == nullptr) break;
    units.append(block.ptr, static_cast<std::size_t>(block.length) * unit);
    from += block.length;
  }
  return units;
}

// Whether the wide unit at p begins (or ends) a surrogate pair, which a
// recorded range never cuts.
static bool PairStartsAt(const char* p) {
  KivWideChar c;
  std::memcpy(&c, p, sizeof c);
  return IsHighSurrogate(c);
}
static bool PairEndsAt(const char* p) {
  KivWideChar c;
  std::memcpy(&c, p, sizeof c);
  return IsLowSurrogate(c);
}

int ReplaceRecorded(Widget w, ReplaceMethod replace, KivTextPosition start, KivTextPosition end,
                    KivTextBlock* block) {
  if (!PartOf(w).enable_undo) return replace(w, start, end, block);
  UndoHistory* history = EnsureHistory(w);
  if (history == nullptr) return replace(w, start, end, block);
  if (history->Replacing()) {
    history->Disturb();
    return replace(w, start, end, block);
  }
  const KivTextPosition length = LengthOf(w);
  if (start < 0 || start > end || end > length) return replace(w, start, end, block);

  // A wide source may widen the range by a unit on either side to keep a
  // surrogate pair whole: the old characters are taken with that margin.
  const int unit = history->Unit();
  const KivTextPosition margin = unit == 2 ? 1 : 0;
  const KivTextPosition from = std::max<KivTextPosition>(0, start - margin);
  const KivTextPosition old_to = std::min<KivTextPosition>(length, end + margin);
  std::string old_units = ReadUnits(w, from, old_to, unit);

  history->EnterReplace();
  int result = replace(w, start, end, block);
  if (history->LeaveReplace()) {
    history->Lose();
    return result;
  }
  // Even a failed replace may have changed the text (a full buffer in place
  // takes part of an insertion): what is there now is compared.
  const KivTextPosition new_to = old_to + (LengthOf(w) - length);
  if (new_to < from) {
    history->Lose();
    return result;
  }
  std::string new_units = ReadUnits(w, from, new_to, unit);

  // The change is recorded as asked for: only the margin is taken off again,
  // where it is unchanged and does not end half a pair.
  std::string_view before = old_units, after = new_units;
  if (before == after) return result;  // refused, or nothing changed
  const std::size_t width = static_cast<std::size_t>(unit);
  std::size_t prefix = 0;
  if (from < start && before.size() >= width && after.size() >= width &&
      before.compare(0, width, after, 0, width) == 0 && !PairStartsAt(before.data()))
    prefix = width;
  before.remove_prefix(prefix);
  after.remove_prefix(prefix);
  if (old_to > end && before.size() >= width && after.size() >= width &&
      before.compare(before.size() - width, width, after, after.size() - width, width) == 0 &&
      !PairEndsAt(before.data() + before.size() - width)) {
    before.remove_suffix(width);
    after.remove_suffix(width);
  }
  history->Record(from + static_cast<KivTextPosition>(prefix / unit), before, after);
  return result;
}

bool UndoStep(Widget w, ReplaceMethod replace, KivTextPosition* from, KivTextPosition* to,
              bool redo) {
  UndoHistory* history = HistoryOf(w);
  if (!PartOf(w).enable_undo || history == nullptr) return false;
  history->BeginUndo(redo);
  UndoHistory::StepToUndo step;
  if (!history->NextToUndo(&step)) {
    history->EndUndo(false);
    return false;
  }
  // Undoing a step applies its changes backwards, from the last one, each
  // from its new units back to its old ones; an undone undo applies them
  // forwards again.  [first, last) follows the restored text through the
  // later changes.
  const int unit = history->Unit();
  const auto& changes = step.body->changes;
  const char* chars = step.body->chars.data();
  bool applied_all = true, any = false;
  KivTextPosition first = 0, last = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const UndoHistory::Change& c = changes[step.inverse ? i : changes.size() - 1 - i];
    const KivTextPosition removed = step.inverse ? c.old_count : c.new_count;
    const KivTextPosition inserted = step.inverse ? c.new_count : c.old_count;
    const std::size_t offset =
        c.offset + (step.inverse ? static_cast<std::size_t>(c.old_count) * unit : 0);
    KivTextBlock block{0, inserted, const_cast<char*>(chars + offset),
                       unit == 2 ? KivFmtWide : KivFmt8Bit};
    const KivTextPosition end = c.pos + removed;
    if (ReplaceRecorded(w, replace, c.pos, end, &block) != KivEditDone) {
      applied_all = false;
      break;
    }
    const KivTextPosition delta = inserted - removed;
    if (!any) {
      first = c.pos;
      last = c.pos + inserted;
    } else {
      if (end <= first) {
        first += delta;
        last += delta;
      } else if (c.pos < last) {
        last = std::max(last + delta, c.pos + inserted);
      }
      first = std::min(first, c.pos);
      last = std::max(last, c.pos + inserted);
    }
    any = true;
  }
  history->EndUndo(applied_all);
  if (!any) return false;
  if (from) *from = first;
  if (to) *to = last;
  return applied_all;
}

}  // namespace kiv
