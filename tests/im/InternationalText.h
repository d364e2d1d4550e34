// SPDX-License-Identifier: MIT
// Fixture of the international text tests: a UTF-8 locale, and a Text
// widget showing a MultiSrc through a MultiSink ("textSource" and
// "textSink" children) in a misc-fixed font set, black on white.
#pragma once

#include "KivTest.h"

#include <X11/Composite.h>
#include <kiv/MultiSinkP.h>
#include <kiv/MultiSrcP.h>
#include <kiv/TextP.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kivtest {

inline constexpr char kFixedFontSet[] = "-misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*";

class InternationalTextTest : public XTest {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    XTest::SetUp();
    ASSERT_NE(std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8"), nullptr);
    white_ = NamedPixel("white");
    black_ = NamedPixel("black");
    font_set_ = FontSet(kFixedFontSet);
    ASSERT_NE(font_set_, nullptr);
  }
  // A font set of the pattern in the locale, whatever character sets it
  // misses; null when there is none.
  XFontSet FontSet(const char* pattern) {
    char** missing = nullptr;
    int missing_count = 0;
    char* fallback = nullptr;
    XFontSet set = XCreateFontSet(dpy_, pattern, &missing, &missing_count, &fallback);
    if (missing) XFreeStringList(missing);
    return set;
  }
  void TearDown() override {
    XTest::TearDown();
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
  }

  // A Text widget in `parent` showing `utf8` (editable).
  Widget MakeText(Widget parent, const std::string& utf8, int width = 300, int height = 100) {
    text_ = XtVaCreateManagedWidget("text", textWidgetClass, parent, XtNwidth, width, XtNheight,
                                    height, XtNbackground, white_, XtNborderWidth, 0, nullptr);
    source_ = XtVaCreateWidget("textSource", multiSrcObjectClass, text_, XtNstring, utf8.c_str(),
                               XtNeditType, KivEditModeEdit, nullptr);
    sink_ = XtVaCreateWidget("textSink", multiSinkObjectClass, text_, XtNfontSet, font_set_,
                             XtNforeground, black_, XtNbackground, white_, nullptr);
    std::vector<int> tabs;
    for (int i = 1; i <= 32; ++i) tabs.push_back(8 * i);
    KivTextSinkSetTabs(sink_, static_cast<int>(tabs.size()), tabs.data());
    XtVaSetValues(text_, XtNtextSource, source_, XtNtextSink, sink_, nullptr);
    return text_;
  }

  // The source's text in the locale's bytes.
  std::string SourceBytes() {
    EXPECT_TRUE(KivAsciiSave(source_));
    const char* s = reinterpret_cast<MultiSrcObject>(source_)->multi_src.string;
    return s ? s : "";
  }

  int LineHeight() const { return XExtentsOfFontSet(font_set_)->max_logical_extent.height; }
  int Ascent() const { return -XExtentsOfFontSet(font_set_)->max_logical_extent.y; }

  Pixel white_ = 0, black_ = 0;
  XFontSet font_set_ = nullptr;
  Widget text_ = nullptr, source_ = nullptr, sink_ = nullptr;
};

}  // namespace kivtest
