// SPDX-License-Identifier: MIT
// The library's own string-to-word converters ("EdgeType", "EditMode",
// "ScrollMode", ...) share one mechanism: the source string is lowered into a
// bounded buffer (ISO Latin-1 lowering), turned into a quark and compared with
// the quarks of the accepted words.  Each converter is one table:
//
//   constexpr kiv::Word kEditModes[] = {{"read", 0}, {"append", 1}, {"edit", 2}};
//   kiv::WordConverter editModes{"EditMode", kEditModes, kiv::UnknownWord::Fail};
//   XtAddConverter(XtRString, "EditMode", kiv::CvtStringToWord<editModes>, nullptr, 0);
#pragma once

#include <X11/Intrinsic.h>

#include <cstddef>
#include <span>

namespace kiv {

struct Word {
  const char* text;  // lower case
  int value;
};

// What a word outside the table gives.
enum class UnknownWord {
  Fail,         // no message; the conversion fails
  WarnAndFail,  // XtStringConversionWarning(word, warning_type); fails
  RepeatLast,   // no message; succeeds with the value produced last
};

class WordConverter {
 public:
  static constexpr std::size_t kDefaultBuffer = 5120;
  static constexpr std::size_t kMaxBuffer = kDefaultBuffer;
  static constexpr std::size_t kMaxWords = 16;

  // A table longer than kMaxWords does not compile.
  template <std::size_t N>
  requires(N <= kMaxWords) constexpr WordConverter(const char* warning_type, const Word (&words)[N],
                                                   UnknownWord rule,
                                                   std::size_t buffer_size = kDefaultBuffer,
                                                   int initial_value = 0)
      : warning_type_(warning_type),
        words_(words),
        rule_(rule),
        buffer_size_(buffer_size < kMaxBuffer ? buffer_size : kMaxBuffer),
        result_(initial_value) {}

  // Interns the accepted words; done on the first conversion unless a class
  // initialization asks for it earlier.
  void MakeQuarks();
  // The body of an old-style converter: on success to->addr points at the
  // converter's own 4-byte result; on failure to->addr is null.
  void Convert(const XrmValue* from, XrmValue* to);

 private:
  const char* warning_type_;
  std::span<const Word> words_;
  UnknownWord rule_;
  std::size_t buffer_size_;
  int result_;
  bool quarks_made_ = false;
  XrmQuark quarks_[kMaxWords] = {};
};

// The old-style converter procedure of one table.
template <WordConverter& converter>
void CvtStringToWord(XrmValue*, Cardinal*, XrmValue* from, XrmValue* to) {
  converter.Convert(from, to);
}

}  // namespace kiv
