// SPDX-License-Identifier: MIT
// The scanner of layout descriptions: reads the text set by LayYYsetsource
// one token at a time, longest match first.  Its state is static: one scan
// at a time.
#include <kiv/LayoutP.h>

#include <cstdio>
#include <cstring>
#include <string_view>

extern "C" {
// Only tokens that carry a value write this: an order, a number, an operator or a name. After
// other tokens, such as a brace, it still holds what an earlier token left, so check the token
// code before reading a member.
LayYYSTYPE LayYYlval;
}

namespace {

const char* source_start = "";
// The next unread character. It stays between source_start and the terminating NUL, which
// LayYYinput and LayYYlook refuse to step over.
const char* source_pos = source_start;

// The text of the token LayYYlook matched last.
char token_text[LAYYY_MAX_TOKEN + 1];
std::size_t token_length = 0;

// Rule numbers of LayYYlook, in the order a longest-match scanner tries
// them: at equal length the earlier rule wins.
enum Rule {
  // Numbering starts at 1 because LayYYlook returns 0 for the end of the text.
  kVertical = 1,
  kHorizontal,
  kOpenBrace,
  kCloseBrace,
  kOpenParen,
  kCloseParen,
  kOpenAngle,
  kCloseAngle,
  kInfinityWord,
  kInf,  // "inf" followed by any number of "f"
  kNumber,
  kEqual,
  kDollar,
  kPlus,
  kMinus,
  kTimes,
  kDivide,
  kPercent,
  kPercentOf,  // "%", blanks, "of"
  kWidth,
  kHeight,
  kQuotedName,  // a backslash and a name: lets a child bear a keyword's name
  kName,
  kBlank,
  kOther,
};

// Letters are the ASCII ones, whatever the locale.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(unsigned char c) { return IsLetter(c) || c == '_'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c); }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Counts digits from the first character on, so callers check IsNameStart first. The terminating
// NUL is no name character and ends the loop.
std::size_t NameLength(const char* s) {
  std::size_t n = 0;
  while (IsNameChar(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// Keywords are whole, lower-case words; anything else is a name.
Rule WordRule(std::string_view word) {
  if (word == "vertical") return kVertical;
  if (word == "horizontal") return kHorizontal;
  if (word == "infinity") return kInfinityWord;
  if (word == "width") return kWidth;
  if (word == "height") return kHeight;
  // Plain "inf" passes too: a search from position 3 finds nothing. "inff" is an infinity, while
  // "info" stays a name.
  if (word.starts_with("inf") && word.find_first_not_of('f', 3) == std::string_view::npos)
    return kInf;
  return kName;
}

// Anything not listed, such as a lone backslash or a byte of a non-ASCII character, becomes kOther
// and is dropped by LayYYlex one byte at a time.
Rule SingleCharacterRule(char c) {
  switch (c) {
    case '{': return kOpenBrace;
    case '}': return kCloseBrace;
    case '(': return kOpenParen;
    case ')': return kCloseParen;
    case '<': return kOpenAngle;
    case '>': return kCloseAngle;
    case '=': return kEqual;
    case '$': return kDollar;
    case '+': return kPlus;
    case '-': return kMinus;
    case '*': return kTimes;
    case '/': return kDivide;
    default: return kOther;
  }
}

// The length and rule of the longest token at s (not at the end).
std::pair<std::size_t, Rule> Match(const char* s) {
  auto c = static_cast<unsigned char>(*s);
  if (IsNameStart(c)) {
    std::size_t n = NameLength(s);
    return {n, WordRule(std::string_view(s, n))};
  }
  if (c == '\\' && IsNameStart(static_cast<unsigned char>(s[1])))
    return {1 + NameLength(s + 1), kQuotedName};
  if (IsDigit(c)) {
    std::size_t n = 0;
    while (IsDigit(static_cast<unsigned char>(s[n]))) ++n;
    return {n, kNumber};
  }
  if (c == '%') {
    const char* p = s + 1;
    while (IsBlank(static_cast<unsigned char>(*p))) ++p;
    // The blanks belong to the token only when "of" follows: "%  of" has length 5, but in "%  )"
    // the token is the "%" alone and the blanks are scanned again afterwards.
    if (p[0] == 'o' && p[1] == 'f') return {static_cast<std::size_t>(p + 2 - s), kPercentOf};
    return {1, kPercent};
  }
  if (IsBlank(c)) return {1, kBlank};
  return {1, SingleCharacterRule(*s)};
}

// Accumulates in a double, so a long run of digits loses precision instead of overflowing an
// integer. "407" goes 4, 40, 407. Signs are separate tokens.
double NumberValue(std::string_view digits) {
  double value = 0;
  for (char d : digits) value = value * 10 + (d - '0');
  return value;
}

}  // namespace

extern "C" {

// Keeps the pointer without copying, so the text must outlive the scan. Call it before LayYYparse,
// whose parser reads its first token on construction. Null counts as empty text.
void LayYYsetsource(const char* source) {
  source_start = source ? source : "";
  source_pos = source_start;
}

// At the end it returns 0 without moving, so further calls return 0 again. Going through unsigned
// char keeps bytes above 127 positive.
int LayYYinput() {
  auto c = static_cast<unsigned char>(*source_pos);
  if (c != 0) ++source_pos;
  return c;
}

// The argument is ignored: stepping back makes the source's own character the next one read.
void LayYYunput(int) {
  if (source_pos > source_start) --source_pos;
}

void LayYYoutput(int c) { std::putchar(c); }

int LayYYwrap() { return 1; }

// The list ends with a 0; a null list counts as empty.
int LayYYback(int* rules, int rule) {
  if (rules == nullptr) return 0;
  for (; *rules != 0; ++rules)
    if (*rules == rule) return 1;
  return 0;
}

int LayYYlook() {
  if (*source_pos == 0) return 0;
  auto [length, rule] = Match(source_pos);
  const char* text = source_pos;
  source_pos += length;
  // The position has already moved past the token, so an over-long one is consumed but not copied.
  // This test must precede the memcpy: token_text has room for LAYYY_MAX_TOKEN characters and the
  // NUL.
  if (length > LAYYY_MAX_TOKEN) return LAYYY_RULE_TOO_LONG;
  std::memcpy(token_text, text, length);
  token_text[length] = '\0';
  token_length = length;
  return rule;
}

int LayYYlex() {
  for (;;) {
    int rule = LayYYlook();
    switch (rule) {
      case 0: return 0;
      case LAYYY_RULE_TOO_LONG:
        // The parse fails; the application goes on.
        std::printf("Input string too long, limit %d\n", LAYYY_MAX_TOKEN);
        std::fflush(stdout);
        return LayYYTooLong;
      // Goes round the for loop again, so the parser never sees blanks or ignored characters.
      case kBlank: continue;
      case kOther: std::fprintf(stderr, "ignoring %c\n", token_text[0]); continue;
      case kVertical: return LayYYVertical;
      case kHorizontal: return LayYYHorizontal;
      case kOpenBrace: return LayYYOpenBrace;
      case kCloseBrace: return LayYYCloseBrace;
      case kOpenParen: return LayYYOpenParen;
      case kCloseParen: return LayYYCloseParen;
      case kOpenAngle: return LayYYOpenAngle;
      case kCloseAngle: return LayYYCloseAngle;
      case kInfinityWord: LayYYlval.order = 1; return LayYYInfinity;
      // The order is the number of f's: "inf" has length 3 and gives 1, the same as "infinity";
      // "infff" gives 3.
      case kInf: LayYYlval.order = static_cast<int>(token_length) - 2; return LayYYInfinity;
      case kNumber:
        LayYYlval.number = NumberValue(std::string_view(token_text, token_length));
        return LayYYNumber;
      case kEqual: return LayYYEqual;
      case kDollar: return LayYYDollar;
      case kPlus: LayYYlval.op = LayoutPlus; return LayYYPlus;
      case kMinus: LayYYlval.op = LayoutMinus; return LayYYMinus;
      case kTimes: LayYYlval.op = LayoutTimes; return LayYYTimes;
      case kDivide: LayYYlval.op = LayoutDivide; return LayYYDivide;
      case kPercent: LayYYlval.op = LayoutPercent; return LayYYPercent;
      // Shares its operator with the postfix "%"; the token code alone tells the parser whether a
      // right operand follows.
      case kPercentOf: LayYYlval.op = LayoutPercent; return LayYYPercentOf;
      case kWidth: return LayYYWidth;
      case kHeight: return LayYYHeight;
      // Skips the backslash, so \width yields the name "width" rather than the keyword.
      case kQuotedName: LayYYlval.name = XrmStringToQuark(token_text + 1); return LayYYName;
      case kName: LayYYlval.name = XrmStringToQuark(token_text); return LayYYName;
    }
  }
}

void LayYYerror(const char* message) {
  constexpr std::ptrdiff_t kContext = 50;
  const char* end = source_start + std::strlen(source_start);
  // Compares distances first, so no pointer before the start of the text is ever formed. At
  // position 70 of 100 characters, the output is characters 20 to 69, "@", the last 30 and
  // "<EOF>".
  const char* from = source_pos - source_start > kContext ? source_pos - kContext : source_start;
  const char* to = end - source_pos > kContext ? source_pos + kContext : end;
  std::fprintf(stderr, "%s\n", message);
  std::fwrite(from, 1, static_cast<std::size_t>(source_pos - from), stderr);
  std::fputc('@', stderr);
  std::fwrite(source_pos, 1, static_cast<std::size_t>(to - source_pos), stderr);
  if (to == end) std::fputs("<EOF>", stderr);
  std::fputc('\n', stderr);
}

}  // extern "C"
