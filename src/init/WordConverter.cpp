// SPDX-License-Identifier: MIT
#include "init/WordConverter.h"

#include <X11/Xmu/CharSet.h>

#include <cstring>

namespace kiv {

void WordConverter::MakeQuarks() {
  if (quarks_made_) return;
  for (std::size_t i = 0; i < words_.size(); ++i) quarks_[i] = XrmPermStringToQuark(words_[i].text);
  quarks_made_ = true;
}

void WordConverter::Convert(const XrmValue* from, XrmValue* to) {
  MakeQuarks();
  const char* source = from && from->addr ? reinterpret_cast<const char*>(from->addr) : "";

  // A string that does not fit the lowering buffer cannot be an accepted word.
  bool known = false;
  if (std::strlen(source) < buffer_size_) {
    char lowered[kMaxBuffer];
    XmuCopyISOLatin1Lowered(lowered, source);
    XrmQuark q = XrmStringToQuark(lowered);
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (quarks_[i] == q) {
        result_ = words_[i].value;
        known = true;
        break;
      }
    }
  }

  if (!known) {
    switch (rule_) {
      case UnknownWord::RepeatLast: break;  // result_ still holds the last value produced
      case UnknownWord::WarnAndFail:
        XtStringConversionWarning(source, warning_type_);
        [[fallthrough]];
      case UnknownWord::Fail:
        to->size = 0;
        to->addr = nullptr;
        return;
    }
  }
  to->size = sizeof(int);
  to->addr = reinterpret_cast<XPointer>(&result_);
}

}  // namespace kiv
