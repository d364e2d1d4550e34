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

std::size_t UndoHistory::Step::Bytes() const {
  return sizeof(Step) + chars.size() + changes.size() * sizeof(Change);
}

bool UndoHistory::IsOneCharacter(std::string_view units) const {
  if (units.size() == static_cast<std::size_t>(unit_)) return true;
  if (unit_ != 2 || units.size() != 4) return false;
  KivWideChar pair[2];
  std::memcpy(pair, units.data(), sizeof pair);
  return IsHighSurrogate(pair[0]) && IsLowSurrogate(pair[1]);
}

// What a closed step may join: one typed character, or one deleted one
// (its direction is known only once a second one follows).
UndoHistory::Kind UndoHistory::KindOf(const Step& step) const {
  if (step.changes.size() != 1) return Kind::kOther;
  const Change& c = step.changes.front();
  const std::string_view chars = step.chars;
  const auto units = [&](std::size_t at, Pos count) {
    return chars.substr(at, static_cast<std::size_t>(count) * unit_);
  };
  if (c.old_count == 0 && IsOneCharacter(units(c.offset, c.new_count))) return Kind::kTyping;
  if (c.new_count == 0 && IsOneCharacter(units(c.offset, c.old_count))) return Kind::kDeletion;
  return Kind::kOther;
}

// Joins a one-change step into the last step when it continues it.
bool UndoHistory::JoinWithLast(const Step& step) {
  if (step.kind == Kind::kOther || steps_.empty()) return false;
  Step& last = steps_.back();
  if (last.kind == Kind::kOther || last.changes.size() != 1) return false;
  const Change& c = step.changes.front();
  Change& l = last.changes.back();
  const std::size_t before = last.Bytes();
  if (step.kind == Kind::kTyping) {
    if (last.kind != Kind::kTyping || c.pos != l.pos + l.new_count) return false;
    last.chars.append(step.chars);
    l.new_count += c.new_count;
  } else if (last.kind == Kind::kTyping) {
    return false;
  } else if (last.kind != Kind::kDeleteForward && c.pos + c.old_count == l.pos) {
    last.chars.insert(l.offset, step.chars);  // backspacing: the new one comes first
    l.pos = c.pos;
    l.old_count += c.old_count;
    last.kind = Kind::kDeleteBackward;
  } else if (last.kind != Kind::kDeleteBackward && c.pos == l.pos) {
    last.chars.append(step.chars);
    l.old_count += c.old_count;
    last.kind = Kind::kDeleteForward;
  } else {
    return false;
  }
  bytes_ = bytes_ - before + last.Bytes();
  return true;
}

void UndoHistory::Record(Pos pos, std::string_view old_chars, std::string_view new_chars) {
  if (old_chars.empty() && new_chars.empty()) return;
  if (!open_lost_) {
    try {
      Change change{pos, static_cast<Pos>(old_chars.size() / unit_),
                    static_cast<Pos>(new_chars.size() / unit_), open_.chars.size()};
      open_.chars.append(old_chars);
      open_.chars.append(new_chars);
      open_.changes.push_back(change);
      if (open_.Bytes() > limit_) Fail();
    } catch (const std::bad_alloc&) {
      Fail();
    }
  }
  if (group_depth_ == 0 && !undoing_) CloseOpenStep();
}

// The open step cannot be kept: it and, at its close, all before it go.
void UndoHistory::Fail() {
  open_ = Step{};
  open_lost_ = true;
}

void UndoHistory::CloseOpenStep() {
  if (open_lost_) {
    Clear();
    return;
  }
  if (open_.changes.empty()) return;
  Step step = std::move(open_);
  open_ = Step{};
  in_sequence_ = false;  // an edit of its own: what was undone is redoable
  step.kind = KindOf(step);
  try {
    if (JoinWithLast(step)) {
      Trim();
      return;
    }
    Push(std::move(step));
  } catch (const std::bad_alloc&) {
    Clear();
  }
}

void UndoHistory::Push(Step&& step) {
  bytes_ += step.Bytes();
  steps_.push_back(std::move(step));
  Trim();
}

void UndoHistory::Trim() {
  while (bytes_ > limit_ && !steps_.empty()) {
    bytes_ -= steps_.front().Bytes();
    steps_.pop_front();
    ++base_;
  }
}

void UndoHistory::Clear() {
  base_ += static_cast<std::int64_t>(steps_.size());
  steps_.clear();
  bytes_ = 0;
  open_ = Step{};
  open_lost_ = false;
  in_sequence_ = false;
}

void UndoHistory::SetLimit(std::size_t limit) {
  limit_ = limit;
  Trim();
}

void UndoHistory::EndGroup() {
  if (group_depth_ == 0) return;  // an unmatched end changes nothing
  if (--group_depth_ == 0 && !undoing_) CloseOpenStep();
}

void UndoHistory::BeginUndo() {
  // Changes made earlier in an open group are a step of their own, before
  // the undo.
  CloseOpenStep();
  undoing_ = true;
}

const std::vector<UndoHistory::Change>* UndoHistory::NextToUndo(const std::string** chars) {
  const auto end = base_ + static_cast<std::int64_t>(steps_.size());
  undo_target_ = in_sequence_ ? next_undo_ : end - 1;
  if (undo_target_ < base_ || undo_target_ >= end) return nullptr;
  const Step& step = steps_[static_cast<std::size_t>(undo_target_ - base_)];
  *chars = &step.chars;
  return &step.changes;
}

void UndoHistory::EndUndo(bool applied_all) {
  undoing_ = false;
  if (open_lost_) {
    Clear();
    return;
  }
  if (open_.changes.empty() && !applied_all) return;  // nothing happened
  Step step = std::move(open_);
  open_ = Step{};
  step.kind = Kind::kOther;  // an undo never joins a later edit
  if (!step.changes.empty()) {
    try {
      Push(std::move(step));
    } catch (const std::bad_alloc&) {
      Clear();
      return;
    }
  }
  in_sequence_ = applied_all;
  next_undo_ = undo_target_ - 1;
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
    part.undo_history = new (std::nothrow) UndoHistory(unit, LimitOf(part));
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
    history->Clear();
    return result;
  }
  // Even a failed replace may have changed the text (a full buffer in place
  // takes part of an insertion): what is there now is compared.
  const KivTextPosition new_to = old_to + (LengthOf(w) - length);
  if (new_to < from) {
    history->Clear();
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

bool UndoStep(Widget w, ReplaceMethod replace, KivTextPosition* from, KivTextPosition* to) {
  UndoHistory* history = HistoryOf(w);
  if (!PartOf(w).enable_undo || history == nullptr) return false;
  history->BeginUndo();
  const std::string* step_chars = nullptr;
  const auto* step_changes = history->NextToUndo(&step_chars);
  if (step_changes == nullptr) {
    history->EndUndo(false);
    return false;
  }
  // A copy: an edit callback may empty the history while the step is applied.
  std::vector<UndoHistory::Change> changes;
  std::string chars;
  try {
    changes = *step_changes;
    chars = *step_chars;
  } catch (const std::bad_alloc&) {
    history->EndUndo(false);
    return false;
  }

  // Undone last change first; [first, last) follows the restored text
  // through the later inverse changes.
  const int unit = history->Unit();
  bool applied_all = true, any = false;
  KivTextPosition first = 0, last = 0;
  for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
    KivTextBlock block{0, c->old_count, chars.data() + c->offset,
                       unit == 2 ? KivFmtWide : KivFmt8Bit};
    const KivTextPosition end = c->pos + c->new_count;
    if (ReplaceRecorded(w, replace, c->pos, end, &block) != KivEditDone) {
      applied_all = false;
      break;
    }
    const KivTextPosition delta = c->old_count - c->new_count;
    if (!any) {
      first = c->pos;
      last = c->pos + c->old_count;
    } else {
      if (end <= first) {
        first += delta;
        last += delta;
      } else if (c->pos < last) {
        last = std::max(last + delta, c->pos + c->old_count);
      }
      first = std::min(first, c->pos);
      last = std::max(last, c->pos + c->old_count);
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
