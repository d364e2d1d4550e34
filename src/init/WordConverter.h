// SPDX-License-Identifier: MIT
// The library's own string-to-word converters ("EdgeType", "EditMode",
// "ScrollMode", ...) share one mechanism: the source string is lowered into a
// bounded buffer (ISO Latin-1 lowering), turned into a quark and compared with
// the quarks of the accepted words.  A word outside the table is reported the
// way the Intrinsics' own converters report one (conversionError, "Cannot
// convert string ... to type ...") and the conversion fails, so that the
// resource keeps its default.  Each converter is one table:
//
//   constexpr kiv::Word kEditModes[] = {{"read", 0}, {"append", 1}, {"edit", 2}};
//   kiv::WordConverter editModes{"EditMode", kEditModes};
//   kiv::AddWordConverter<editModes>(XtREditMode);
#pragma once

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include <cstddef>
#include <span>

namespace kiv {

struct Word {
  const char* text;  // lower case
  int value;
};

class WordConverter {
 public:
  static constexpr std::size_t kDefaultBuffer = 5120;
  static constexpr std::size_t kMaxBuffer = kDefaultBuffer;
  static constexpr std::size_t kMaxWords = 16;

  // `type` names the target type in the warning about an unknown word.  A
  // table longer than kMaxWords does not compile.
  template <std::size_t N>
  requires(N <= kMaxWords) constexpr WordConverter(const char* type, const Word (&words)[N],
                                                   std::size_t buffer_size = kDefaultBuffer)
      : type_(type),
        words_(words),
        buffer_size_(buffer_size < kMaxBuffer ? buffer_size : kMaxBuffer) {}

  // Interns the accepted words; done on the first conversion unless a class
  // initialization asks for it earlier.
  void MakeQuarks();
  // The body of a new-style converter: stores the 4-byte value in to->addr
  // when the caller gave room for it, else points to->addr at the
  // converter's own result.  An unknown word warns and fails.
  Boolean Convert(Display* dpy, const XrmValue* from, XrmValue* to);

 private:
  const char* type_;
  std::span<const Word> words_;
  std::size_t buffer_size_;
  int result_ = 0;
  bool quarks_made_ = false;
  XrmQuark quarks_[kMaxWords] = {};
};

// The converter procedure of one table.
template <WordConverter& converter>
Boolean CvtStringToWord(Display* dpy, XrmValue*, Cardinal*, XrmValue* from, XrmValue* to,
                        XtPointer*) {
  return converter.Convert(dpy, from, to);
}

// Registers the table's converter from String to `to_type` for every
// application context; its results are cached for the process.
template <WordConverter& converter>
void AddWordConverter(const char* to_type) {
  XtSetTypeConverter(XtRString, to_type, CvtStringToWord<converter>, nullptr, 0, XtCacheAll,
                     nullptr);
}

}  // namespace kiv
