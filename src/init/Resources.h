// One entry of a resource list.  The Intrinsics' record takes non-const
// strings; this spells an entry once instead of casting at every field.
#pragma once

#include <X11/Intrinsic.h>

#define KIV_RESOURCE(name, klass, type, size, offset, default_type, default_value)          \
  {const_cast<char*>(name), const_cast<char*>(klass), const_cast<char*>(type), size, offset, \
   const_cast<char*>(default_type), (XtPointer)(default_value)}
