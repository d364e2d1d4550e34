// SPDX-License-Identifier: MIT
// Antialiased text in the text sinks: an AsciiText with a face draws its
// selection and caret as Xft's own calls draw the same strings; a wide text
// shows Latin, Greek, CJK and an emoji (a surrogate pair) as one character
// each; 8-bit text is taken in the locale's encoding, bad bytes as U+FFFD;
// clicks land on character boundaries of a proportional face.
#include "FaceFloor.h"
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <kiv/AsciiSinkP.h>
#include <kiv/AsciiText.h>
#include <kiv/MultiSinkP.h>
#include <kiv/TextP.h>

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace {

using facetest::Box;
using facetest::Compare;
using facetest::Floor;
using facetest::kFace;

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

class FaceTextTest : public kivtest::InUtf8Locale<kivtest::HolderTest> {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*font: fixed", "*background: white", "*foreground: black", "*borderWidth: 0",
            "*fontSet: -*-fixed-medium-r-normal--13-*-*-*-*-*-*-*"};
  }
  // An AsciiText in the face; without the caret unless `caret`.
  Widget MakeText(const std::string& text, bool international = false, bool caret = false) {
    Widget w =
        XtVaCreateManagedWidget("text", asciiTextWidgetClass, holder_, XtNstring, text.c_str(),
                                XtNfaceName, kFace, XtNinternational, international,
                                XtNdisplayCaret, caret, XtNwidth, 280, XtNheight, 60, nullptr);
    RealizeAndWait();
    return w;
  }
  int Left(Widget w) { return Ctx(w).margin.left; }
  int Top(Widget w) { return Ctx(w).margin.top; }
};

TEST_F(FaceTextTest, SelectionAndCaretAsXftDrawsThem) {
  const std::string text = "Select wörds here";
  Widget w = MakeText(text, false, true);
  // "wörds" is bytes 7 to 13; the caret after "Sel".
  KivTextSetSelection(w, 7, 13);
  KivTextSetInsertionPoint(w, 3);
  ProcessPending();

  Floor floor(dpy_, w->core.width, w->core.height, white_);
  const int baseline = Top(w) + floor.Ascent();
  const int x0 = Left(w), x1 = x0 + floor.Width("Select "), x2 = x1 + floor.Width("wörds");
  floor.Text("Select ", x0, baseline, black_);
  floor.Fill(x1, Top(w), x2 - x1, floor.LineHeight(), black_);
  floor.Text("wörds", x1, baseline, white_);
  floor.Text(" here", x2, baseline, black_);
  const AsciiSinkPart& sink = reinterpret_cast<AsciiSinkObject>(Ctx(w).sink)->ascii_sink;
  EXPECT_EQ(sink.cursor_x, x0 + floor.Width("Sel")) << "the caret at the character's edge";
  floor.Xor(sink.insert_cursor_on, black_ ^ white_, sink.cursor_x - 3, sink.cursor_y - 3, 6, 3);

  auto image = Grab(w);
  auto result = Compare(image.get(), floor.Image().get(), {0, 0, 280, 60}, white_, black_);
  EXPECT_EQ(result.differing, 0);
  EXPECT_GT(result.gray, 20);
  EXPECT_EQ(KivTextSinkMaxHeight(Ctx(w).sink, 2), 2 * floor.LineHeight());
}

// The character that fontconfig's sort gives for c when the face lacks it:
// what the floor draws a character with.
XftFont* FontFor(Display* dpy, XftFont* main, FcChar32 c) {
  if (XftCharExists(dpy, main, c)) return main;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFace));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  XftDefaultSubstitute(dpy, DefaultScreen(dpy), pattern);
  FcResult result;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  XftFont* found = main;
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    FcCharSet* charset;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
        FcCharSetHasChar(charset, c)) {
      found = XftFontOpenPattern(dpy, FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]));
      break;
    }
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return found;
}

TEST_F(FaceTextTest, WideTextDrawsEveryScriptAndSurrogatePairsWhole) {
  const std::string text = "Aé Ωλ 漢字 😀!";
  Widget w = MakeText(text, true);
  // The emoji is one character of two units: the "!" after it is unit 11.
  Position x_emoji, x_bang, y;
  ASSERT_TRUE(_KivTextPosToXY(w, 9, &x_emoji, &y));
  ASSERT_TRUE(_KivTextPosToXY(w, 11, &x_bang, &y));

  Floor floor(dpy_, w->core.width, w->core.height, white_);
  int x = Left(w);
  const int baseline = Top(w) + floor.Ascent();
  std::vector<int> edges;
  for (size_t i = 0; i < text.size();) {
    FcChar32 c;
    const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data() + i), &c,
                                    static_cast<int>(text.size() - i));
    XftFont* font = FontFor(dpy_, floor.Font(), c);
    XGlyphInfo extents;
    XftTextExtents32(dpy_, font, &c, 1, &extents);
    edges.push_back(x);
    floor.Text(std::string(text, i, static_cast<size_t>(length)), x, baseline, black_, font);
    if (font != floor.Font()) XftFontClose(dpy_, font);
    x += extents.xOff;
    i += static_cast<size_t>(length);
  }
  EXPECT_EQ(x_emoji, edges[9]);
  EXPECT_EQ(x_bang, edges[10]) << "the surrogate pair measures as one character";

  auto image = Grab(w);
  EXPECT_EQ(Compare(image.get(), floor.Image().get(), {0, 0, x + 4, 40}, white_, black_).differing,
            0);
}

// In a UTF-8 locale an 8-bit source holds UTF-8: each bad byte is one U+FFFD
// (drawn and measured alike), and the text is never read past its end.
TEST_F(FaceTextTest, BadBytesAreReplacementCharacters) {
  const std::string text = "a\xff\xc3z\xe2\x82";  // a, bad, cut, z, a cut 3-byte form
  Widget w = MakeText(text);
  Floor floor(dpy_, w->core.width, w->core.height, white_);
  const std::string shown = "a\uFFFD\uFFFDz\uFFFD\uFFFD";
  floor.Text(shown, Left(w), Top(w) + floor.Ascent(), black_);
  Position x_end, y;
  ASSERT_TRUE(_KivTextPosToXY(w, static_cast<KivTextPosition>(text.size()), &x_end, &y));
  EXPECT_EQ(x_end, Left(w) + floor.Width(shown));
  auto image = Grab(w);
  EXPECT_EQ(Compare(image.get(), floor.Image().get(), {0, 0, 280, 40}, white_, black_).differing,
            0);
}

TEST_F(FaceTextTest, ClicksLandOnCharacterBoundaries) {
  const std::string text = "Wéiß þorn ÿes";
  Widget w = MakeText(text, false, true);
  Floor floor(dpy_, 1, 1, white_);
  // A click on the left part of each character puts the caret before it.
  int x = Left(w);
  for (size_t i = 0; i < text.size();) {
    const int length = (text[i] & 0x80) ? 2 : 1;
    const int width = floor.Width(text.substr(i, static_cast<size_t>(length)));
    Click(w, x + width / 4, Top(w) + 4);
    ASSERT_TRUE(WaitFor([&] { return KivTextGetInsertionPoint(w) == static_cast<int>(i); }))
        << "click at " << x + width / 4 << " gave " << KivTextGetInsertionPoint(w) << ", expected "
        << i;
    x += width;
    i += static_cast<size_t>(length);
  }
}

}  // namespace
