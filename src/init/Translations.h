// SPDX-License-Identifier: MIT
// A class's default translations built from parts: the classic table stays
// the string it always was, and the bindings a class adds beside it (the
// wheel, new keys) come before or after it in the table the class installs.
#pragma once

#include <initializer_list>

namespace kiv {

// The parts joined in order, with a newline between two parts where the
// first does not end in one.  The string is allocated once and kept for the
// process: a class stores it as its tm_table in its class initialization,
// and the Intrinsics compile it in place.  O(total length).
char* JoinTranslations(std::initializer_list<const char*> parts);

}  // namespace kiv
