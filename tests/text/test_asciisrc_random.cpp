// SPDX-License-Identifier: MIT
// Randomized comparison of AsciiSrc with a plain reference model (one
// std::string): long sequences of replace, read, scan and search, repacking
// and save/reload round trips through files, on several piece sizes.  Every
// result and, after every step, the whole text and the piece invariants are
// compared, and the piece list checks all of its own.  A failure prints the
// seed and the shortest failing sequence found by dropping steps.  Runs a
// fixed seed and a fresh one each time; KIV_RANDOM_SEED=<n> replays a given
// seed.
#include "TextSourceTest.h"
#include "text/model/PieceList.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>

namespace {

// A seed is expanded into a list of steps, and that list is replayed from the same starting text
// for each piece size. A step is first applied to both the widget and the string, where the result
// of a read, scan or search is compared, and then the text, length and piece chain are checked
// before the next step runs. Positions are partly taken from the widget's own pieces, so a step
// relies on the previous check having passed. Replaying must be repeatable, because a failing list
// is cut down by running ever smaller versions of it.
enum class Kind { Replace, Read, Scan, Search, Repack, Compress, SaveReload };

// One step; the numbers are reduced against the text as it is when the step
// runs, so that any subsequence of steps is still a valid sequence.
struct Step {
  Kind kind;
  // Raw random numbers whose use depends on kind; one number may settle several choices through
  // different remainders or bits.
  std::uint32_t a, b, c, d;
  // The inserted text of a replace or the pattern of a search, NULs included; empty for the other
  // kinds.
  std::string chars;
};

std::string Describe(const Step& s) {
  // Indexed by the value of Kind, so the order must match the enum.
  static const char* names[] = {"replace", "read",     "scan",       "search",
                                "repack",  "compress", "save/reload"};
  std::ostringstream out;
  out << names[static_cast<int>(s.kind)] << "(" << s.a << ", " << s.b << ", " << s.c << ", " << s.d
      << ", \"";
  // Taken as unsigned so that a byte above 127 gives a shift result of 0 to 15 and not a negative
  // index.
  for (unsigned char ch : s.chars) {
    if (ch >= 32 && ch < 127 && ch != '\\')
      out << ch;
    else
      out << "\\x"
          << "0123456789abcdef"[ch >> 4] << "0123456789abcdef"[ch & 15];
  }
  out << "\")";
  return out.str();
}

constexpr int kPieceSizes[] = {2, 3, 7, 64, 5120};

// The scan rules, written directly over one string.
KivTextPosition ReferenceScan(const std::string& s, KivTextPosition pos, KivTextScanType type,
                              KivTextScanDirection dir, int count, bool include) {
  // Walks one character at a time. For paragraphs in "start\n\nof" the newlines are at 5 and 6:
  // going right from 0 gives 5, or 7 with include; going left from 9 gives 7, or 5 with include.
  const long length = static_cast<long>(s.size());
  const bool right = dir == KivScanRight;
  if (type == KivScanAll) return right ? length : 0;
  long p = std::clamp<long>(pos, 0, length);
  // Already at the edge in the scan direction, the answer is that edge, whatever the count.
  if (right && p == length) return length;
  if (!right && p == 0) return 0;
  if (type == KivScanPositions) return std::clamp<long>(right ? p + count : p - count, 0, length);
  if (count <= 0) return p;
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  // stop is the index of the character that ended the latest pass; first_newline is where that
  // pass's run of blank lines began.
  long stop = 0, first_newline = 0;
  for (int pass = 0; pass < count; ++pass) {
    // Reset for each pass while p carries on, so a second white space pass must cross another
    // word. In "ab  cd " going right from 0, pass one stops at 2 and pass two at 6.
    bool word = false, newline = false;
    for (;;) {
      long index;
      if (right) {
        // Running out of text ends the whole scan at the edge, and include no longer matters.
        if (p >= length) return length;
        index = p++;
      } else {
        if (p <= 0) return 0;
        index = --p;
      }
      char c = s[static_cast<std::size_t>(index)];
      bool stops = false;
      if (type == KivScanEOL) {
        stops = c == '\n';
      } else if (type == KivScanWhiteSpace) {
        // White space before the first word character is skipped; only white space after a word
        // stops the pass.
        if (!space(c))
          word = true;
        else
          stops = word;
      } else if (!newline) {
        // A paragraph ends at a second newline with nothing but white space since the first; any
        // other character starts the hunt again.
        if (c == '\n') newline = true, first_newline = index;
      } else if (c == '\n') {
        stops = true;
      } else if (!space(c)) {
        newline = false;
      }
      if (stops) {
        stop = index;
        break;
      }
    }
  }
  // A paragraph without include leaves out the whole blank run, so it is measured from
  // first_newline and not from stop.
  long result = include                    ? (right ? stop + 1 : stop)
                : type == KivScanParagraph ? (right ? first_newline : first_newline + 1)
                                           : (right ? stop : stop + 1);
  return std::clamp<long>(result, 0, length);
}

KivTextPosition ReferenceSearch(const std::string& s, KivTextPosition pos, KivTextScanDirection dir,
                                const std::string& pattern) {
  const long length = static_cast<long>(s.size()), m = static_cast<long>(pattern.size());
  // Needed because std::string would find an empty pattern at once.
  if (m == 0) return KivTextSearchError;
  if (dir == KivScanRight) {
    if (pos < 0) pos = 0;
    if (pos > length) return KivTextSearchError;
    auto at = s.find(pattern, static_cast<std::size_t>(pos));
    return at == std::string::npos ? KivTextSearchError : static_cast<KivTextPosition>(at);
  }
  // A match to the left must end at or before pos. For "ab" in "abab", pos 3 starts rfind at 1 and
  // finds 0, while pos 4 finds 2.
  long p = std::min<long>(pos, length);
  // Without the p < m test the difference below would go negative and turn into a huge index,
  // making rfind search the whole string.
  if (p <= 0 || p < m) return KivTextSearchError;
  auto at = s.rfind(pattern, static_cast<std::size_t>(p - m));
  return at == std::string::npos ? KivTextSearchError : static_cast<KivTextPosition>(at);
}

class RandomizedAsciiSrc : public kivtest::SourceTest {
 protected:
  void SetUp() override {
    SourceTest::SetUp();
    // A writable array, since mkstemp puts the chosen name in place of the X's.
    char name[] = "/tmp/kivrandomXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    file_ = name;
  }
  void TearDown() override {
    unlink(file_.c_str());
    SourceTest::TearDown();
  }

  std::vector<Step> Generate(std::uint64_t seed, int count) {
    std::mt19937_64 rng(seed);
    auto next = [&] { return static_cast<std::uint32_t>(rng()); };
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
      // Braced initializers are evaluated left to right, so the draws reach a, b, c and d in a
      // fixed order and a seed gives the same steps again.
      Step s{Kind::Read, next(), next(), next(), next(), {}};
      std::uint32_t pick = next() % 100;
      s.kind = pick < 45   ? Kind::Replace
               : pick < 60 ? Kind::Read
               : pick < 77 ? Kind::Scan
               : pick < 94 ? Kind::Search
               : pick < 97 ? Kind::Repack
               : pick < 99 ? Kind::Compress
                           : Kind::SaveReload;
      if (s.kind == Kind::Replace || s.kind == Kind::Search) {
        // Mostly short runs; now and then one longer than most pieces.
        std::uint32_t n = next() % 10 == 0 ? next() % 200 : next() % 12;
        // An array and not a string literal, so sizeof counts exactly the ten entries, the NUL
        // among them. Newlines, a and b appear twice to make blank lines and repeated matches
        // likelier.
        static const char alphabet[] = {'a', 'b', ' ', '\n', '\0', '\t', 'x', '\n', 'a', 'b'};
        for (std::uint32_t k = 0; k < n; ++k) s.chars += alphabet[next() % sizeof alphabet];
      }
      steps.push_back(std::move(s));
    }
    return steps;
  }

  // Runs the steps from a fresh source; the failure of the first step that
  // disagrees with the model, if any.
  std::optional<std::string> Run(const std::vector<Step>& steps, int piece_size,
                                 std::size_t* failed_at = nullptr) {
    using namespace std::string_literals;
    // The s suffix keeps all 20 characters; a plain literal would end at the first NUL, after 13.
    std::string model = "start\n\nof the\0text\n\0"s;
    Widget src = NewSource(piece_size);
    Replace(src, 0, 0, model);
    std::optional<std::string> failure;
    for (std::size_t i = 0; i < steps.size() && !failure; ++i) {
      failure = Apply(src, steps[i], model, piece_size);
      if (!failure) failure = Check(src, model, piece_size);
      if (failure && failed_at) *failed_at = i;
    }
    // Apply may have put another widget in src, so this destroys whichever one is current.
    XtDestroyWidget(src);
    return failure;
  }

  Widget NewSource(int piece_size) {
    return MakeSource({A(XtNeditType, KivEditModeEdit), A(XtNpieceSize, piece_size)});
  }

  // A position, now and then snapped to a piece boundary.
  static KivTextPosition Position(Widget src, const std::string& model, std::uint32_t a,
                                  std::uint32_t c) {
    // Boundaries are 0 and the end of each piece. Pieces of 3, 3 and 1 give 0, 3, 6 and 7, and a =
    // 5 then picks index 1, position 3.
    if (c % 3 == 0) {
      std::vector<KivTextPosition> boundaries{0};
      for (KivPiece* p = Part(src).first_piece; p; p = p->next)
        boundaries.push_back(boundaries.back() + p->used);
      return boundaries[a % boundaries.size()];
    }
    return static_cast<KivTextPosition>(a % (model.size() + 1));
  }

  // The references carry changes on to later steps: a replace edits model, a repack changes
  // piece_size and a reload swaps src. Returns nothing when widget and model agree.
  std::optional<std::string> Apply(Widget& src, const Step& s, std::string& model,
                                   int& piece_size) {
    std::ostringstream why;
    const auto length = static_cast<KivTextPosition>(model.size());
    switch (s.kind) {
      case Kind::Replace: {
        KivTextPosition start = Position(src, model, s.a, s.c);
        KivTextPosition room = length - start;
        // Large texts shrink; sometimes a whole tail goes.
        KivTextPosition span = s.d % 7 == 0    ? room
                               : length > 3000 ? std::min<KivTextPosition>(room, 400)
                                               : std::min<KivTextPosition>(room, 8);
        // The + 1 lets the full span be chosen and avoids a remainder by zero at the end of the
        // text.
        KivTextPosition end = start + static_cast<KivTextPosition>(s.b % (span + 1));
        // Passing 0 for c forces a boundary; max keeps end from falling before start. This end may
        // lie beyond the span chosen above.
        if (s.d % 5 == 1) end = std::max(start, Position(src, model, s.b, 0));  // to a boundary
        int result = Replace(src, start, end, s.chars);
        if (result != KivEditDone) return "replace refused: " + std::to_string(result);
        model.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start),
                      s.chars);
        return std::nullopt;
      }
      case Kind::Read: {
        KivTextPosition pos = Position(src, model, s.a, s.c);
        int want = static_cast<int>(s.b % 40);
        KivTextBlock block{};
        KivTextPosition next = KivTextSourceRead(src, pos, &block, want);
        std::string expected =
            model.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(block.length));
        // A block shorter than asked for is accepted, but an empty one is not while text remains
        // and something was wanted.
        if (block.firstPos != pos || next != pos + block.length || block.length > want ||
            (block.length == 0 && want > 0 && pos < length) ||
            std::string(block.ptr ? block.ptr : "", static_cast<std::size_t>(block.length)) !=
                expected)
          why << "read(" << pos << ", " << want << ") gave " << block.length << " characters";
        break;
      }
      case Kind::Scan: {
        // Reaches one past the end of the text, so clamping is exercised too.
        auto pos = static_cast<KivTextPosition>(s.a % (model.size() + 2));
        auto type = static_cast<KivTextScanType>(s.b % 5);
        auto dir = static_cast<KivTextScanDirection>(s.c % 2);
        int count = static_cast<int>(s.d % 4);
        // Bits 0 and 1 of d give the count and bit 2 gives include, so d = 6 means count 2 with
        // include.
        bool include = (s.d >> 2) & 1;
        KivTextPosition got = KivTextSourceScan(src, pos, type, dir, count, include);
        KivTextPosition want = ReferenceScan(model, pos, type, dir, count, include);
        if (got != want)
          why << "scan(" << pos << ", type " << type << ", dir " << dir << ", count " << count
              << ", include " << include << ") gave " << got << ", expected " << want;
        break;
      }
      case Kind::Search: {
        std::string pattern = s.chars;
        if (s.d % 2 == 0 && !model.empty()) {  // a piece of the text itself: often found
          auto at = s.b % model.size();
          pattern = model.substr(at, 1 + s.c % 9);
        }
        auto pos = static_cast<KivTextPosition>(s.a % (model.size() + 2));
        // Uses bit 1 because bit 0 already decided where the pattern comes from; both directions
        // thus meet both sorts of pattern.
        auto dir = static_cast<KivTextScanDirection>((s.d >> 1) % 2);
        KivTextPosition got = Search(src, pos, dir, pattern);
        KivTextPosition want = ReferenceSearch(model, pos, dir, pattern);
        if (got != want)
          why << "search(" << pos << ", dir " << dir << ", " << pattern.size()
              << " characters) gave " << got << ", expected " << want;
        break;
      }
      case Kind::Repack:
        // Stored back so that Check applies the new limit and a later reload creates its source
        // with it.
        piece_size = kPieceSizes[s.a % std::size(kPieceSizes)];
        XtVaSetValues(src, XtNpieceSize, piece_size, nullptr);
        break;
      case Kind::Compress:
        // Only success is tested here; Check then confirms that saving left the text as it was.
        if (!KivAsciiSave(src)) return std::string("save into a string failed");
        break;
      case Kind::SaveReload: {
        // The save must come before the destroy, as the file is then the sole source of the text.
        // For a file source XtNstring holds the file name.
        if (!KivAsciiSaveAsFile(src, file_.c_str())) return std::string("save as file failed");
        XtDestroyWidget(src);
        src = MakeSource({A(XtNtype, KivAsciiFile), A(XtNeditType, KivEditModeEdit),
                          A(XtNpieceSize, piece_size),
                          A(XtNstring, reinterpret_cast<XtArgVal>(file_.c_str()))});
        break;
      }
    }
    // Anything written to why marks a mismatch.
    if (why.tellp() > 0) return why.str();
    return std::nullopt;
  }

  static std::optional<std::string> Check(Widget src, const std::string& model, int piece_size) {
    const AsciiSrcPart& part = Part(src);
    // The cheap length test comes first and gives a clearer message than a text difference would.
    if (part.length != static_cast<KivTextPosition>(model.size()))
      return "length " + std::to_string(part.length) + ", expected " + std::to_string(model.size());
    if (Text(src) != model) return std::string("the text differs from the model");
    long sum = 0;
    KivPiece* prev = nullptr;
    for (KivPiece* p = part.first_piece; p; prev = p, p = p->next) {
      if (p->prev != prev) return std::string("broken piece links");
      if (p->used < 0 || p->used > std::max(piece_size, 2))
        return "a piece holds " + std::to_string(p->used);
      // An empty piece is allowed only in last place, which covers an empty text held in one
      // piece.
      if (p->used == 0 && p->next) return std::string("an empty piece before the last");
      sum += p->used;
    }
    if (sum != part.length) return std::string("the pieces do not add up to the length");
    auto* pieces = static_cast<const kiv::PieceList<KivPiece>*>(part.pieces);
    // CheckInvariants returns null when the list is in order and otherwise a message.
    if (const char* broken = pieces->CheckInvariants()) return std::string(broken);
    return std::nullopt;
  }

  void RunSeed(std::uint64_t seed) {
    constexpr int kSteps = 8000;
    std::vector<Step> steps = Generate(seed, kSteps);
    for (int piece_size : kPieceSizes) {
      std::size_t failed_at = 0;
      auto failure = Run(steps, piece_size, &failed_at);
      if (!failure) continue;
      // Shortest failing sequence: cut after the failing step, then drop
      // every step whose removal keeps a failure.
      std::vector<Step> shortest(steps.begin(), steps.begin() + static_cast<long>(failed_at) + 1);
      // Going backwards, a removal shifts only steps already tried, so the indices still to come
      // stay valid. With failed_at 41 this starts from 42 steps and makes 42 replays.
      for (std::size_t i = shortest.size(); i-- > 0;) {
        std::vector<Step> candidate = shortest;
        candidate.erase(candidate.begin() + static_cast<long>(i));
        // Any failure counts, even one that differs from the first.
        if (Run(candidate, piece_size)) shortest = std::move(candidate);
      }
      std::ostringstream report;
      report << "seed " << seed << ", piece size " << piece_size << ": " << *failure
             << "\nshortest failing sequence (" << shortest.size() << " steps):";
      for (const Step& s : shortest) report << "\n  " << Describe(s);
      // Run once more because the shortened list may fail with another message than the full one.
      report << "\nlast failure: " << Run(shortest, piece_size).value_or("none");
      ADD_FAILURE() << report.str();
      return;
    }
  }

  // Created in SetUp, overwritten by each save and reload step, and removed in TearDown.
  std::string file_;
};

// When the variable is set, both tests below run that seed. Text that does not start with a number
// gives 0.
std::uint64_t SeedFromEnvironment(std::uint64_t fallback) {
  const char* seed = std::getenv("KIV_RANDOM_SEED");
  return seed ? std::strtoull(seed, nullptr, 10) : fallback;
}

TEST_F(RandomizedAsciiSrc, FixedSeedMatchesTheModel) { RunSeed(SeedFromEnvironment(20261222)); }

TEST_F(RandomizedAsciiSrc, FreshSeedMatchesTheModel) {
  // The clock is mixed in so that seeds differ between runs even where random_device repeats its
  // values.
  auto fresh =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      std::random_device{}();
  std::uint64_t seed = SeedFromEnvironment(fresh);
  std::printf("seed %llu (replay with KIV_RANDOM_SEED=%llu)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  RunSeed(seed);
}

}  // namespace
