// SPDX-License-Identifier: MIT
#include "Headers.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace manual {
namespace {

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Text of whitespace alone gives an empty string, since the first loop then runs to the end.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Whitespace runs become one space; none is left inside parentheses.
std::string OneLine(const std::string& s) {
  // A space is held back until the next character is known: "int  Foo( int a , int b ) ;" becomes
  // "int Foo(int a, int b);". Leading and trailing whitespace goes as well.
  std::string out;
  bool space = false;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = true;
      continue;
    }
    if (space && !out.empty() && out.back() != '(' && c != ')' && c != ',' && c != ';') out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The text of a comment without its marks: lines stripped of their
// indentation, blank lines kept as paragraph breaks.
std::string CommentText(const std::string& raw, bool line_comment) {
  // A line holding just the two slashes becomes empty, and the newlines around it make the blank
  // line that separates paragraphs: "// A", "//", "// B" gives A, an empty line, B.
  std::string body = raw;
  if (!line_comment) body = body.substr(2, body.size() - 4);
  std::istringstream lines(body);
  std::string line, out;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line_comment && line.rfind("//", 0) == 0) line = Trim(line.substr(2));
    if (!out.empty()) out += '\n';
    out += line;
  }
  return Trim(out);
}

// The last identifier of a declaration before its end (or before a '[').
std::string LastName(const std::string& text) {
  std::size_t end = text.find_last_of(';');
  if (end == std::string::npos) end = text.size();
  const std::size_t bracket = text.find('[');
  if (bracket != std::string::npos && bracket < end) end = bracket;
  // Walks back over whatever is not part of an identifier, then over the identifier: "extern int
  // names[4];" ends at the bracket and gives "names".
  std::size_t e = end;
  while (e > 0 && !IsIdentifierChar(text[e - 1])) --e;
  std::size_t b = e;
  while (b > 0 && IsIdentifierChar(text[b - 1])) --b;
  return text.substr(b, e - b);
}

// The identifier before the first parenthesis, with or without a space between them: "void Foo
// (int n);" gives "Foo". The text must hold a parenthesis, because the walk starts there; Classify
// has checked this.
std::string FunctionName(const std::string& text) {
  // A function-pointer typedef names itself inside "(*Name)".
  std::size_t paren = text.find('(');
  std::size_t e = paren;
  while (e > 0 && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::size_t b = e;
  while (b > 0 && IsIdentifierChar(text[b - 1])) --b;
  return text.substr(b, e - b);
}

// The order of the tests decides. A typedef can contain parentheses and must be caught before the
// test for a function. Types keep their line layout in text, while functions and data are put on
// one line.
Declaration Classify(const std::string& statement, const std::string& comment) {
  Declaration d;
  d.comment = comment;
  const std::string one_line = OneLine(statement);
  if (one_line.rfind("typedef", 0) == 0) {
    d.kind = Declaration::Kind::Type;
    d.text = Trim(statement);
    // "typedef void (*Proc)(int);" is named Proc, after the star. With a brace in the text the
    // "(*" belongs to a member of the struct, and the name stands at the end instead.
    const std::size_t pointer = one_line.find("(*");
    if (pointer != std::string::npos && one_line.find('{') == std::string::npos) {
      std::size_t e = pointer + 2;
      while (e < one_line.size() && IsIdentifierChar(one_line[e])) ++e;
      d.name = one_line.substr(pointer + 2, e - pointer - 2);
    } else {
      d.name = LastName(one_line);
    }
  } else if (one_line.rfind("extern", 0) == 0) {
    d.kind = Declaration::Kind::Data;
    d.text = one_line;
    d.name = LastName(one_line);
  } else if (one_line.find('(') != std::string::npos) {
    d.kind = Declaration::Kind::Function;
    d.text = one_line;
    d.name = FunctionName(one_line);
  } else {
    d.kind = Declaration::Kind::Type;
    d.text = Trim(statement);
    d.name = LastName(one_line);
  }
  return d;
}

}  // namespace

bool ReadHeader(const std::string& root, const std::string& path, Header* header,
                std::string* error) {
  std::ifstream in(root + "/" + path);
  if (!in) {
    *error = "cannot read " + root + "/" + path;
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string src = buffer.str();
  header->path = path;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // file name.
  header->file = path.substr(path.find_last_of('/') + 1);

  // One pass: comments, preprocessor lines, extern "C" blocks, statements.
  std::string statement, pending_comment;
  int depth = 0;                 // braces inside the current statement
  std::vector<int> extern_c_at;  // block depths where an extern "C" opened
  int block_depth = 0;           // braces of blocks (namespaces, extern "C")
  bool at_line_start = true;
  bool lead_done = false;
  std::size_t i = 0;
  // True directly inside an extern "C" block. A namespace opened within it raises block_depth, and
  // the test fails until that block closes.
  auto inside_extern_c = [&] { return !extern_c_at.empty() && extern_c_at.back() == block_depth; };
  while (i < src.size()) {
    const char c = src[i];
    if (at_line_start && c == '#') {  // preprocessor line, with continuations
      // Stops at the newline and leaves it to the next branch. As at_line_start still holds there,
      // a comment above a #define is dropped and does not pass to the declaration below.
      while (i < src.size() && src[i] != '\n') {
        if (src[i] == '\\' && i + 1 < src.size() && src[i + 1] == '\n') ++i;
        ++i;
      }
      continue;
    }
    if (c == '\n') {
      // A blank line outside a statement detaches a comment from what follows.
      if (at_line_start && statement.empty() && !pending_comment.empty()) pending_comment.clear();
      // The newline that ends a comment's own line only sets this flag; a second one finds it set
      // and counts as a blank line.
      at_line_start = true;
      if (!statement.empty()) statement += c;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!statement.empty()) statement += c;
      ++i;
      continue;
    }
    const bool block_comment = src.compare(i, 2, "/*") == 0;
    const bool line_comment = src.compare(i, 2, "//") == 0;
    if (block_comment || line_comment) {
      std::size_t end;
      if (block_comment) {
        end = src.find("*/", i + 2);
        end = end == std::string::npos ? src.size() : end + 2;
      } else {
        end = i;
        // Consecutive // lines are one comment.
        while (true) {
          std::size_t eol = src.find('\n', end);
          if (eol == std::string::npos) eol = src.size();
          end = eol;
          std::size_t next = eol + 1;
          while (next < src.size() && (src[next] == ' ' || src[next] == '\t')) ++next;
          // Joining stops at a blank line, at code, and inside a statement, where each field keeps
          // its own comment.
          if (!statement.empty() || next >= src.size() || src.compare(next, 2, "//") != 0) break;
          end = next;
        }
      }
      const std::string raw = src.substr(i, end - i);
      if (!statement.empty()) {
        statement += raw;  // a field's comment stays in its type
      } else {
        const std::string text = CommentText(raw, line_comment);
        // The first comment that does not open with the licence mark becomes the header's lead and
        // is given to no declaration.
        if (!lead_done && text.rfind("SPDX-License-Identifier", 0) != 0) {
          header->lead = text;
          lead_done = true;
        } else {
          pending_comment = text;
        }
      }
      i = end;
      at_line_start = false;
      continue;
    }
    at_line_start = false;
    // The lines around this brace that test for C++ are skipped as preprocessor lines, so the
    // block is seen whatever they say.
    if (statement.empty() && src.compare(i, 10, "extern \"C\"") == 0) {
      std::size_t j = i + 10;
      while (j < src.size() && std::isspace(static_cast<unsigned char>(src[j]))) ++j;
      if (j < src.size() && src[j] == '{') {
        ++block_depth;
        extern_c_at.push_back(block_depth);
        i = j + 1;
        pending_comment.clear();
        continue;
      }
    }
    // Braces of a type are part of a statement that has already begun, so a brace met between
    // statements closes a block.
    if (statement.empty() && c == '}') {  // the end of a block
      if (inside_extern_c()) extern_c_at.pop_back();
      --block_depth;
      ++i;
      continue;
    }
    if (statement.empty() && src.compare(i, 9, "namespace") == 0) {
      const std::size_t open = src.find('{', i);
      if (open == std::string::npos) break;
      ++block_depth;
      i = open + 1;
      continue;
    }
    statement += c;
    if (c == '{') ++depth;
    if (c == '}') --depth;
    // A semicolon inside braces ends a member, not the declaration; a whole struct is therefore
    // one statement.
    if (c == ';' && depth == 0) {
      // Statements outside extern "C" are read to keep the braces in step, and then dropped.
      if (inside_extern_c()) header->declarations.push_back(Classify(statement, pending_comment));
      statement.clear();
      pending_comment.clear();
    }
    ++i;
  }
  return true;
}

}  // namespace manual
