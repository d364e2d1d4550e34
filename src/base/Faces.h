// SPDX-License-Identifier: MIT
// Antialiased text through Xft, for every widget whose "faceName" is set.
//
// A face is the Xft font of one fontconfig pattern on one screen, shared by
// every widget that asks for the same pattern and size there (reference
// counted, and closed with its display at the latest).  Characters the
// pattern's font lacks come from the next font fontconfig sorts after it that
// has them.  The helpers here are the one place that opens, measures and
// draws faces:
//
//   AcquireFace / ReleaseFace / UpdateFace   the shared faces
//   LocaleDecoder, DecodeLocale, DecodeUcs2  text in the locale's encoding,
//                                            or 2-byte text, as code points
//   CharAdvance, TextAdvance                 measuring
//   FaceColor, FaceGray                      colours of pixels, and the gray
//                                            of insensitive text
//   FacePainter                              drawing into one drawable
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xft/Xft.h>
#include <kiv/FaceName.h>

#include <climits>
#include <string>
#include <string_view>

struct _KivFace;

// The two resources of every class that draws text, for its resource list.
#define KIV_FACE_RESOURCES(name_offset, size_offset)                                           \
  KIV_RESOURCE(XtNfaceName, XtCFaceName, XtRString, sizeof(String), name_offset, XtRImmediate, \
               nullptr),                                                                       \
      KIV_RESOURCE(XtNfaceSize, XtCFaceSize, XtRInt, sizeof(int), size_offset, XtRImmediate, 0)

namespace kiv {

using Face = ::_KivFace;

// The face of `pattern` (an Xft/fontconfig name such as "DejaVu Sans-11")
// on w's screen, its size replaced by `size` points when that is above 0.
// Null when the pattern is null (no face asked for), or empty or malformed
// (warned once per pattern): the widget then draws in its core font.  A
// pattern no installed font matches gets fontconfig's best match, with a
// warning once per pattern.  Cost: a hash lookup when the face is open on
// the screen already; a fontconfig match and a font opening otherwise.
Face* AcquireFace(Widget w, const char* pattern, int size);
// Gives back one reference; the face closes with its last one.  Null is
// accepted, and a face whose display has closed is only forgotten.
void ReleaseFace(Face*& face);
// After a set_values: acquires the face of the new name and size when either
// changed and releases the old one; true when the face changed.  On success
// `name` points at the face's own copy of the pattern, so that a get_values
// gives a string that lives as long as the face.
bool UpdateFace(Widget w, Face*& face, const char* old_name, int old_size, String& name, int size);
// The face's copy of its pattern, for the widget's "faceName".
String PatternOf(const Face* face);
// `pattern` with its weight, slant and size replaced where given: the
// weight and slant as XLFD words ("bold", "i"), the size in points or in
// pixels (0 for none).  The pattern as it was when it does not parse.
std::string RestyledPattern(const char* pattern, const char* weight, const char* slant,
                            double points, double pixels);

int FaceAscent(const Face* face);
int FaceDescent(const Face* face);
// The height of a line: ascent plus descent.
inline int FaceHeight(const Face* face) { return FaceAscent(face) + FaceDescent(face); }

// The advance of one character, from the font that draws it.  Cost: an
// array lookup once the character has been seen.
int CharAdvance(Face* face, char32_t c);
int TextAdvance(Face* face, std::u32string_view text);

// Decodes 8-bit text in the encoding of the current locale (LC_CTYPE).  A
// byte that starts no valid character is U+FFFD and one byte long; in the C
// locale bytes above 127 are taken as Latin-1, as the core fonts show them.
class LocaleDecoder {
 public:
  LocaleDecoder();
  // The character at the start of `bytes` (not empty); *length is set to
  // its length in bytes, at least 1 and never beyond the text.
  char32_t Next(std::string_view bytes, int* length) const;
  // The most bytes one character takes.
  int LongestCharacter() const { return longest_; }
  // Whether every byte below 128 is that character (UTF-8, and single-byte
  // encodings that extend ASCII).
  bool AsciiIsItself() const { return ascii_is_itself_; }

 private:
  enum class Kind { kUtf8, kSingleByte, kMultiByte } kind_;
  int longest_;
  bool ascii_is_itself_;
  const char32_t* table_;  // single-byte locales: the code point of each byte
};

void DecodeLocale(std::string_view text, std::u32string& out);
// 2-byte characters, first byte high, as the core fonts' 16-bit encoding.
void DecodeUcs2(std::string_view bytes, std::u32string& out);

// The colour of a pixel of w's colormap, for drawing with Xft.
XftColor FaceColor(Widget w, Pixel pixel);
// The colour of insensitive text: halfway between foreground and background.
XftColor FaceGray(Widget w, Pixel foreground, Pixel background);

// Draws faces into one drawable of w's screen, visual and colormap, for as
// long as it lives (one paint).
class FacePainter {
 public:
  FacePainter(Widget w, Drawable drawable);
  ~FacePainter();
  FacePainter(const FacePainter&) = delete;
  FacePainter& operator=(const FacePainter&) = delete;

  // Draws `text` with its left edge at x on the baseline y, as far as its
  // ink may reach left of `right`; returns the advance of the whole text.
  int Draw(Face* face, const XftColor& color, int x, int y, std::u32string_view text,
           int right = INT_MAX);
  // Limits what the later draws change to `rectangle`.
  void Clip(const XRectangle& rectangle);

 private:
  Display* dpy_;
  XftDraw* draw_;
};

}  // namespace kiv
