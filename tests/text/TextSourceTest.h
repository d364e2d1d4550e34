// SPDX-License-Identifier: MIT
// Helpers of the text source tests: creating sources, reading their whole
// text run by run, replacing with std::string blocks, and the pieces' sizes.
#pragma once

#include "KivTest.h"

#include <kiv/AsciiSrcP.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kivtest {

class SourceTest : public XTest {
 protected:
  Widget MakeSource(std::vector<Arg> args) {
    return XtCreateWidget("source", asciiSrcObjectClass, top_, args.data(),
                          static_cast<Cardinal>(args.size()));
  }

  static Arg A(const char* name, XtArgVal value) {
    Arg a;
    XtSetArg(a, const_cast<char*>(name), value);
    return a;
  }

  // The whole text, read run by run through the entry point.
  static std::string Text(Widget src) {
    std::string text;
    KivTextPosition pos = 0;
    for (;;) {
      KivTextBlock block{};
      KivTextPosition next = KivTextSourceRead(src, pos, &block, 1 << 30);
      EXPECT_EQ(block.firstPos, pos);
      EXPECT_EQ(next, pos + block.length);
      if (block.length <= 0) break;
      text.append(block.ptr, static_cast<std::size_t>(block.length));
      pos = next;
    }
    return text;
  }

  static int Replace(Widget src, KivTextPosition start, KivTextPosition end,
                     const std::string& chars) {
    KivTextBlock block{0, static_cast<int>(chars.size()), const_cast<char*>(chars.data()),
                       KivFmt8Bit};
    return KivTextSourceReplace(src, start, end, &block);
  }

  static KivTextPosition Search(Widget src, KivTextPosition pos, KivTextScanDirection dir,
                                const std::string& pattern) {
    KivTextBlock block{0, static_cast<int>(pattern.size()), const_cast<char*>(pattern.data()),
                       KivFmt8Bit};
    return KivTextSourceSearch(src, pos, dir, &block);
  }

  static AsciiSrcPart& Part(Widget src) { return reinterpret_cast<AsciiSrcObject>(src)->ascii_src; }

  // The `used` count of every piece, in list order.
  static std::vector<int> PieceSizes(Widget src) {
    std::vector<int> sizes;
    for (KivPiece* p = Part(src).first_piece; p; p = p->next) sizes.push_back(p->used);
    return sizes;
  }
};

}  // namespace kivtest
