// SPDX-License-Identifier: MIT
#include "text/render/TextProperties.h"

#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
// For XESetCloseDisplay; its min and max macros would break the standard
// headers.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <algorithm>
#include <cctype>
#include <clocale>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "init/Messages.h"

namespace kiv::sink {

namespace {

// Turns a spec string into a named list of text properties, and a property into the core font or
// font set it draws with. KivTextSinkConvertPropertyList splits the spec at commas, has
// PropertyParser fill in one property per item and links the list into the state of its display.
// The resource converter finds lists there by name, so a list must be made before a resource
// naming it is converted. PropertyFont and PropertyFontSet load patterns, such as PatternOf
// builds, and cache them in the same state, which CloseDisplay drops with the connection.
constexpr XrmQuark KivTextProperty::*kFields[14] = {
    &KivTextProperty::foundry,    &KivTextProperty::family,     &KivTextProperty::weight,
    &KivTextProperty::slant,      &KivTextProperty::setwidth,   &KivTextProperty::addstyle,
    &KivTextProperty::pixel_size, &KivTextProperty::point_size, &KivTextProperty::res_x,
    &KivTextProperty::res_y,      &KivTextProperty::spacing,    &KivTextProperty::avgwidth,
    &KivTextProperty::registry,   &KivTextProperty::encoding};
// The attribute names of the fields, in the same order.
constexpr const char* kFieldNames[14] = {
    "foundry",   "family", "weight", "slant",   "setwidth", "addstyle", "pixelsize",
    "pointsize", "resx",   "resy",   "spacing", "avgwidth", "registry", "encoding"};
// These values index kFields, kFieldNames and an XlfdFields alike, so all must keep one order:
// kPixelSize is 6, and entry 6 of each is the pixel size.
enum Field {
  kFoundry,
  kFamily,
  kWeight,
  kSlant,
  kSetwidth,
  kAddstyle,
  kPixelSize,
  kPointSize,
  kResX,
  kResY,
  kSpacing,
  kAvgWidth,
  kRegistry,
  kEncoding
};

struct Flag {
  const char* name;
  unsigned long bit;
};
// The names must be in lower case, since SameWord folds only the word from the spec.
constexpr Flag kFlags[] = {{"underline", KivTextPropertyUnderline},
                           {"overstrike", KivTextPropertyOverstrike},
                           {"subscript", KivTextPropertySubscript},
                           {"superscript", KivTextPropertySuperscript}};

// What the library keeps of one display: the lists made on its screens and
// the fonts and font sets loaded for properties.  It goes with the display
// (the lists stay allocated, since a program may still hold them).
struct DisplayState {
  Display* dpy;
  KivTextPropertyList* lists = nullptr;  // the newest first
  // A null value records a pattern that did not load, so the server is not asked for it again.
  std::map<std::string, XFontStruct*> fonts;
  std::map<std::string, XFontSet> fontsets;
};

// The vector is never destroyed, so it outlasts static destruction at exit. Holding each state by
// pointer keeps the references StateOf returns valid while the vector grows.
std::vector<std::unique_ptr<DisplayState>>& Displays() {
  static auto* displays = new std::vector<std::unique_ptr<DisplayState>>;
  return *displays;
}

// Lists of closed displays: out of reach of the lookups, never freed.
std::vector<KivTextPropertyList*>& Retired() {
  static auto* retired = new std::vector<KivTextPropertyList*>;
  return *retired;
}

// XCloseDisplay calls this hook while the connection can still carry the requests that free the
// fonts. Null cache entries are failed loads and have nothing to free.
int CloseDisplay(Display* dpy, XExtCodes*) {
  auto& displays = Displays();
  auto it = std::find_if(displays.begin(), displays.end(),
                         [dpy](const auto& state) { return state->dpy == dpy; });
  if (it == displays.end()) return 0;
  for (auto& [pattern, font] : (*it)->fonts)
    if (font) XFreeFont(dpy, font);
  for (auto& [pattern, fontset] : (*it)->fontsets)
    if (fontset) XFreeFontSet(dpy, fontset);
  // Only the pointers move; the lists keep their contents and links. Once the state is erased, a
  // later display that happens to get the same address starts with no lists.
  for (KivTextPropertyList* list = (*it)->lists; list; list = list->next) Retired().push_back(list);
  displays.erase(it);
  return 0;
}

// Makes the state on first use. Later calls return from the loop, so the close hook is registered
// once per display.
DisplayState& StateOf(Display* dpy) {
  for (auto& state : Displays())
    if (state->dpy == dpy) return *state;
  // The extension number exists only on the client's side; XESetCloseDisplay needs one to attach
  // the hook to.
  XExtCodes* codes = XAddExtension(dpy);
  XESetCloseDisplay(dpy, codes->extension, CloseDisplay);
  Displays().push_back(std::make_unique<DisplayState>(DisplayState{dpy}));
  return *Displays().back();
}

// True the first time a key is seen in the process. The set is shared by all displays and by fonts
// and font sets, so a pattern that fails as both warns once.
bool WarnOnce(const std::string& key) {
  static auto* warned = new std::set<std::string>;
  return warned->insert(key).second;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Only `a` is folded to lower case, so `b` must be in lower case already: "Underline" matches
// "underline".
bool SameWord(std::string_view a, const char* b) {
  const std::string_view w(b);
  return a.size() == w.size() && std::equal(a.begin(), a.end(), w.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

// The copy supplies the terminating null that XrmStringToQuark reads up to and a string_view need
// not have.
XrmQuark Quark(std::string_view s) { return XrmStringToQuark(std::string(s).c_str()); }

// Reads one property; on a fault, *fault says what (and the property is
// skipped).
class PropertyParser {
 public:
  // Keeps the list name by pointer, so the string must outlive the parser.
  PropertyParser(Screen* screen, Colormap colormap, const char* list)
      : screen_(screen), colormap_(colormap), list_(list) {}

  // On failure *property may be partly filled in, so the caller must drop it.
  // "em?slant=i&underline" gives the name "em", the slant "i", the font and underline bits in the
  // mask, and the xlfd "-*-*-*-i-*-*-*-*-*-*-*-*-*-*".
  bool Parse(std::string_view text, KivTextProperty* property, std::string* fault) {
    *property = KivTextProperty{};
    text_ = std::string(text);
    // Either mark ends the name, so "em&underline" reads like "em?underline". An item with no
    // name, such as "slant=i", is caught by the test for '=' below.
    const size_t name_end = text.find_first_of("?&");
    const std::string_view name = Trim(text.substr(0, name_end));
    if (name.empty() || name.find('=') != std::string_view::npos)
      return Fail(fault, "is not of the form name?attribute=value&flag");
    property->identifier = Quark(name);
    // Set before the terms are read, because the colour warning in Term names the property.
    name_ = std::string(name);
    if (name_end == std::string_view::npos) return true;
    std::string_view rest = text.substr(name_end + 1);
    if (rest.find('?') != std::string_view::npos)
      return Fail(fault, "is not of the form name?attribute=value&flag");
    for (;;) {
      const size_t term_end = rest.find('&');
      // An empty term fails, so a trailing '&' as in "em?underline&" rejects the whole property.
      if (!Term(Trim(rest.substr(0, term_end)), property, fault)) return false;
      if (term_end == std::string_view::npos) break;
      rest.remove_prefix(term_end + 1);
    }
    // Done after the last term, so that "font" and the single fields may come in any order.
    if (property->mask & KivTextPropertyFont) property->xlfd = Quark(OwnPattern(*property));
    return true;
  }

 private:
  bool Fail(std::string* fault, const std::string& why) {
    *fault = why;
    return false;
  }

  bool Term(std::string_view term, KivTextProperty* p, std::string* fault) {
    const size_t equals = term.find('=');
    const std::string_view key = Trim(term.substr(0, equals));
    const bool has_value = equals != std::string_view::npos;
    const std::string_view value = has_value ? Trim(term.substr(equals + 1)) : std::string_view{};
    if (key.empty() || (has_value && value.empty()))
      return Fail(fault, "is not of the form name?attribute=value&flag");
    // Flags are tried first, as they are the only keys that may stand without a value.
    for (const Flag& flag : kFlags) {
      if (!SameWord(key, flag.name)) continue;
      bool on = true;
      if (has_value) {
        if (SameWord(value, "true") || SameWord(value, "on") || SameWord(value, "yes") ||
            value == "1")
          on = true;
        else if (SameWord(value, "false") || SameWord(value, "off") || SameWord(value, "no") ||
                 value == "0")
          on = false;
        else
          return Fail(fault, "gives the flag \"" + std::string(key) + "\" the value \"" +
                                 std::string(value) + "\" (True or False)");
      }
      // The mask records that the flag was given, on or off. "underline=off" sets the mask bit and
      // clears the flag bit, which differs from not naming underline at all.
      p->mask |= flag.bit;
      p->flags = on ? p->flags | flag.bit : p->flags & ~flag.bit;
      return true;
    }
    // No flag matched, so the word is either an attribute lacking its value or unknown; the
    // message tells which.
    if (!has_value) {
      const bool attribute = SameWord(key, "font") || SameWord(key, "foreground") ||
                             SameWord(key, "background") ||
                             std::any_of(std::begin(kFieldNames), std::end(kFieldNames),
                                         [&](const char* field) { return SameWord(key, field); });
      return Fail(fault, attribute ? "gives no value to \"" + std::string(key) + "\""
                                   : "names the unknown flag \"" + std::string(key) + "\"");
    }
    if (SameWord(key, "foreground") || SameWord(key, "background")) {
      const bool fore = SameWord(key, "foreground");
      Pixel pixel;
      // A colour that cannot be had is not a fault: its mask bit stays clear and the remaining
      // terms still count.
      if (!AllocColour(value, &pixel)) {
        Warn("badPropertyColor",
             "In the text property list \"%s\", the colour \"%s\" of \"%s\" "
             "cannot be allocated; the property goes without it.",
             {list_, std::string(value).c_str(), name_.c_str()});
        return true;
      }
      (fore ? p->foreground : p->background) = pixel;
      p->mask |= fore ? KivTextPropertyForeground : KivTextPropertyBackground;
      return true;
    }
    if (SameWord(key, "font")) {
      p->font = Quark(value);
      p->mask |= KivTextPropertyFont;
      return true;
    }
    for (int i = 0; i < 14; ++i) {
      if (!SameWord(key, kFieldNames[i])) continue;
      // A dash would split the field in two once joined, and SplitXlfd accepts exactly 14 fields.
      if (value.find('-') != std::string_view::npos)
        return Fail(fault, "gives the field \"" + std::string(key) + "\" the value \"" +
                               std::string(value) + "\", which holds a dash");
      p->*kFields[i] = Quark(value);
      p->mask |= KivTextPropertyFont;
      return true;
    }
    return Fail(fault, "names the unknown attribute \"" + std::string(key) + "\"");
  }

  // XParseColor turns the name into RGB values, which XAllocColor needs to find the pixel. *pixel
  // is written only when both succeed.
  bool AllocColour(std::string_view name, Pixel* pixel) {
    Display* dpy = DisplayOfScreen(screen_);
    XColor colour;
    const std::string spec(name);
    if (!XParseColor(dpy, colormap_, spec.c_str(), &colour) ||
        !XAllocColor(dpy, colormap_, &colour))
      return false;
    *pixel = colour.pixel;
    return true;
  }

  // The pattern the property names on its own: "font" with the fields given
  // put in, open ("*") where nothing is given.
  static std::string OwnPattern(const KivTextProperty& p) {
    XlfdFields fields;
    fields.fill("*");
    const bool from_font = p.font != NULLQUARK;
    // A font given alone is kept word for word, so an alias survives. With fields beside it, an
    // alias cannot be split and the other fields stay "*".
    if (from_font && !SetsField(p)) return XrmQuarkToString(p.font);
    if (from_font) SplitXlfd(XrmQuarkToString(p.font), &fields);
    const auto given = FieldsOf(p);
    for (int i = 0; i < 14; ++i)
      if (given[i] != NULLQUARK) fields[i] = XrmQuarkToString(given[i]);
    return JoinXlfd(fields);
  }

  void Warn(const char* name, const char* text, kiv::MessageParams params) {
    kiv::Warning({name, "KivTextSinkConvertPropertyList", kiv::kWarningClass}, text, params);
  }

  Screen* screen_;
  Colormap colormap_;
  const char* list_;
  std::string text_, name_;
};

}  // namespace

bool SplitXlfd(std::string_view name, XlfdFields* fields) {
  if (name.empty() || name.front() != '-') return false;
  XlfdFields out;
  name.remove_prefix(1);
  for (int i = 0; i < 14; ++i) {
    const size_t dash = name.find('-');
    // A dash must follow fields 0 to 12 and none may follow field 13. "-*-fixed" fails at i = 1,
    // where the dashes run out too early; a name with 15 fields fails at i = 13.
    if ((dash == std::string_view::npos) != (i == 13)) return false;
    out[i] = std::string(name.substr(0, dash));
    if (dash != std::string_view::npos) name.remove_prefix(dash + 1);
  }
  *fields = out;
  return true;
}

// Undoes SplitXlfd, empty fields included, as long as no field holds a dash.
std::string JoinXlfd(const XlfdFields& fields) {
  std::string name;
  for (const std::string& field : fields) name += '-' + field;
  return name;
}

std::array<XrmQuark, 14> FieldsOf(const KivTextProperty& property) {
  std::array<XrmQuark, 14> fields;
  for (int i = 0; i < 14; ++i) fields[i] = property.*kFields[i];
  return fields;
}

bool SetsField(const KivTextProperty& property) {
  for (auto field : kFields)
    if (property.*field != NULLQUARK) return true;
  return false;
}

// The FONT property holds an atom, not text, so the name is fetched from the atom, copied and
// freed.
std::string FontName(Display* dpy, const XFontStruct* font) {
  unsigned long atom = 0;
  if (!font || !XGetFontProperty(const_cast<XFontStruct*>(font), XA_FONT, &atom) || atom == 0)
    return "";
  char* name = XGetAtomName(dpy, static_cast<Atom>(atom));
  std::string result = name ? name : "";
  if (name) XFree(name);
  return result;
}

// With weight=bold and pixelsize=18 over
// "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1" this gives
// "-misc-fixed-bold-r-normal--18-*-75-75-c-*-iso8859-1": the old point size and average width
// would contradict the new fields and match no font.
std::string PatternOf(Display* dpy, const KivTextProperty& property, const std::string& base,
                      bool any_charset) {
  const auto given = FieldsOf(property);
  std::string start = base;
  if (property.font != NULLQUARK) {
    start = XrmQuarkToString(property.font);
    if (!SetsField(property)) return start;
    // A font alias is varied through the name of the font it stands for.
    XlfdFields probe;
    if (!SplitXlfd(start, &probe)) {
      // The font is loaded only to learn its full name. If that yields no XLFD name, the split
      // below fails and all fields start open.
      if (XFontStruct* font = XLoadQueryFont(dpy, start.c_str())) {
        start = FontName(dpy, font);
        XFreeFont(dpy, font);
      }
    }
  }
  XlfdFields fields;
  if (!SplitXlfd(start, &fields)) fields.fill("*");
  auto open = [&](int field, bool when) {
    if (when && given[field] == NULLQUARK) fields[field] = "*";
  };
  // Foundry, registry and encoding do not count as changes, so giving only those keeps the base's
  // average width.
  bool changed = false;
  for (int i = 0; i < 14; ++i) {
    if (given[i] == NULLQUARK) continue;
    fields[i] = XrmQuarkToString(given[i]);
    changed = changed || (i != kFoundry && i != kRegistry && i != kEncoding);
  }
  // open() leaves alone a field the property gives itself, so with both pixelsize and pointsize
  // given, both stay.
  open(kFoundry, given[kFamily] != NULLQUARK);
  open(kPointSize, given[kPixelSize] != NULLQUARK);
  open(kPixelSize, given[kPointSize] != NULLQUARK);
  open(kAvgWidth, changed);
  open(kRegistry, any_charset);
  open(kEncoding, any_charset);
  return JoinXlfd(fields);
}

namespace {

void WarnFont(Widget w, const std::string& pattern, XrmQuark property) {
  if (!WarnOnce(pattern)) return;
  kiv::Warning(w, {"badPropertyFont", "textProperties", kiv::kWarningClass},
               "Cannot load the font \"%s\" of the text property \"%s\"; the sink's font is used "
               "instead.",
               {pattern.c_str(), XrmQuarkToString(property)});
}

}  // namespace

// The font belongs to the display's state and is freed when the display closes, so callers must
// not free it.
XFontStruct* PropertyFont(Widget w, const std::string& pattern, XrmQuark property) {
  Display* dpy = XtDisplayOfObject(w);
  auto& fonts = StateOf(dpy).fonts;
  auto found = fonts.find(pattern);
  if (found == fonts.end())
    found = fonts.emplace(pattern, XLoadQueryFont(dpy, pattern.c_str())).first;
  if (!found->second) WarnFont(w, pattern, property);
  return found->second;
}

XFontSet PropertyFontSet(Widget w, const std::string& pattern, XrmQuark property) {
  Display* dpy = XtDisplayOfObject(w);
  // Font sets are made for the locale's character sets.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  // The same pattern can yield different sets in two locales, so the locale is part of the key.
  const std::string key = std::string(locale ? locale : "C") + '\n' + pattern;
  auto& fontsets = StateOf(dpy).fontsets;
  auto found = fontsets.find(key);
  if (found == fontsets.end()) {
    char** missing = nullptr;
    int missing_count = 0;
    char* default_string = nullptr;
    XFontSet fontset =
        XCreateFontSet(dpy, pattern.c_str(), &missing, &missing_count, &default_string);
    // The list of missing character sets is the caller's to free; the default string belongs to
    // Xlib.
    if (missing) XFreeStringList(missing);
    found = fontsets.emplace(key, fontset).first;
  }
  if (!found->second) WarnFont(w, pattern, property);
  return found->second;
}

// The screens of a display share one chain, so the screen is compared as well as the name.
KivTextPropertyList* FindPropertyList(Screen* screen, XrmQuark name) {
  for (KivTextPropertyList* list = StateOf(DisplayOfScreen(screen)).lists; list; list = list->next)
    if (list->identifier == name && list->screen == screen) return list;
  return nullptr;
}

namespace {

// Follows the Xt converter protocol: the screen is the one argument, and the result is the list
// pointer itself, not a copy of the list.
Boolean CvtStringToTextProperties(Display* dpy, XrmValue* args, Cardinal* num_args, XrmValue* from,
                                  XrmValue* to, XtPointer*) {
  if (*num_args != 1) return False;
  Screen* screen = *reinterpret_cast<Screen**>(args[0].addr);
  const char* name = static_cast<const char*>(static_cast<void*>(from->addr));
  KivTextPropertyList* list = name ? FindPropertyList(screen, XrmStringToQuark(name)) : nullptr;
  if (!list) {
    XtDisplayStringConversionWarning(dpy, name ? name : "", XtRTextProperties);
    return False;
  }
  // Static, since a caller that passes no buffer gets its address. The next conversion overwrites
  // it, so such a caller must read it before then.
  static KivTextPropertyList* result;
  result = list;
  if (to->addr == nullptr) {
    to->addr = reinterpret_cast<XPointer>(&result);
  } else if (to->size < sizeof(KivTextPropertyList*)) {
    // Tells the caller how large a buffer to bring.
    to->size = sizeof(KivTextPropertyList*);
    return False;
  } else {
    *reinterpret_cast<KivTextPropertyList**>(to->addr) = list;
  }
  to->size = sizeof(KivTextPropertyList*);
  return True;
}

}  // namespace

void AddTextPropertiesConverter() {
  // Has Xt pass the screen of the widget whose resource is converted, which becomes args[0] above.
  static XtConvertArgRec screen_arg[] = {
      {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(XtOffsetOf(WidgetRec, core.screen)),
       sizeof(Screen*)}};
  XtSetTypeConverter(XtRString, XtRTextProperties, CvtStringToTextProperties, screen_arg, 1,
                     XtCacheNone, nullptr);
}

}  // namespace kiv::sink

// Returns null only without a name or screen. Faulty items are skipped with a warning, so the list
// may hold fewer properties than the spec, or none.
extern "C" KivTextPropertyList* KivTextSinkConvertPropertyList(String name, String spec,
                                                               Screen* screen, Colormap colormap,
                                                               int depth) {
  if (!name || !*name || !screen) {
    kiv::Warning({"badPropertyList", "KivTextSinkConvertPropertyList", kiv::kWarningClass},
                 "KivTextSinkConvertPropertyList: a property list needs a name and a screen.");
    return nullptr;
  }
  const XrmQuark identifier = XrmStringToQuark(name);
  // The first list under a name stays: a second call with another spec, colormap or depth gets the
  // same list back.
  if (KivTextPropertyList* made = kiv::sink::FindPropertyList(screen, identifier)) return made;

  std::vector<KivTextProperty> properties;
  kiv::sink::PropertyParser parser(screen, colormap, name);
  std::string_view rest = spec ? spec : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = kiv::sink::Trim(rest.substr(0, comma));
    // Moved on before the item is looked at, so that each `continue` below goes to the next item.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item.empty()) continue;
    KivTextProperty property;
    std::string fault;
    if (!parser.Parse(item, &property, &fault)) {
      const std::string text(item);
      kiv::Warning({"badTextProperty", "KivTextSinkConvertPropertyList", kiv::kWarningClass},
                   "In the text property list \"%s\", \"%s\" %s; the property is skipped.",
                   {name, text.c_str(), fault.c_str()});
      continue;
    }
    // A name given again replaces the property made before.
    auto same = std::find_if(properties.begin(), properties.end(), [&](const auto& made) {
      // The later property takes the earlier one's place in the order, and identifiers stay unique
      // within the list.
      return made.identifier == property.identifier;
    });
    if (same != properties.end())
      *same = property;
    else
      properties.push_back(property);
  }

  auto* list = reinterpret_cast<KivTextPropertyList*>(XtMalloc(sizeof(KivTextPropertyList)));
  list->identifier = identifier;
  list->screen = screen;
  list->colormap = colormap;
  list->depth = depth;
  list->num_properties = static_cast<Cardinal>(properties.size());
  // Room for at least one property is allocated, so an empty list has storage too.
  list->properties = reinterpret_cast<KivTextProperty*>(XtMalloc(
      static_cast<Cardinal>(sizeof(KivTextProperty) * std::max<size_t>(properties.size(), 1))));
  std::copy(properties.begin(), properties.end(), list->properties);
  auto& state = kiv::sink::StateOf(DisplayOfScreen(screen));
  // Linked in only once filled, so a lookup does not meet a half-made list.
  list->next = state.lists;
  state.lists = list;
  return list;
}
