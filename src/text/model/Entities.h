// SPDX-License-Identifier: MIT
// The entities of a text source: ranges of its text marked with a property
// (the tokens of a syntax highlighter), kept in anchors.
//
// An anchor holds up to a few dozen entities in ascending order, at offsets
// from its own position; the anchors are the nodes of a treap ordered by
// position.  A node stores its position relative to its parent's, so that
// moving every anchor after an edit is a walk down one path: a lookup, an
// addition, a removal and the shift after a replace each cost O(log n) in
// the number of entities (plus the few entities of the anchors touched).
// Entities added in ascending order, as a highlighter marks a file, are
// appended to the last anchor in constant time.
//
// Invariants: anchors have strictly ascending positions and none is empty;
// every entity of an anchor starts at or after the anchor's position and
// ends at or before the next anchor's; entities never overlap and are at
// least one position long.
#pragma once

#include <kiv/TextSrc.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv {

class EntityStore {
 public:
  EntityStore();
  ~EntityStore();
  EntityStore(const EntityStore&) = delete;
  EntityStore& operator=(const EntityStore&) = delete;

  // Marks [position, position + length) (length at least 1); null when it
  // would overlap an entity already there.
  KivTextEntity* Add(int type, int flags, XtPointer data, KivTextPosition position,
                     KivTextPosition length, XrmQuark property);
  // Removes the entities inside [left, right) and cuts those that reach into
  // it (one that reaches over it on both sides becomes two).
  void Clear(KivTextPosition left, KivTextPosition right);
  void ClearAll();
  // The text from start to old_end became start..new_end: entities after it
  // move with the text, those inside go, those reaching into it are cut,
  // and one reaching over it on both sides takes the new text in.
  void Replaced(KivTextPosition start, KivTextPosition old_end, KivTextPosition new_end);

  // The anchor of pos (the last one at or before it, else the first after
  // it), its position brought up to date; null when there are no entities.
  KivTextAnchor* FindAnchor(KivTextPosition pos);
  // The anchor after `anchor`; null at the end, or when `anchor` is not a
  // live anchor of this store.
  KivTextAnchor* NextAnchor(const KivTextAnchor* anchor);
  // FindAnchor(pos), and the entity covering pos (true), or else the first
  // entity of that anchor after pos (null when there is none).
  bool AnchorAndEntity(KivTextPosition pos, KivTextAnchor** anchor, KivTextEntity** entity);

  bool Empty() const { return root_ == nullptr; }
  // Changes with every change of the store: a Walk made at one version
  // holds until the next.
  std::uint64_t Version() const { return version_; }
  std::size_t Count() const { return entity_count_; }
  // The range whose entities were added or cleared since the last call;
  // false when none were.
  bool TakeChanged(KivTextPosition* left, KivTextPosition* right);

  struct Node;

  // The entities from a position on, in order: at first the first entity
  // that ends after the position.  Valid until the next change of the store.
  class Walk {
   public:
    Walk() = default;
    Walk(const EntityStore& store, KivTextPosition pos);
    bool Done() const { return entity_ == nullptr; }
    KivTextPosition Start() const { return anchor_ + entity_->offset; }
    KivTextPosition End() const { return Start() + static_cast<KivTextPosition>(entity_->length); }
    XrmQuark Property() const { return entity_->property; }
    void Next();

   private:
    Node* node_ = nullptr;
    KivTextPosition anchor_ = 0;
    const KivTextEntity* entity_ = nullptr;
  };

 private:
  template <typename T>
  class Pool;

  Node* FindLE(KivTextPosition pos, KivTextPosition* abs) const;
  Node* First(KivTextPosition* abs) const;
  static Node* Successor(Node* node, KivTextPosition* abs);
  static KivTextPosition AbsOf(const Node* node);
  Node* NewNode();
  void Insert(Node* node, KivTextPosition abs);
  void Erase(Node* node);
  void RotateUp(Node* node);
  void ShiftFrom(KivTextPosition from, KivTextPosition delta);
  void SetPosition(Node* node, KivTextPosition old_abs, KivTextPosition new_abs);
  void Rebase(Node* node, KivTextPosition old_abs, KivTextPosition new_abs);
  void SplitIfFull(Node* node, KivTextPosition abs);
  KivTextEntity* NewEntity(int type, int flags, XtPointer data, XrmQuark property);
  void FreeEntity(KivTextEntity* entity);
  void Unlink(Node* node, KivTextEntity* prev, KivTextEntity* entity);
  void Touch(KivTextPosition left, KivTextPosition right);
  void Added(KivTextPosition start, KivTextPosition end, XrmQuark property);
  void SettleRemoved();
  KivTextAnchor* HandOut(Node* node, KivTextPosition abs);

  Node* root_ = nullptr;
  std::uint64_t version_ = 0;
  std::unique_ptr<Pool<Node>> nodes_;
  std::unique_ptr<Pool<KivTextEntity>> entities_;
  std::size_t entity_count_ = 0;
  std::uint32_t seed_ = 0x9E3779B9u;
  // The last anchor and its position, while no shift has moved it: the
  // place ascending additions go.
  Node* tail_ = nullptr;
  KivTextPosition tail_abs_ = 0;
  KivTextPosition changed_left_ = 0, changed_right_ = 0;
  // Entities removed whole since the last TakeChanged, and whether one just
  // like it was added since.
  struct Removed {
    KivTextPosition start, end;
    XrmQuark property;
    bool back = false;
  };
  std::vector<Removed> removed_;
  bool removed_sorted_ = true;
  // The entity added last, its anchor and the anchor's position, until the
  // store changes otherwise.
  KivTextEntity* hint_ = nullptr;
  Node* hint_node_ = nullptr;
  KivTextPosition hint_abs_ = 0;
  std::vector<std::pair<Node*, KivTextPosition>> affected_;  // reused by Replaced
};

// The entities of a source (a TextSrc): null until the first is added.
EntityStore* EntitiesOf(Widget source);

}  // namespace kiv
