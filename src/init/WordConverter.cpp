// SPDX-License-Identifier: MIT
#include "init/WordConverter.h"

#include <X11/Xmu/CharSet.h>

#include <cstring>

namespace kiv {

// Converts a string to an int by comparing quarks: Convert has MakeQuarks intern the table once,
// lowers the source, and looks for its quark. quarks_[i] belongs to words_[i], so a matching index
// gives the value.
void WordConverter::MakeQuarks() {
  if (quarks_made_) return;
  for (std::size_t i = 0; i < words_.size(); ++i) quarks_[i] = XrmPermStringToQuark(words_[i].text);
  quarks_made_ = true;
}

Boolean WordConverter::Convert(Display* dpy, const XrmValue* from, XrmValue* to) {
  MakeQuarks();
  const char* source = from && from->addr ? reinterpret_cast<const char*>(from->addr) : "";

  // A string that does not fit the lowering buffer cannot be an accepted word.
  const Word* found = nullptr;
  // Strictly less, which leaves room for the terminating null.
  if (std::strlen(source) < buffer_size_) {
    char lowered[kMaxBuffer];
    XmuCopyISOLatin1Lowered(lowered, source);
    XrmQuark q = XrmStringToQuark(lowered);
    for (std::size_t i = 0; i < words_.size() && !found; ++i)
      if (quarks_[i] == q) found = &words_[i];
  }
  if (!found) {
    XtDisplayStringConversionWarning(dpy, source, type_);
    return False;
  }
  if (to->addr != nullptr) {
    if (to->size < sizeof(int)) {
      // Tells the caller how much room is needed; no warning is given, since the word itself was
      // valid.
      to->size = sizeof(int);
      return False;
    }
    *reinterpret_cast<int*>(to->addr) = found->value;
  } else {
    // The next conversion that takes this branch overwrites result_.
    result_ = found->value;
    to->addr = reinterpret_cast<XPointer>(&result_);
  }
  to->size = sizeof(int);
  return True;
}

}  // namespace kiv
