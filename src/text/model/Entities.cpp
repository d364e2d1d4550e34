// SPDX-License-Identifier: MIT
#include "text/model/Entities.h"

#include <kiv/TextSrcP.h>

#include <algorithm>
#include <limits>

namespace kiv {

namespace {

// Entities an anchor holds at most; a fuller one is split in two, and
// additions past the end of a full last anchor start a new one.
constexpr int kAnchorCapacity = 48;

KivTextPosition EndOf(KivTextPosition anchor, const KivTextEntity* e) {
  return anchor + e->offset + static_cast<KivTextPosition>(e->length);
}

}  // namespace

struct EntityStore::Node {
  KivTextAnchor anchor;  // first, so that an anchor is its node
  Node* parent;
  Node* left;
  Node* right;
  KivTextPosition rel;  // position minus the parent's (the position itself at the root)
  std::uint32_t priority;
  KivTextEntity* last;  // the last entity of the anchor's list
  int count;
  bool live;
};

// Objects allocated in chunks that stay until the store goes, so that a
// pointer the program kept to a removed anchor still points into the
// store's memory and can be told apart from a live one.
template <typename T>
class EntityStore::Pool {
 public:
  T* Get() {
    if (!free_.empty()) {
      T* item = free_.back();
      free_.pop_back();
      return item;
    }
    if (chunks_.empty() || used_ == kChunk) {
      chunks_.push_back(std::unique_ptr<T[]>(new T[kChunk]));  // filled in by the caller
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }
  void Put(T* item) { free_.push_back(item); }
  void Reset() {
    chunks_.clear();
    free_.clear();
    used_ = kChunk;
  }
  // Whether p is the address of one of the pool's objects.
  bool Owns(const void* p) const {
    const auto* at = static_cast<const unsigned char*>(p);
    for (const auto& chunk : chunks_) {
      const auto* base = reinterpret_cast<const unsigned char*>(chunk.get());
      if (at >= base && at < base + sizeof(T) * kChunk)
        return static_cast<std::size_t>(at - base) % sizeof(T) == 0;
    }
    return false;
  }

 private:
  static constexpr int kChunk = 4096;
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::vector<T*> free_;
  int used_ = kChunk;
};

EntityStore::EntityStore()
    : nodes_(std::make_unique<Pool<Node>>()), entities_(std::make_unique<Pool<KivTextEntity>>()) {}

EntityStore::~EntityStore() = default;

// ---------------------------------------------------------------------------
// The treap of anchors

KivTextPosition EntityStore::AbsOf(const Node* node) {
  KivTextPosition abs = 0;
  for (; node; node = node->parent) abs += node->rel;
  return abs;
}

EntityStore::Node* EntityStore::FindLE(KivTextPosition pos, KivTextPosition* abs) const {
  Node* best = nullptr;
  KivTextPosition base = 0;
  for (Node* n = root_; n;) {
    const KivTextPosition at = base + n->rel;
    base = at;
    if (at <= pos) {
      best = n;
      *abs = at;
      n = n->right;
    } else {
      n = n->left;
    }
  }
  return best;
}

EntityStore::Node* EntityStore::First(KivTextPosition* abs) const {
  Node* n = root_;
  if (!n) return nullptr;
  KivTextPosition at = n->rel;
  while (n->left) {
    n = n->left;
    at += n->rel;
  }
  *abs = at;
  return n;
}

EntityStore::Node* EntityStore::Successor(Node* node, KivTextPosition* abs) {
  if (node->right) {
    node = node->right;
    *abs += node->rel;
    while (node->left) {
      node = node->left;
      *abs += node->rel;
    }
    return node;
  }
  while (node->parent && node == node->parent->right) {
    *abs -= node->rel;
    node = node->parent;
  }
  if (!node->parent) return nullptr;
  *abs -= node->rel;
  return node->parent;
}

EntityStore::Node* EntityStore::NewNode() {
  Node* node = nodes_->Get();
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  *node = Node{KivTextAnchor{0, nullptr}, nullptr, nullptr, nullptr, 0, seed_, nullptr, 0, true};
  return node;
}

// Makes the node take its parent's place; positions stay where they were.
void EntityStore::RotateUp(Node* x) {
  Node* y = x->parent;
  Node* g = y->parent;
  // The subtree between x and y changes sides: from x's inner side to y's.
  const bool from_left = x == y->left;
  Node*& inner = from_left ? x->right : x->left;
  Node* b = inner;
  (from_left ? y->left : y->right) = b;
  if (b) {
    b->parent = y;
    b->rel += x->rel;
  }
  inner = y;
  const KivTextPosition xr = x->rel;
  x->rel = y->rel + xr;
  y->rel = -xr;
  x->parent = g;
  y->parent = x;
  if (!g)
    root_ = x;
  else if (g->left == y)
    g->left = x;
  else
    g->right = x;
}

void EntityStore::Insert(Node* node, KivTextPosition abs) {
  if (!root_) {
    node->rel = abs;
    root_ = node;
    return;
  }
  Node* n = root_;
  KivTextPosition at = n->rel;
  for (;;) {
    Node*& child = abs < at ? n->left : n->right;
    if (!child) {
      child = node;
      node->parent = n;
      node->rel = abs - at;
      break;
    }
    n = child;
    at += n->rel;
  }
  while (node->parent && node->parent->priority < node->priority) RotateUp(node);
}

void EntityStore::Erase(Node* node) {
  while (node->left && node->right)
    RotateUp(node->left->priority > node->right->priority ? node->left : node->right);
  Node* child = node->left ? node->left : node->right;
  if (child) {
    child->rel += node->rel;
    child->parent = node->parent;
  }
  if (!node->parent)
    root_ = child;
  else if (node->parent->left == node)
    node->parent->left = child;
  else
    node->parent->right = child;
  if (tail_ == node) tail_ = nullptr;
  hint_ = nullptr;
  node->live = false;
  nodes_->Put(node);
}

// Every anchor at or after `from` moves by delta: on the path down, a node
// that moves takes its subtree along and its left subtree is moved back.
void EntityStore::ShiftFrom(KivTextPosition from, KivTextPosition delta) {
  KivTextPosition base = 0;
  for (Node* n = root_; n;) {
    const KivTextPosition at = base + n->rel;
    if (at >= from) {
      n->rel += delta;
      if (n->left) n->left->rel -= delta;
      base = at + delta;
      n = n->left;
    } else {
      base = at;
      n = n->right;
    }
  }
  if (tail_ && tail_abs_ >= from) tail_abs_ += delta;
  hint_ = nullptr;
}

// Moves one anchor without its neighbours (which keep their order with it).
void EntityStore::SetPosition(Node* node, KivTextPosition old_abs, KivTextPosition new_abs) {
  const KivTextPosition diff = new_abs - old_abs;
  node->rel += diff;
  if (node->left) node->left->rel -= diff;
  if (node->right) node->right->rel -= diff;
  if (tail_ == node) tail_abs_ = new_abs;
  hint_ = nullptr;
}

// SetPosition, the entities staying where they are in the text.
void EntityStore::Rebase(Node* node, KivTextPosition old_abs, KivTextPosition new_abs) {
  for (KivTextEntity* e = node->anchor.entities; e; e = e->next) e->offset += old_abs - new_abs;
  SetPosition(node, old_abs, new_abs);
}

void EntityStore::SplitIfFull(Node* node, KivTextPosition abs) {
  if (node->count <= kAnchorCapacity) return;
  KivTextEntity* before = node->anchor.entities;
  for (int i = 1; i < node->count / 2; ++i) before = before->next;
  KivTextEntity* moved = before->next;
  before->next = nullptr;
  Node* half = NewNode();
  const KivTextPosition half_abs = abs + moved->offset;
  half->anchor.entities = moved;
  half->last = node->last;
  half->count = node->count - node->count / 2;
  node->last = before;
  node->count /= 2;
  const KivTextPosition base = moved->offset;
  for (KivTextEntity* e = moved; e; e = e->next) e->offset -= base;
  Insert(half, half_abs);
  if (tail_ == node) {
    tail_ = half;
    tail_abs_ = half_abs;
  }
  hint_ = nullptr;
}

KivTextAnchor* EntityStore::HandOut(Node* node, KivTextPosition abs) {
  if (!node) return nullptr;
  node->anchor.position = abs;
  return &node->anchor;
}

// ---------------------------------------------------------------------------
// Entities

KivTextEntity* EntityStore::NewEntity(int type, int flags, XtPointer data, XrmQuark property) {
  KivTextEntity* e = entities_->Get();
  *e = KivTextEntity{
      static_cast<short>(type), static_cast<short>(flags), nullptr, data, 0, 0, property};
  ++entity_count_;
  return e;
}

void EntityStore::FreeEntity(KivTextEntity* e) {
  --entity_count_;
  e->length = 0;
  entities_->Put(e);
}

// Takes e, which follows prev (null: e is the first), out of the node's list.
void EntityStore::Unlink(Node* node, KivTextEntity* prev, KivTextEntity* e) {
  (prev ? prev->next : node->anchor.entities) = e->next;
  if (node->last == e) node->last = prev;
  --node->count;
  FreeEntity(e);
}

void EntityStore::Touch(KivTextPosition left, KivTextPosition right) {
  if (changed_left_ >= changed_right_) {
    changed_left_ = left;
    changed_right_ = right;
  } else {
    changed_left_ = std::min(changed_left_, left);
    changed_right_ = std::max(changed_right_, right);
  }
}

// An entity added where one just like it was removed (a line marked anew
// the way it was) changes nothing that shows.
void EntityStore::Added(KivTextPosition start, KivTextPosition end, XrmQuark property) {
  if (!removed_.empty()) {
    if (!removed_sorted_) {
      std::sort(removed_.begin(), removed_.end(),
                [](const Removed& a, const Removed& b) { return a.start < b.start; });
      removed_sorted_ = true;
    }
    auto same = std::lower_bound(removed_.begin(), removed_.end(), start,
                                 [](const Removed& r, KivTextPosition at) { return r.start < at; });
    if (same != removed_.end() && same->start == start && same->end == end &&
        same->property == property && !same->back) {
      same->back = true;
      return;
    }
  }
  Touch(start, end);
}

// The removed entities that did not come back are changes.
void EntityStore::SettleRemoved() {
  for (const Removed& r : removed_)
    if (!r.back) Touch(r.start, r.end);
  removed_.clear();
  removed_sorted_ = true;
}

bool EntityStore::TakeChanged(KivTextPosition* left, KivTextPosition* right) {
  SettleRemoved();
  if (changed_left_ >= changed_right_) return false;
  *left = changed_left_;
  *right = changed_right_;
  changed_left_ = changed_right_ = 0;
  return true;
}

KivTextEntity* EntityStore::Add(int type, int flags, XtPointer data, KivTextPosition position,
                                KivTextPosition length, XrmQuark property) {
  ++version_;
  const KivTextPosition end = position + length;
  auto append_node = [&](KivTextEntity* e) {
    Node* node = NewNode();
    node->anchor.entities = node->last = e;
    node->count = 1;
    e->offset = 0;
    Insert(node, position);
    return node;
  };

  // Ascending additions: after the last entity of the last anchor.
  if (tail_ && position >= EndOf(tail_abs_, tail_->last)) {
    KivTextEntity* e = NewEntity(type, flags, data, property);
    e->length = static_cast<Cardinal>(length);
    if (tail_->count >= kAnchorCapacity) {
      tail_ = append_node(e);
      tail_abs_ = position;
    } else {
      e->offset = position - tail_abs_;
      tail_->last->next = e;
      tail_->last = e;
      ++tail_->count;
    }
    Added(position, end, property);
    return e;
  }

  if (!root_) {
    KivTextEntity* e = NewEntity(type, flags, data, property);
    e->length = static_cast<Cardinal>(length);
    tail_ = append_node(e);
    tail_abs_ = position;
    Added(position, end, property);
    return e;
  }

  KivTextPosition abs = 0;
  Node* node = nullptr;
  KivTextEntity* before = nullptr;
  // Ascending additions inside the text (a line marked anew) go after the
  // entity added last, when nothing lies between.
  auto nothing_between = [&] {
    if (hint_->next) return hint_abs_ + hint_->next->offset >= end;
    KivTextPosition next_abs = hint_abs_;
    const Node* next = Successor(hint_node_, &next_abs);
    return !next || next_abs + next->anchor.entities->offset >= end;
  };
  if (hint_ && position >= EndOf(hint_abs_, hint_) && nothing_between()) {
    node = hint_node_;
    abs = hint_abs_;
    before = hint_;
  } else {
    node = FindLE(position, &abs);
  }
  if (!node) {
    // Before the first anchor.
    Node* first = First(&abs);
    const KivTextPosition first_start = abs + first->anchor.entities->offset;
    if (end > first_start) return nullptr;
    KivTextEntity* e = NewEntity(type, flags, data, property);
    e->length = static_cast<Cardinal>(length);
    if (first->count >= kAnchorCapacity) {
      if (end > abs) Rebase(first, abs, first_start);
      append_node(e);
    } else {
      Rebase(first, abs, position);
      e->next = first->anchor.entities;
      first->anchor.entities = e;
      ++first->count;
    }
    Added(position, end, property);
    return e;
  }

  // Within the anchor: after the last entity that starts before it.
  for (KivTextEntity* e = before ? before->next : node->anchor.entities; e; e = e->next) {
    const KivTextPosition start = abs + e->offset;
    if (start >= end) break;
    if (EndOf(abs, e) > position) return nullptr;
    before = e;
  }
  KivTextPosition next_abs = 0;
  Node* next = before == node->last ? Successor(node, &(next_abs = abs)) : nullptr;
  if (next) {
    const KivTextPosition next_start = next_abs + next->anchor.entities->offset;
    if (end > next_start) return nullptr;
    // The next anchor may sit before its first entity, in the new one's way.
    if (end > next_abs) Rebase(next, next_abs, next_start);
  }
  KivTextEntity* e = NewEntity(type, flags, data, property);
  e->length = static_cast<Cardinal>(length);
  if (before == node->last && node->count >= kAnchorCapacity) {
    Node* added = append_node(e);
    if (!next) {
      tail_ = added;
      tail_abs_ = position;
    }
    hint_node_ = added;
    hint_abs_ = position;
  } else {
    if (before == node->last && !next) {
      tail_ = node;
      tail_abs_ = abs;
    }
    e->offset = position - abs;
    KivTextEntity** link = before ? &before->next : &node->anchor.entities;
    e->next = *link;
    *link = e;
    if (before == node->last) node->last = e;
    ++node->count;
    hint_node_ = node;
    hint_abs_ = abs;
    if (node->count > kAnchorCapacity) {
      SplitIfFull(node, abs);
      hint_node_ = nullptr;
    }
  }
  hint_ = hint_node_ ? e : nullptr;
  Added(position, end, property);
  return e;
}

void EntityStore::Clear(KivTextPosition left, KivTextPosition right) {
  if (left >= right || !root_) return;
  ++version_;
  hint_ = nullptr;
  KivTextPosition abs = 0;
  Node* node = FindLE(left, &abs);
  if (!node) node = First(&abs);
  while (node && abs < right) {
    KivTextPosition next_abs = abs;
    Node* next = Successor(node, &next_abs);
    KivTextEntity* prev = nullptr;
    for (KivTextEntity* e = node->anchor.entities; e;) {
      KivTextEntity* following = e->next;
      const KivTextPosition start = abs + e->offset, stop = EndOf(abs, e);
      if (stop <= left || start >= right) {
        prev = e;
        e = following;
        continue;
      }
      if (start >= left && stop <= right) {
        if (!removed_.empty() && removed_.back().start > start) removed_sorted_ = false;
        removed_.push_back({start, stop, e->property});
      } else
        Touch(std::max(start, left), std::min(stop, right));
      if (start < left && stop > right) {
        // Over the whole range: the part after it becomes an entity of its own.
        KivTextEntity* rest = NewEntity(e->type, e->flags, e->data, e->property);
        rest->offset = right - abs;
        rest->length = static_cast<Cardinal>(stop - right);
        rest->next = following;
        e->next = rest;
        e->length = static_cast<Cardinal>(left - start);
        if (node->last == e) node->last = rest;
        ++node->count;
        prev = rest;
      } else if (start < left) {
        e->length = static_cast<Cardinal>(left - start);
        prev = e;
      } else if (stop > right) {
        e->offset = right - abs;
        e->length = static_cast<Cardinal>(stop - right);
        prev = e;
      } else {
        Unlink(node, prev, e);
      }
      e = following;
    }
    if (node->count == 0)
      Erase(node);
    else
      SplitIfFull(node, abs);
    node = next;
    abs = next_abs;
  }
}

void EntityStore::ClearAll() {
  ++version_;
  if (root_) Touch(0, std::numeric_limits<KivTextPosition>::max());
  removed_.clear();
  root_ = tail_ = hint_node_ = nullptr;
  hint_ = nullptr;
  nodes_->Reset();
  entities_->Reset();
  entity_count_ = 0;
}

void EntityStore::Replaced(KivTextPosition start, KivTextPosition old_end,
                           KivTextPosition new_end) {
  const KivTextPosition delta = new_end - old_end;
  ++version_;
  // Changes not shown yet follow the text.
  SettleRemoved();
  if (changed_left_ < changed_right_) {
    auto follow = [&](KivTextPosition pos, KivTextPosition inside) {
      return pos <= start ? pos : pos >= old_end ? pos + delta : inside;
    };
    changed_left_ = follow(changed_left_, start);
    changed_right_ = std::max(follow(changed_right_, new_end), changed_left_ + 1);
  }
  if (!root_) return;
  hint_ = nullptr;
  // The anchors that may hold entities meeting the range: the last one at
  // or before its start, and those inside it.
  affected_.clear();
  KivTextPosition abs = 0;
  Node* node = FindLE(start, &abs);
  if (!node) node = First(&abs);
  while (node && (abs <= start || abs < old_end)) {
    affected_.emplace_back(node, abs);
    node = Successor(node, &abs);
  }
  // The rest moves with the text.
  if (delta != 0) ShiftFrom(std::max(old_end, start + 1), delta);

  // Where the entities of the affected anchors go, by their old bounds.
  // The kept ones of anchors inside the range join the first anchor that
  // keeps any (they lie after all of its own).
  Node* keeper = nullptr;
  KivTextPosition keeper_abs = 0;
  for (auto [n, at] : affected_) {
    KivTextEntity* prev = nullptr;
    for (KivTextEntity* e = n->anchor.entities; e;) {
      KivTextEntity* following = e->next;
      const KivTextPosition es = at + e->offset, ee = EndOf(at, e);
      bool keep = true;
      if (ee <= start) {
        // Before the range.
      } else if (es < start && ee > old_end) {
        e->length = static_cast<Cardinal>(ee - es + delta);  // over it: takes the new text in
      } else if (es >= old_end) {
        e->offset += delta;  // after it (the anchor itself did not move)
      } else if (es < start) {
        e->length = static_cast<Cardinal>(start - es);
      } else if (ee > old_end) {
        e->offset = new_end - at;
        e->length = static_cast<Cardinal>(ee - old_end);
      } else {
        keep = false;
      }
      if (keep)
        prev = e;
      else
        Unlink(n, prev, e);
      e = following;
    }
    if (n->count == 0) {
      Erase(n);
      continue;
    }
    if (!keeper) {
      keeper = n;
      keeper_abs = at;
      // An anchor inside the removed range goes to where its text now starts.
      if (at > start) {
        Rebase(n, at, new_end);
        keeper_abs = new_end;
      }
      continue;
    }
    // Joins the keeper: offsets from the keeper's position.
    for (KivTextEntity* e = n->anchor.entities; e; e = e->next) e->offset += at - keeper_abs;
    keeper->last->next = n->anchor.entities;
    keeper->last = n->last;
    keeper->count += n->count;
    n->anchor.entities = nullptr;
    n->count = 0;
    Erase(n);
  }
  if (keeper) SplitIfFull(keeper, keeper_abs);
}

// ---------------------------------------------------------------------------
// Lookups

KivTextAnchor* EntityStore::FindAnchor(KivTextPosition pos) {
  KivTextPosition abs = 0;
  Node* node = FindLE(pos, &abs);
  if (!node) node = First(&abs);
  return HandOut(node, abs);
}

KivTextAnchor* EntityStore::NextAnchor(const KivTextAnchor* anchor) {
  if (!anchor || !nodes_->Owns(anchor)) return nullptr;
  auto* node = reinterpret_cast<Node*>(const_cast<KivTextAnchor*>(anchor));
  if (!node->live) return nullptr;
  KivTextPosition abs = AbsOf(node);
  return HandOut(Successor(node, &abs), abs);
}

bool EntityStore::AnchorAndEntity(KivTextPosition pos, KivTextAnchor** anchor,
                                  KivTextEntity** entity) {
  KivTextPosition abs = 0;
  Node* node = FindLE(pos, &abs);
  if (!node) node = First(&abs);
  *anchor = HandOut(node, abs);
  *entity = nullptr;
  if (!node) return false;
  for (KivTextEntity* e = node->anchor.entities; e; e = e->next) {
    if (abs + e->offset > pos) {
      *entity = e;
      return false;
    }
    if (EndOf(abs, e) > pos) {
      *entity = e;
      return true;
    }
  }
  return false;
}

EntityStore::Walk::Walk(const EntityStore& store, KivTextPosition pos) {
  node_ = store.FindLE(pos, &anchor_);
  if (!node_) node_ = store.First(&anchor_);
  entity_ = node_ ? node_->anchor.entities : nullptr;
  while (entity_ && End() <= pos) Next();
}

void EntityStore::Walk::Next() {
  entity_ = entity_->next;
  if (entity_) return;
  node_ = Successor(node_, &anchor_);
  entity_ = node_ ? node_->anchor.entities : nullptr;
}

EntityStore* EntitiesOf(Widget source) {
  return static_cast<EntityStore*>(reinterpret_cast<TextSrcObject>(source)->textSrc.entities);
}

}  // namespace kiv
