// SPDX-License-Identifier: MIT
// Entities of a text source: adding, clearing and finding them, their moves
// with every replace (an undo's too), checked against a plain model over long
// random sequences, the anchors' invariants after every step, the property
// callback, and bad input.
#include "TextSourceTest.h"

#include <kiv/AsciiText.h>
#include <kiv/TextP.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

struct Span {
  KivTextPosition start, end;
  XrmQuark property;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "[" << s.start << "," << s.end << ")" << XrmQuarkToString(s.property);
}

class EntitiesTest : public kivtest::SourceTest {
 protected:
  void SetUp() override {
    SourceTest::SetUp();
    keyword_ = XrmStringToQuark("keyword");
    comment_ = XrmStringToQuark("comment");
  }

  Widget Source(const std::string& text) {
    return MakeSource(
        {A(XtNstring, reinterpret_cast<XtArgVal>(text.c_str())), A(XtNeditType, KivEditModeEdit)});
  }

  static KivTextEntity* Add(Widget src, KivTextPosition at, Cardinal length, XrmQuark property) {
    return KivTextSourceAddEntity(src, 0, 0, nullptr, at, length, property);
  }

  // Every entity through the anchors, checking what the anchors promise:
  // ascending positions, entities in order inside [anchor, next anchor].
  static std::vector<Span> Spans(Widget src) {
    std::vector<Span> spans;
    KivTextPosition previous_anchor = -1;
    for (KivTextAnchor* a = KivTextSourceFindAnchor(src, 0); a;
         a = KivTextSourceNextAnchor(src, a)) {
      EXPECT_GT(a->position, previous_anchor);
      EXPECT_NE(a->entities, nullptr) << "an empty anchor at " << a->position;
      if (!spans.empty()) EXPECT_LE(spans.back().end, a->position);
      previous_anchor = a->position;
      for (KivTextEntity* e = a->entities; e; e = e->next) {
        const KivTextPosition start = a->position + e->offset;
        EXPECT_GE(e->offset, 0);
        EXPECT_GT(e->length, 0u);
        if (!spans.empty()) EXPECT_LE(spans.back().end, start);
        spans.push_back({start, start + static_cast<KivTextPosition>(e->length), e->property});
      }
    }
    return spans;
  }

  XrmQuark keyword_ = NULLQUARK, comment_ = NULLQUARK;
};

// What a replace of start..old_end by `length` characters does to the
// spans, and what clearing left..right does: the rules the store follows,
// written over a plain list.
std::vector<Span> ModelReplace(const std::vector<Span>& spans, KivTextPosition start,
                               KivTextPosition old_end, KivTextPosition length) {
  const KivTextPosition new_end = start + length, delta = new_end - old_end;
  std::vector<Span> out;
  for (Span s : spans) {
    if (s.end <= start) {
    } else if (s.start < start && s.end > old_end) {
      s.end += delta;
    } else if (s.start >= old_end) {
      s.start += delta;
      s.end += delta;
    } else if (s.start < start) {
      s.end = start;
    } else if (s.end > old_end) {
      s = {new_end, s.end + delta, s.property};
    } else {
      continue;
    }
    out.push_back(s);
  }
  return out;
}

std::vector<Span> ModelClear(const std::vector<Span>& spans, KivTextPosition left,
                             KivTextPosition right) {
  if (left >= right) return spans;
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (s.end <= left || s.start >= right) {
      out.push_back(s);
      continue;
    }
    if (s.start < left) out.push_back({s.start, left, s.property});
    if (s.end > right) out.push_back({right, s.end, s.property});
  }
  return out;
}

TEST_F(EntitiesTest, AddFindAndClear) {
  Widget src = Source("int main(void) { return 0; }\n");
  EXPECT_EQ(KivTextSourceFindAnchor(src, 5), nullptr);
  KivTextEntity* type = Add(src, 0, 3, keyword_);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Add(src, 17, 6, keyword_)->property, keyword_);
  // Overlaps are refused, touching is not.
  EXPECT_EQ(Add(src, 2, 3, comment_), nullptr);
  EXPECT_EQ(Add(src, 20, 5, comment_), nullptr);
  ASSERT_NE(Add(src, 3, 1, comment_), nullptr);
  EXPECT_EQ(Spans(src),
            (std::vector<Span>{{0, 3, keyword_}, {3, 4, comment_}, {17, 23, keyword_}}));

  KivTextAnchor* anchor = nullptr;
  KivTextEntity* entity = nullptr;
  EXPECT_TRUE(KivTextSourceAnchorAndEntity(src, 2, &anchor, &entity));
  EXPECT_EQ(entity, type);
  EXPECT_EQ(anchor->position + entity->offset, 0);
  // Between entities: the next one of the anchor, if any.
  EXPECT_FALSE(KivTextSourceAnchorAndEntity(src, 10, &anchor, &entity));
  EXPECT_TRUE(entity == nullptr || anchor->position + entity->offset > 10);

  KivTextSourceClearEntities(src, 1, 18);
  EXPECT_EQ(Spans(src), (std::vector<Span>{{0, 1, keyword_}, {18, 23, keyword_}}));
  // Clearing inside one entity leaves two.
  KivTextSourceClearEntities(src, 19, 21);
  EXPECT_EQ(Spans(src),
            (std::vector<Span>{{0, 1, keyword_}, {18, 19, keyword_}, {21, 23, keyword_}}));
  KivTextSourceClearEntities(src, 0, 100);
  EXPECT_EQ(KivTextSourceFindAnchor(src, 0), nullptr);
}

// One entity "word" over 10..15, and what each replace leaves of it.
TEST_F(EntitiesTest, ReplacesMoveCutOrWidenEntities) {
  struct Case {
    KivTextPosition start, end;
    const char* chars;
    std::vector<Span> left;
  };
  const XrmQuark k = XrmStringToQuark("keyword");
  const Case cases[] = {
      {2, 2, "abc", {{13, 18, k}}},   // before: moves
      {10, 10, "ab", {{12, 17, k}}},  // at its start: moves
      {12, 12, "ab", {{10, 17, k}}},  // inside: takes the text in
      {15, 15, "ab", {{10, 15, k}}},  // at its end: stays
      {8, 12, "", {{8, 11, k}}},      // over its start: cut
      {12, 20, "xy", {{10, 12, k}}},  // over its end: cut
      {11, 13, "wxyz", {{10, 17, k}}},
      {10, 15, "abcdef", {}},  // the whole of it: gone
      {5, 18, "", {}},
  };
  for (const Case& c : cases) {
    Widget src = Source("0123456789abcdefghijklmnopqrstuvwxyz\n");
    ASSERT_NE(Add(src, 10, 5, keyword_), nullptr);
    ASSERT_EQ(Replace(src, c.start, c.end, c.chars), KivEditDone);
    EXPECT_EQ(Spans(src), c.left) << c.start << ".." << c.end << " by \"" << c.chars << "\"";
    XtDestroyWidget(src);
  }
}

// Long random sequences of additions, clearings and replaces, some anchors
// filled past their capacity, against the model; every step checks the
// whole list and a few lookups.
TEST_F(EntitiesTest, RandomSequencesFollowTheModel) {
  std::mt19937 random(20270105);
  std::string text(4000, 'x');
  Widget src = Source(text);
  std::vector<Span> model;
  const XrmQuark properties[] = {keyword_, comment_, XrmStringToQuark("string")};
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  size_t most_anchors = 0;
  for (int step = 0; step < 4000; ++step) {
    const auto length = static_cast<KivTextPosition>(text.size());
    std::ostringstream what;
    const int kind = pick(10);
    if (kind < 6) {
      // Mostly short ones, ascending now and then, as a highlighter adds them.
      const KivTextPosition at =
          kind == 0 && !model.empty() ? model.back().end + pick(3) : pick(static_cast<int>(length));
      const auto size = static_cast<Cardinal>(1 + pick(kind == 5 ? 200 : 6));
      const XrmQuark property = properties[pick(3)];
      what << "add " << at << " " << size;
      const bool fits = at + static_cast<KivTextPosition>(size) <= length;
      const bool overlaps = std::any_of(model.begin(), model.end(), [&](const Span& s) {
        return s.start < at + static_cast<KivTextPosition>(size) && s.end > at;
      });
      if (!fits) continue;  // refused with a warning: tested below
      KivTextEntity* e = Add(src, at, size, property);
      ASSERT_EQ(e != nullptr, !overlaps) << what.str();
      if (e) {
        model.push_back({at, at + static_cast<KivTextPosition>(size), property});
        std::sort(model.begin(), model.end(),
                  [](const Span& a, const Span& b) { return a.start < b.start; });
      }
    } else if (kind < 7 && pick(2) == 0) {
      const KivTextPosition left = pick(static_cast<int>(length)), right = left + pick(40);
      what << "clear " << left << " " << right;
      KivTextSourceClearEntities(src, left, right);
      model = ModelClear(model, left, right);
    } else if (kind < 7) {
      // A line marked anew, as a highlighter does: cleared, and its
      // entities added again in order, with one more at its end.
      const KivTextPosition left = pick(static_cast<int>(length)), right = left + 80;
      what << "remark " << left << " " << right;
      std::vector<Span> inside;
      for (const Span& s : model)
        if (s.start >= left && s.end <= right) inside.push_back(s);
      KivTextSourceClearEntities(src, left, right);
      model = ModelClear(model, left, right);
      for (const Span& s : inside) {
        ASSERT_NE(Add(src, s.start, static_cast<Cardinal>(s.end - s.start), s.property), nullptr)
            << what.str();
        model.push_back(s);
      }
      std::sort(model.begin(), model.end(),
                [](const Span& a, const Span& b) { return a.start < b.start; });
    } else {
      const KivTextPosition start = pick(static_cast<int>(length));
      const KivTextPosition end = std::min(length, start + pick(kind == 9 ? 60 : 4));
      const std::string chars(static_cast<size_t>(pick(kind == 8 ? 300 : 4)), 'y');
      what << "replace " << start << " " << end << " " << chars.size();
      ASSERT_EQ(Replace(src, start, end, chars), KivEditDone);
      text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), chars);
      model = ModelReplace(model, start, end, static_cast<KivTextPosition>(chars.size()));
    }
    ASSERT_EQ(Spans(src), model) << "after step " << step << ": " << what.str();
    size_t anchors = 0;
    for (KivTextAnchor* a = KivTextSourceFindAnchor(src, 0); a; a = KivTextSourceNextAnchor(src, a))
      ++anchors;
    most_anchors = std::max(most_anchors, anchors);
    for (int probe = 0; probe < 3; ++probe) {
      const KivTextPosition pos = pick(static_cast<int>(text.size()) + 1);
      KivTextAnchor* anchor;
      KivTextEntity* entity;
      const bool covered = KivTextSourceAnchorAndEntity(src, pos, &anchor, &entity);
      auto in = std::find_if(model.begin(), model.end(),
                             [&](const Span& s) { return s.start <= pos && pos < s.end; });
      ASSERT_EQ(covered, in != model.end()) << "at " << pos << " after " << what.str();
      if (covered) EXPECT_EQ(anchor->position + entity->offset, in->start);
    }
  }
  // Full anchors were split, and anchors emptied and merged on the way.
  EXPECT_GT(most_anchors, 8u);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(EntitiesTest, UndoMovesEntitiesBackAndCallsThePropertyCallbackOnce) {
  Widget src = MakeSource({A(XtNstring, reinterpret_cast<XtArgVal>("one two three\n")),
                           A(XtNeditType, KivEditModeEdit), A(XtNenableUndo, True)});
  ASSERT_NE(Add(src, 8, 5, keyword_), nullptr);  // "three"
  ASSERT_EQ(Replace(src, 4, 7, "seventy"), KivEditDone);
  EXPECT_EQ(Spans(src), (std::vector<Span>{{12, 17, keyword_}}));

  struct Call {
    KivTextPosition left, right;
    std::string text;
    std::vector<Span> spans;
  };
  static std::vector<Call> calls;
  calls.clear();
  XtAddCallback(
      src, XtNpropertyCallback,
      [](Widget w, XtPointer, XtPointer data) {
        auto* info = static_cast<KivTextPropertyInfo*>(data);
        calls.push_back({info->left, info->right,
                         std::string(info->block->ptr, static_cast<size_t>(info->block->length)),
                         Spans(w)});
        EXPECT_EQ(info->block->firstPos, info->left);
      },
      nullptr);
  KivTextPosition from = -1, to = -1;
  ASSERT_TRUE(KivTextSourceUndo(src, &from, &to));
  EXPECT_EQ(Text(src), "one two three\n");
  ASSERT_EQ(calls.size(), 1u);
  // The step as one replace, seen with the entities moved back already.
  EXPECT_EQ(calls[0].left, 4);
  EXPECT_EQ(calls[0].right, 11);
  EXPECT_EQ(calls[0].text, "two");
  EXPECT_EQ(calls[0].spans, (std::vector<Span>{{8, 13, keyword_}}));
}

TEST_F(EntitiesTest, ThePropertyCallbackSeesMovedEntitiesAndMayEdit) {
  Widget src = Source("alpha beta gamma\n");
  ASSERT_NE(Add(src, 6, 4, keyword_), nullptr);  // "beta"
  static std::vector<std::string> seen;
  seen.clear();
  XtAddCallback(
      src, XtNpropertyCallback,
      [](Widget w, XtPointer, XtPointer data) {
        auto* info = static_cast<KivTextPropertyInfo*>(data);
        std::ostringstream out;
        out << info->left << ".." << info->right << " \""
            << std::string(info->block->ptr, static_cast<size_t>(info->block->length)) << "\"";
        for (const Span& s : Spans(w)) out << " " << s;
        seen.push_back(out.str());
        // Its own replace moves the entities but does not call it again.
        if (seen.size() == 1) ASSERT_EQ(Replace(w, 0, 0, ">"), KivEditDone);
      },
      nullptr);
  ASSERT_EQ(Replace(src, 0, 5, "ALPHA!"), KivEditDone);
  EXPECT_EQ(seen, (std::vector<std::string>{"0..5 \"ALPHA!\" [7,11)keyword"}));
  EXPECT_EQ(Spans(src), (std::vector<Span>{{8, 12, keyword_}}));
  EXPECT_EQ(Text(src), ">ALPHA! beta gamma\n");
  // A refused replace calls nothing.
  XtVaSetValues(src, XtNeditType, KivEditModeRead, nullptr);
  EXPECT_EQ(Replace(src, 0, 1, "x"), KivEditError);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EntitiesTest, BadInputIsRefused) {
  Widget src = Source("0123456789\n");
  struct Case {
    KivTextPosition at;
    Cardinal length;
    const char* warning;
  };
  const Case cases[] = {
      {-1, 2, "an entity of 2 positions at -1 does not fit the text of 11 positions"},
      {10, 2, "an entity of 2 positions at 10 does not fit the text of 11 positions"},
      {3, 0, "an entity of 0 positions at 3 does not fit the text of 11 positions"},
      {3, static_cast<Cardinal>(-2),
       "an entity of 4294967294 positions at 3 does not fit the text of 11 positions"},
  };
  for (const Case& c : cases) {
    ClearMessages();
    EXPECT_EQ(Add(src, c.at, c.length, keyword_), nullptr);
    EXPECT_TRUE(HasWarning(kivtest::Message{
        "badEntity", "KivTextSourceAddEntity", "KivWarning",
        std::string("KivTextSourceAddEntity: ") + c.warning + "; it is not added."}))
        << c.at << " " << c.length;
  }
  EXPECT_EQ(KivTextSourceFindAnchor(src, 0), nullptr);

  // Not a source: a warning and nothing found.
  ClearMessages();
  EXPECT_EQ(KivTextSourceAddEntity(top_, 0, 0, nullptr, 0, 1, keyword_), nullptr);
  EXPECT_EQ(KivTextSourceFindAnchor(top_, 0), nullptr);
  EXPECT_EQ(Warnings().size(), 2u);

  // An anchor the source does not (any longer) hold.
  ASSERT_NE(Add(src, 0, 1, keyword_), nullptr);
  KivTextAnchor* anchor = KivTextSourceFindAnchor(src, 0);
  KivTextAnchor foreign{0, nullptr};
  EXPECT_EQ(KivTextSourceNextAnchor(src, &foreign), nullptr);
  KivTextSourceClearEntities(src, 0, 11);
  EXPECT_EQ(KivTextSourceNextAnchor(src, anchor), nullptr);
  // Reversed and empty ranges clear nothing.
  ASSERT_NE(Add(src, 4, 2, keyword_), nullptr);
  KivTextSourceClearEntities(src, 6, 4);
  KivTextSourceClearEntities(src, 5, 5);
  EXPECT_EQ(Spans(src), (std::vector<Span>{{4, 6, keyword_}}));

  // While the source is destroyed.
  static bool refused;
  refused = false;
  XtAddCallback(
      src, XtNdestroyCallback,
      [](Widget w, XtPointer, XtPointer) {
        refused = KivTextSourceAddEntity(w, 0, 0, nullptr, 0, 1, NULLQUARK) == nullptr;
      },
      nullptr);
  ClearMessages();
  XtDestroyWidget(src);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(
      HasWarning("KivTextSourceAddEntity: the source is being destroyed; no entity is added."));
}

TEST_F(EntitiesTest, ANewTextHasNoEntities) {
  Widget src = Source("some text\n");
  ASSERT_NE(Add(src, 0, 4, keyword_), nullptr);
  XtVaSetValues(src, XtNstring, "other text\n", nullptr);
  EXPECT_EQ(KivTextSourceFindAnchor(src, 0), nullptr);
}

}  // namespace
