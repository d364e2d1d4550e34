// SPDX-License-Identifier: MIT
// Resource lists and argument lists.  KIV_RESOURCE spells one entry of a
// resource list: the Intrinsics' record takes non-const strings, and this
// casts them once instead of at every field.  Every class writes its list
// with it and a per-file OFFSET(field) of its own record.
#pragma once

#include <X11/Intrinsic.h>

#include <cstring>

#define KIV_RESOURCE(name, klass, type, size, offset, default_type, default_value)            \
  {                                                                                           \
    const_cast<char*>(name), const_cast<char*>(klass), const_cast<char*>(type), size, offset, \
        const_cast<char*>(default_type), (XtPointer)(default_value)                           \
  }

namespace kiv {

// Calls visit(arg) for each entry of an argument list (of XtSetValues,
// XtGetValues, a creation) that names the resource; true when one does.
template <typename Visit>
bool ForEachArg(ArgList args, Cardinal num_args, const char* name, Visit visit) {
  bool found = false;
  for (Cardinal i = 0; i < num_args; ++i) {
    if (std::strcmp(args[i].name, name) != 0) continue;
    found = true;
    visit(args[i]);
  }
  return found;
}

// Whether an argument list names the resource.
inline bool HasArg(ArgList args, Cardinal num_args, const char* name) {
  return ForEachArg(args, num_args, name, [](Arg&) {});
}

}  // namespace kiv
