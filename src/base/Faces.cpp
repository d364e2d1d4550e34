// SPDX-License-Identifier: MIT
#include "base/Faces.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
// For XESetCloseDisplay; its min and max macros would break the standard
// headers.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "init/Messages.h"

namespace {

// Opens fonts through Xft and fontconfig and shares them among widgets as reference-counted faces,
// kept per display and keyed by screen, size and pattern text. Measuring and drawing both go
// through KnownPage, which on the first use of a character finds the font that draws it and stores
// font and advance in the face's pages. Text in the locale's encoding or in UCS-2 is first decoded
// to code points, since faces are indexed by code point. A face ends with its last release or with
// its display, whichever comes first, so a release checks the table of live faces before it reads
// the pointer.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kPageBits = 8;
constexpr int kPageSize = 1 << kPageBits;
// Marks a slot that has not been measured. Zero would not do, because a combining mark can have an
// advance of 0.
constexpr int16_t kUnknown = INT16_MIN;

// What the face knows of 256 consecutive code points: the advance of each,
// and which of the face's fonts draws it (0 the pattern's own font).
struct Page {
  std::array<int16_t, kPageSize> advance;
  std::array<uint8_t, kPageSize> font;
  // Only the advances are set here: font[slot] has a meaning only once advance[slot] differs from
  // kUnknown.
  Page() { advance.fill(kUnknown); }
};

}  // namespace

// One opened pattern with the fallback fonts found for it so far. The registry of its display owns
// it; widgets hold counted pointers.
struct _KivFace {
  Display* dpy;
  int screen;
  std::string key;
  std::string pattern;  // as the widgets gave it
  // A new face starts at 0; AcquireFace counts its first holder like any later one.
  int refs = 0;
  XftFont* font = nullptr;
  // The request after fontconfig's substitutions, for finding fallbacks.
  FcPattern* request = nullptr;
  FcFontSet* sorted = nullptr;  // made on the first character the font lacks
  // Kept apart from `sorted` because the sort can yield nothing, and it is not to be repeated for
  // each missing character.
  bool sorted_done = false;
  std::vector<XftFont*> fallbacks;  // [i] draws with fonts i + 1; opened on need
  std::vector<int> fallback_of;     // the sorted-set index of each fallback
  // Indexed by code point / 256, null where no character was asked for. The highest index is
  // 0x10FF, so the list stays within 4352 entries.
  std::vector<std::unique_ptr<Page>> pages;

  // Takes an index that FontFor returned: 1 is fallbacks[0], 2 is fallbacks[1].
  XftFont* FontAt(uint8_t index) const { return index == 0 ? font : fallbacks[index - 1]; }
  Page& PageOf(char32_t c);
  uint8_t FontFor(char32_t c);
  void Close();
};

namespace {

// The faces open on one display; closed with the display.
struct DisplayFaces {
  Display* dpy;
  std::unordered_map<std::string, kiv::Face*> faces;
};

std::vector<std::unique_ptr<DisplayFaces>>& AllDisplays() {
  // Allocated and not deleted, so the list is still there if a display is closed while static
  // objects are being destroyed at exit.
  static auto* displays = new std::vector<std::unique_ptr<DisplayFaces>>;
  return *displays;
}

// Faces still open: a widget that outlived its display holds a face that
// was closed with it.
std::unordered_set<kiv::Face*>& LiveFaces() {
  static auto* live = new std::unordered_set<kiv::Face*>;
  return *live;
}

bool WarnOnce(const std::string& pattern, const char* kind) {
  static auto* warned = new std::set<std::string>;
  // insert reports true only for a new entry, so each kind of warning comes once per pattern text
  // in the whole process, whatever the widget or display.
  return warned->insert(std::string(kind) + '\n' + pattern).second;
}

// Runs when the display is closed and frees its faces whatever their counts. Widgets may still
// hold pointers to them; removal from LiveFaces is what lets ReleaseFace pass over those.
int CloseDisplayFaces(Display* dpy, XExtCodes*) {
  auto& displays = AllDisplays();
  auto it = std::find_if(displays.begin(), displays.end(),
                         [dpy](const auto& entry) { return entry->dpy == dpy; });
  if (it == displays.end()) return 0;
  for (auto& [key, face] : (*it)->faces) {
    face->Close();
    LiveFaces().erase(face);
    delete face;
  }
  displays.erase(it);
  return 0;
}

DisplayFaces& FacesOf(Display* dpy) {
  auto& displays = AllDisplays();
  for (auto& entry : displays)
    if (entry->dpy == dpy) return *entry;
  // Xlib calls the close hooks newest first: added after Xft's own (which
  // the first match has made), ours closes the fonts while Xft still knows
  // the display.
  XExtCodes* codes = XAddExtension(dpy);
  XESetCloseDisplay(dpy, codes->extension, CloseDisplayFaces);
  // Each entry has its own allocation, so a reference returned earlier stays valid when the vector
  // grows for another display.
  displays.push_back(std::make_unique<DisplayFaces>(DisplayFaces{dpy, {}}));
  return *displays.back();
}

// The "Xft.dpi" resource of the screen's database, or 0 when unset.
double DpiResource(Screen* screen) {
  XrmDatabase db = XtScreenDatabase(screen);
  char* type = nullptr;
  XrmValue value{0, nullptr};
  if (!db || !XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr) return 0;
  // Text that is not a number reads as 0 and so counts as unset, as does a negative value.
  double dpi = std::strtod(value.addr, nullptr);
  return dpi > 0 ? dpi : 0;
}

bool IsGenericFamily(const char* family) {
  // fontconfig resolves these names to real families with other names, so a differing family in
  // the result is no mismatch for them.
  static constexpr const char* kGeneric[] = {"sans-serif", "sans",    "serif",   "monospace",
                                             "mono",       "cursive", "fantasy", "system-ui",
                                             "emoji",      "math"};
  for (const char* generic : kGeneric)
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(family),
                           reinterpret_cast<const FcChar8*>(generic)) == 0)
      return true;
  return false;
}

bool FamilyInstalled(const char* family) {
  FcPattern* probe = FcPatternCreate();
  FcPatternAddString(probe, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Only the family is asked for: the list serves just to tell whether it has an entry.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, probe, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(probe);
  return found;
}

// Whether fontconfig has a font of one of the pattern's families (or the
// pattern names none, or a generic one).
bool FamilyMatches(FcPattern* pattern) {
  // Walks the families in the order of the pattern; one that is generic or installed is enough, so
  // "Missing,Sans" passes through its second name.
  FcChar8* family = nullptr;
  bool any = false;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    any = true;
    const char* name = reinterpret_cast<const char*>(family);
    if (IsGenericFamily(name) || FamilyInstalled(name)) return true;
  }
  return !any;
}

std::string FamilyOf(XftFont* font) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(font->pattern, FC_FAMILY, 0, &family) != FcResultMatch) return "";
  return reinterpret_cast<const char*>(family);
}

// Returns a registered face with a count of 0, or null after a warning that appears once per
// pattern text. The parsed pattern belongs to this function until it becomes the face's request,
// so each earlier return destroys it.
kiv::Face* OpenFace(Widget w, const std::string& key, const char* text, int size) {
  Screen* screen = XtScreenOfObject(w);
  Display* dpy = DisplayOfScreen(screen);
  const int screen_number = XScreenNumberOfScreen(screen);
  const std::string pattern_text = text;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
  bool empty = pattern == nullptr;
  if (pattern) {
    // A text can parse without an error and still set no property; turning the pattern back into
    // text shows that.
    FcChar8* unparsed = FcNameUnparse(pattern);
    empty = unparsed == nullptr || *unparsed == '\0';
    std::free(unparsed);
  }
  if (pattern == nullptr || empty) {
    if (WarnOnce(pattern_text, "bad"))
      kiv::Warning(w, {"badFaceName", "faceName", kiv::kWarningClass},
                   "Cannot use the face name \"%s\": %s; the core font stays in use.",
                   {text, pattern ? "it names nothing" : "it is not a fontconfig pattern"});
    if (pattern) FcPatternDestroy(pattern);
    return nullptr;
  }
  // A positive size replaces both size properties, since a pixel size left in the pattern would
  // win over the new point size. With 0 the pattern's own size stands.
  if (size > 0) {
    FcPatternDel(pattern, FC_SIZE);
    FcPatternDel(pattern, FC_PIXEL_SIZE);
    FcPatternAddDouble(pattern, FC_SIZE, size);
  }
  double dpi;
  // A resolution in the pattern comes first, then the Xft.dpi resource; with neither, the choice
  // is left to Xft.
  if (FcPatternGetDouble(pattern, FC_DPI, 0, &dpi) != FcResultMatch &&
      (dpi = DpiResource(screen)) > 0)
    FcPatternAddDouble(pattern, FC_DPI, dpi);

  FcResult result;
  FcPattern* match = XftFontMatch(dpy, screen_number, pattern, &result);
  // On success the font takes over `match`; only when the opening fails is it still ours to
  // destroy.
  XftFont* font = match ? XftFontOpenPattern(dpy, match) : nullptr;
  if (font == nullptr) {
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (WarnOnce(pattern_text, "bad"))
      kiv::Warning(w, {"badFaceName", "faceName", kiv::kWarningClass},
                   "Cannot use the face name \"%s\": %s; the core font stays in use.",
                   {text, "no font opens for it"});
    return nullptr;
  }
  // This has to come before FcConfigSubstitute below, which can add generic families to the
  // pattern and so make any name pass.
  if (!FamilyMatches(pattern) && WarnOnce(pattern_text, "unmatched")) {
    const std::string family = FamilyOf(font);
    kiv::Warning(w, {"unmatchedFaceName", "faceName", kiv::kWarningClass},
                 "No font matches the face name \"%s\"; using \"%s\" instead.",
                 {text, family.c_str()});
  }

  // The request as fontconfig completes it, for sorting fallbacks later.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  XftDefaultSubstitute(dpy, screen_number, pattern);

  auto* face = new kiv::Face;
  face->dpy = dpy;
  face->screen = screen_number;
  face->key = key;
  face->pattern = pattern_text;
  face->font = font;
  // The face owns the pattern from here on and frees it in Close.
  face->request = pattern;
  FacesOf(dpy).faces.emplace(key, face);
  LiveFaces().insert(face);
  return face;
}

}  // namespace

// Frees what the face holds, but not the face or its registry entries: both callers do that
// themselves. It needs a display that is still open.
void _KivFace::Close() {
  XftFontClose(dpy, font);
  for (XftFont* fallback : fallbacks)
    if (fallback) XftFontClose(dpy, fallback);
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(request);
}

Page& _KivFace::PageOf(char32_t c) {
  const size_t index = c >> kPageBits;
  // Growing the list moves only the pointers, so references to pages handed out earlier stay
  // valid.
  if (index >= pages.size()) pages.resize(index + 1);
  if (!pages[index]) pages[index] = std::make_unique<Page>();
  return *pages[index];
}

// The index of the font that draws c: the pattern's own font when it has c,
// else the first font fontconfig sorts after it that has c, else the
// pattern's own font (which draws its sign for a missing glyph).
uint8_t _KivFace::FontFor(char32_t c) {
  if (XftCharExists(dpy, font, c)) return 0;
  if (!sorted_done) {
    sorted_done = true;
    FcResult result;
    // The sort covers the installed fonts and is costly, hence once per face and only on need.
    // FcTrue leaves out fonts that add no characters to those before them.
    sorted = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
  }
  if (!sorted) return 0;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
        !FcCharSetHasChar(charset, c))
      continue;
    // Indices follow the order of opening, not of sorting: if sorted fonts 4 and 2 were opened in
    // that order, fallback_of is {4, 2} and font 2 has index 2.
    auto known = std::find(fallback_of.begin(), fallback_of.end(), i);
    if (known != fallback_of.end()) return static_cast<uint8_t>(known - fallback_of.begin() + 1);
    // A page keeps the index in one byte and 0 is the pattern's own font, which leaves room for
    // 255 fallbacks; after that the character gets the missing-glyph sign.
    if (fallbacks.size() >= UINT8_MAX) return 0;
    // Combines the sorted font with the request, so that the fallback opens at the face's size and
    // rendering settings.
    FcPattern* prepared = FcFontRenderPrepare(nullptr, request, sorted->fonts[i]);
    XftFont* fallback = prepared ? XftFontOpenPattern(dpy, prepared) : nullptr;
    if (!fallback) {
      if (prepared) FcPatternDestroy(prepared);
      // A font that does not open is passed over in favour of the next one that has the character.
      continue;
    }
    fallbacks.push_back(fallback);
    fallback_of.push_back(i);
    return static_cast<uint8_t>(fallbacks.size());
  }
  return 0;
}

namespace kiv {

// Gives null for a null pattern or when no font opens. Each face returned must go back through
// ReleaseFace once.
Face* AcquireFace(Widget w, const char* pattern, int size) {
  if (pattern == nullptr) return nullptr;
  Screen* screen = XtScreenOfObject(w);
  // Screen 0, size 12 and "Sans" give "0 12 Sans"; negative sizes share the key of 0. The pattern
  // counts as text, so two spellings of one font make two faces.
  std::string key = std::to_string(XScreenNumberOfScreen(screen)) + ' ' +
                    std::to_string(std::max(size, 0)) + ' ' + pattern;
  auto& faces = FacesOf(DisplayOfScreen(screen)).faces;
  auto found = faces.find(key);
  Face* face = found != faces.end() ? found->second : OpenFace(w, key, pattern, size);
  if (face) ++face->refs;
  return face;
}

void ReleaseFace(Face*& face) {
  // The lookup compares only the pointer's value and must stay ahead of the count: after the
  // display has closed, the face it points to is gone.
  if (face && LiveFaces().count(face) && --face->refs == 0) {
    // The registry entry goes first, as finding it needs the display and key stored in the face.
    FacesOf(face->dpy).faces.erase(face->key);
    LiveFaces().erase(face);
    face->Close();
    delete face;
  }
  face = nullptr;
}

// Brings a widget's face in line with a new name and size and tells whether it was exchanged. With
// a face at hand, `name` ends up pointing at the face's own copy of the text, so the caller's
// string need not last.
bool UpdateFace(Widget w, Face*& face, const char* old_name, int old_size, String& name, int size) {
  const bool same_name = old_name == name || (old_name && name && std::strcmp(old_name, name) == 0);
  if (same_name && old_size == size) {
    if (face) name = PatternOf(face);
    return false;
  }
  // The new face is acquired before the old one is released: when only the size changes, `name`
  // may point into the old face's pattern, which the release can free.
  Face* replacement = AcquireFace(w, name, size);
  ReleaseFace(face);
  face = replacement;
  if (face) name = PatternOf(face);
  return true;
}

// The text belongs to the face and lasts as long as it does: holders must neither change nor free
// it.
String PatternOf(const Face* face) { return const_cast<char*>(face->pattern.c_str()); }

// Changes only what is given: a null or unknown weight or slant, or sizes of 0, keep the pattern's
// own values. A pattern that cannot be parsed comes back as it was.
std::string RestyledPattern(const char* pattern, const char* weight, const char* slant,
                            double points, double pixels) {
  FcPattern* parsed = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!parsed) return pattern;
  int value;
  // fontconfig's own names are looked up here, so "bold" becomes FC_WEIGHT_BOLD.
  if (weight && FcNameConstant(reinterpret_cast<const FcChar8*>(weight), &value)) {
    FcPatternDel(parsed, FC_WEIGHT);
    FcPatternAddInteger(parsed, FC_WEIGHT, value);
  }
  // XLFD slants: roman, italic, oblique, and their reverse forms.
  static constexpr std::pair<const char*, int> kSlants[] = {{"r", FC_SLANT_ROMAN},
                                                            {"i", FC_SLANT_ITALIC},
                                                            {"o", FC_SLANT_OBLIQUE},
                                                            {"ri", FC_SLANT_ITALIC},
                                                            {"ro", FC_SLANT_OBLIQUE}};
  for (const auto& [word, fc_slant] : kSlants) {
    if (!slant || FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(slant),
                                     reinterpret_cast<const FcChar8*>(word)) != 0)
      continue;
    FcPatternDel(parsed, FC_SLANT);
    FcPatternAddInteger(parsed, FC_SLANT, fc_slant);
  }
  // Both size properties go, so that only one remains: with points 0 and pixels 20, "Sans:size=10"
  // keeps just a pixel size of 20. Points win when both are given.
  if (points > 0 || pixels > 0) {
    FcPatternDel(parsed, FC_SIZE);
    FcPatternDel(parsed, FC_PIXEL_SIZE);
    FcPatternAddDouble(parsed, points > 0 ? FC_SIZE : FC_PIXEL_SIZE, points > 0 ? points : pixels);
  }
  FcChar8* text = FcNameUnparse(parsed);
  std::string result = text ? reinterpret_cast<const char*>(text) : pattern;
  std::free(text);
  FcPatternDestroy(parsed);
  return result;
}

// Ascent and descent are those of the pattern's own font; fallback fonts do not change the line's
// height.
int FaceAscent(const Face* face) { return face->font->ascent; }
int FaceDescent(const Face* face) { return face->font->descent; }

namespace {

// The page of c with c's slot filled in: its advance and its font.
const Page& KnownPage(Face* face, char32_t c) {
  // U+4E2D is slot 0x2D of page 0x4E.
  const size_t index = c >> kPageBits, slot = c & (kPageSize - 1);
  if (index < face->pages.size())
    if (const Page* page = face->pages[index].get(); page && page->advance[slot] != kUnknown)
      return *page;
  Page& page = face->PageOf(c);
  const uint8_t font = face->FontFor(c);
  XGlyphInfo extents;
  const FcChar32 code = c;
  XftTextExtents32(face->dpy, face->FontAt(font), &code, 1, &extents);
  page.font[slot] = font;
  // Setting the advance is what marks the slot as known, so the font index has to be stored along
  // with it.
  page.advance[slot] = extents.xOff;
  return page;
}

}  // namespace

int CharAdvance(Face* face, char32_t c) {
  // Keeps stray values from growing the page list beyond Unicode's range.
  if (c > kLastCodePoint) c = kReplacement;
  return KnownPage(face, c).advance[c & (kPageSize - 1)];
}

int TextAdvance(Face* face, std::u32string_view text) {
  int width = 0;
  // A plain sum of single advances without kerning, the same total that FacePainter::Draw returns.
  for (char32_t c : text) width += CharAdvance(face, c);
  return width;
}

// ---------------------------------------------------------------------------
// Text in the locale's encoding

namespace {

// The decoding of one LC_CTYPE setting.
struct Codec {
  std::string locale;
  bool utf8 = false;
  int longest = 1;
  std::array<char32_t, 256> table{};  // single-byte encodings
};

const Codec& CurrentCodec() {
  // The newline is no locale's name, so the first call always fills the codec. Later calls fill it
  // again only when the LC_CTYPE name has changed.
  static Codec codec{"\n", false, 1, {}};
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  if (locale == nullptr) locale = "C";
  if (codec.locale == locale) return codec;
  codec.locale = locale;
  const char* codeset = nl_langinfo(CODESET);
  codec.utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
  // Strict UTF-8 needs at most four bytes, though MB_CUR_MAX may be larger.
  codec.longest = codec.utf8 ? 4 : static_cast<int>(MB_CUR_MAX);
  if (!codec.utf8 && codec.longest == 1) {
    const bool ascii = std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      wchar_t wide = 0;
      std::mbstate_t state{};
      const size_t n = std::mbrtowc(&wide, &c, 1, &state);
      // In a plain ASCII locale the upper half is read as Latin-1, so byte 0xE9 shows as U+00E9.
      // In other encodings a byte that mbrtowc rejects becomes U+FFFD; a result of 0 is the null
      // character and is valid.
      if (ascii && byte >= 128)
        codec.table[byte] = static_cast<char32_t>(byte);  // Latin-1
      else
        codec.table[byte] = n <= 1 ? static_cast<char32_t>(wide) : kReplacement;
    }
  }
  return codec;
}

// Strict UTF-8: an overlong form, a surrogate, a code point beyond U+10FFFF
// or a cut sequence is one bad byte.
char32_t NextUtf8(std::string_view bytes, int* length) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  *length = 1;
  // Needs at least one byte. The length is already 1, so each early return below makes the caller
  // step over just the bad byte and try again at the next.
  const unsigned char lead = p[0];
  if (lead < 0x80) return lead;
  int extra;
  char32_t code, lowest;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms; longer overlong forms
  // are caught by `lowest`.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07, lowest = 0x10000;
  } else {
    return kReplacement;
  }
  if (n < static_cast<size_t>(extra) + 1) return kReplacement;
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return kReplacement;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    code = (code << 6) | (p[i] & 0x3F);
  }
  // E0 80 80 gives 0, below 0x800, and F4 90 80 80 gives 0x110000, above the last code point; both
  // are refused here.
  if (code < lowest || code > kLastCodePoint || (code >= 0xD800 && code <= 0xDFFF))
    return kReplacement;
  *length = extra + 1;
  return code;
}

}  // namespace

LocaleDecoder::LocaleDecoder() {
  const Codec& codec = CurrentCodec();
  longest_ = codec.longest;
  // Points into the shared codec, which is rewritten after a change of locale: a decoder is for
  // use under the locale it was made in.
  table_ = codec.table.data();
  kind_ = codec.utf8 ? Kind::kUtf8 : codec.longest == 1 ? Kind::kSingleByte : Kind::kMultiByte;
  // Permits the shortcut in DecodeLocale. Single-byte tables have to prove it for all 128 codes;
  // multi-byte encodings go through mbrtowc for every character.
  ascii_is_itself_ = kind_ == Kind::kUtf8;
  if (kind_ == Kind::kSingleByte) {
    ascii_is_itself_ = true;
    for (char32_t byte = 0; byte < 128; ++byte) ascii_is_itself_ &= table_[byte] == byte;
  }
}

// Needs at least one byte and sets the length to 1 or more, whatever it finds, so that a loop over
// text always moves on.
char32_t LocaleDecoder::Next(std::string_view bytes, int* length) const {
  switch (kind_) {
    case Kind::kUtf8: return NextUtf8(bytes, length);
    case Kind::kSingleByte: *length = 1; return table_[static_cast<unsigned char>(bytes[0])];
    case Kind::kMultiByte: break;
  }
  wchar_t wide = 0;
  std::mbstate_t state{};
  const size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  // mbrtowc reports 0 for a null character, which still takes up a byte.
  if (n == 0) {
    *length = 1;
    return 0;
  }
  if (n > bytes.size()) {  // (size_t)-1 and -2: a bad or cut character
    *length = 1;
    return kReplacement;
  }
  *length = static_cast<int>(n);
  return static_cast<char32_t>(wide);
}

void DecodeLocale(std::string_view text, std::u32string& out) {
  out.clear();
  // Each character takes at least one byte, so the text cannot grow past this.
  out.reserve(text.size());
  LocaleDecoder decoder;
  const bool ascii_is_itself = decoder.AsciiIsItself();
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 && ascii_is_itself) {
      out.push_back(byte);
      ++at;
      continue;
    }
    int length;
    out.push_back(decoder.Next(text.substr(at), &length));
    at += static_cast<size_t>(length);
  }
}

void DecodeUcs2(std::string_view bytes, std::u32string& out) {
  out.clear();
  // Pairs are read high byte first: 4E 2D gives U+4E2D. An odd last byte is dropped, and
  // surrogates are not joined.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                        static_cast<unsigned char>(bytes[i + 1])));
}

// ---------------------------------------------------------------------------
// Colours and drawing

namespace {

Visual* VisualOf(Widget w) {
  for (Widget shell = w; shell; shell = XtParent(shell)) {
    // Only the nearest shell is asked; if it names no visual of its own, the screen's default
    // applies.
    if (!XtIsShell(shell)) continue;
    Visual* visual = reinterpret_cast<ShellWidget>(shell)->shell.visual;
    if (visual && visual != CopyFromParent) return visual;
    break;
  }
  return DefaultVisualOfScreen(XtScreenOfObject(w));
}

Colormap ColormapOf(Widget w) {
  // An object that is not a widget has no core part and so no colormap: its parent's is used.
  Widget widget = XtIsWidget(w) ? w : XtParent(w);
  return widget ? widget->core.colormap : DefaultColormapOfScreen(XtScreenOfObject(w));
}

// A channel of a TrueColor pixel, scaled to 16 bits.
unsigned short Channel(Pixel pixel, unsigned long mask) {
  // An empty mask has no set bit for the loop below to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  // With the green mask 0x07E0, pixel 0x0400 holds 32 of 63, which scales to 33287.
  return static_cast<unsigned short>(((pixel & mask) >> shift) * 65535 / max);
}

Pixel TrueColorPixel(const Visual* visual, const XRenderColor& rgb) {
  auto place = [](unsigned short value, unsigned long mask) -> Pixel {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // Adding 32767 rounds to the nearest step, which undoes the truncation in Channel: 33287 under
    // mask 0x07E0 gives 32 again and so pixel 0x0400.
    return ((static_cast<unsigned long>(value) * (mask >> shift) + 32767) / 65535) << shift;
  };
  return place(rgb.red, visual->red_mask) | place(rgb.green, visual->green_mask) |
         place(rgb.blue, visual->blue_mask);
}

bool IsTrueColor(const Visual* visual) {
  return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

// The colour of a pixel: computed from a true-colour visual's masks; asked
// of the server (once per pixel and colormap) otherwise.
XRenderColor RgbOf(Widget w, Pixel pixel) {
  const Visual* visual = VisualOf(w);
  if (IsTrueColor(visual))
    return {Channel(pixel, visual->red_mask), Channel(pixel, visual->green_mask),
            Channel(pixel, visual->blue_mask), 0xFFFF};
  static auto* asked = new std::unordered_map<unsigned long long, XRenderColor>;
  const Colormap colormap = ColormapOf(w);
  // The colormap fills the upper half and the pixel the lower: colormap 0x20 and pixel 5 make
  // 0x2000000005.
  const unsigned long long key = (static_cast<unsigned long long>(colormap) << 32) ^ pixel;
  auto found = asked->find(key);
  if (found != asked->end()) return found->second;
  XColor color;
  color.pixel = pixel;
  // Waits for the server's answer, which is why the result is kept.
  XQueryColor(XtDisplayOfObject(w), colormap, &color);
  XRenderColor rgb{color.red, color.green, color.blue, 0xFFFF};
  asked->emplace(key, rgb);
  return rgb;
}

}  // namespace

XftColor FaceColor(Widget w, Pixel pixel) { return XftColor{pixel, RgbOf(w, pixel)}; }

XftColor FaceGray(Widget w, Pixel foreground, Pixel background) {
  const XRenderColor fg = RgbOf(w, foreground), bg = RgbOf(w, background);
  auto half = [](unsigned short a, unsigned short b) {
    // The sum is formed in a wider type, as two channels can exceed 16 bits: 65535 and 0 give
    // 32767.
    return static_cast<unsigned short>((static_cast<unsigned>(a) + b) / 2);
  };
  XRenderColor gray{half(fg.red, bg.red), half(fg.green, bg.green), half(fg.blue, bg.blue), 0xFFFF};
  const Visual* visual = VisualOf(w);
  // Without the render extension Xft draws with the pixel: the foreground's
  // where no pixel of the gray can be computed.
  return XftColor{IsTrueColor(visual) ? TrueColorPixel(visual, gray) : foreground, gray};
}

// The draw may be null; the other methods test for it, and Draw then still returns the advance.
FacePainter::FacePainter(Widget w, Drawable drawable)
    : dpy_(XtDisplayOfObject(w)),
      draw_(XftDrawCreate(dpy_, drawable, VisualOf(w), ColormapOf(w))) {}

FacePainter::~FacePainter() {
  if (draw_) XftDrawDestroy(draw_);
}

void FacePainter::Clip(const XRectangle& rectangle) {
  if (draw_) XftDrawSetClipRectangles(draw_, 0, 0, &rectangle, 1);
}

// Returns the advance of the whole text, including characters left undrawn at either side, so
// callers can place what follows.
int FacePainter::Draw(Face* face, const XftColor& color, int x, int y, std::u32string_view text,
                      int right) {
  // Characters go in runs of one font each.  A glyph's ink may reach past
  // its advance (a "j" left of its origin, an italic right of its advance),
  // though not by a line's height: nothing is sent of the characters that
  // end that far left of 0, nor from the first that begins that far right
  // of `right`.
  const int reach = FaceHeight(face);
  int advance = 0;
  size_t start = 0;
  bool in_run = false;
  uint8_t font = 0;
  int run_x = x;
  auto flush = [&](size_t end) {
    if (in_run && draw_)
      XftDrawString32(draw_, &color, face->FontAt(font), run_x, y,
                      reinterpret_cast<const FcChar32*>(text.data() + start),
                      static_cast<int>(end - start));
  };
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char32_t c = text[i] > kLastCodePoint ? kReplacement : text[i];
    const Page& page = KnownPage(face, c);
    const int width = page.advance[c & (kPageSize - 1)];
    const int left = x + advance;
    // With a reach of 15 and `right` at 100, the first character that begins at 115 or beyond ends
    // the drawing.
    if (left - reach >= right) break;
    advance += width;
    if (left + width + reach <= 0) continue;
    const uint8_t index = page.font[c & (kPageSize - 1)];
    // A change of font closes the run: fonts 0, 0, 1, 0 make three runs of two, one and one
    // characters, each starting at its own x.
    if (!in_run || index != font) {
      flush(i);
      in_run = true;
      start = i;
      font = index;
      run_x = left;
    }
  }
  // Sends the last run, which no change of font has closed; after a break it ends before character
  // i.
  flush(i);
  for (; i < text.size(); ++i) advance += CharAdvance(face, text[i]);
  return advance;
}

}  // namespace kiv
