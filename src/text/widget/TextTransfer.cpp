// SPDX-License-Identifier: MIT
// How text leaves a Text widget for other clients.  A range travels in its
// transfer form: the filtered bytes of a single-byte text, compound text of a
// wide one.  Each text target re-encodes that form, and one conversion
// routine answers every request for an offered text, whoever keeps it: the
// current selection, a salted copy, a kill.
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/StdSel.h>
#include <X11/Xutil.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "text/model/Surrogates.h"
#include "text/widget/TextInternal.h"

namespace {

bool IsWide(Widget w) { return _KivTextFormat(w) == KivFmtWide; }

// A text property's bytes as a new XtMalloc'd buffer; frees the property.
char* TakeProperty(XTextProperty& prop, unsigned long* length) {
  *length = prop.nitems;
  char* bytes = XtMalloc(static_cast<Cardinal>(prop.nitems + 1));
  std::memcpy(bytes, prop.value, prop.nitems);
  bytes[prop.nitems] = '\0';
  XFree(prop.value);
  return bytes;
}

char* CopyOf(const std::string& bytes, unsigned long* length) {
  *length = bytes.size();
  char* out = XtMalloc(static_cast<Cardinal>(bytes.size() + 1));
  std::memcpy(out, bytes.c_str(), bytes.size() + 1);
  return out;
}

// Compound text re-encoded in `style`, through UTF-8, so that no character
// depends on the locale; null when it does not convert.  Characters a style
// cannot carry (STRING is Latin-1) become the encoding's default character.
char* ReencodedCompound(Display* dpy, const char* bytes, unsigned long length,
                        XICCEncodingStyle style, unsigned long* out_length) {
  // Compound text with no escape sequence in ASCII is ASCII in every style.
  if (kiv::text::IsAscii(bytes, length) && std::memchr(bytes, 27, length) == nullptr)
    return CopyOf(std::string(bytes, length), out_length);
  XTextProperty in{reinterpret_cast<unsigned char*>(const_cast<char*>(bytes)),
                   XA_COMPOUND_TEXT(dpy), 8, length};
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(dpy, &in, &list, &count) < Success) return nullptr;
  XTextProperty out;
  const int status = Xutf8TextListToTextProperty(dpy, list, count, style, &out);
  XFreeStringList(list);
  if (status < Success) return nullptr;
  return TakeProperty(out, out_length);
}

// A string in the locale's encoding as UTF-8.  Bytes that are no text of the
// locale (Latin-1 letters in the C or a UTF-8 locale) are taken as Latin-1,
// as the single-font sink shows them and the STRING target offers them.
char* Utf8FromLocale(Display* dpy, char* text, unsigned long* length) {
  // ASCII is the same in every locale's encoding and in UTF-8.
  if (kiv::text::IsAscii(text, *length)) return CopyOf(std::string(text, *length), length);
  if (std::mbstowcs(nullptr, text, 0) == static_cast<size_t>(-1)) {
    std::string utf8;
    for (const char* c = text; *c; ++c) {
      const auto byte = static_cast<unsigned char>(*c);
      if (byte < 0x80) {
        utf8 += *c;
      } else {
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return CopyOf(utf8, length);
  }
  XTextProperty prop;
  if (XmbTextListToTextProperty(dpy, &text, 1, XUTF8StringStyle, &prop) < Success) return nullptr;
  return TakeProperty(prop, length);
}

XtPointer Longs(std::initializer_list<long> values) {
  auto* out =
      reinterpret_cast<long*>(XtMalloc(static_cast<Cardinal>(sizeof(long) * values.size())));
  std::copy(values.begin(), values.end(), out);
  return out;
}

// The TARGETS answer: the text targets, the positions where the text has
// them, DELETE where it is answered and the source is editable, the standard
// targets, then UTF8_STRING.
void ListTargets(Widget w, const kiv::text::TextOffer& offer, Atom* selection, Atom* type,
                 XtPointer* value, unsigned long* length, int* format) {
  Display* dpy = XtDisplay(w);
  const TextPart& ctx = reinterpret_cast<TextWidget>(w)->text;
  XPointer standard = nullptr;
  unsigned long standard_count = 0;
  Atom standard_type;
  int standard_format;
  Atom targets = XA_TARGETS(dpy);
  if (!XmuConvertStandardSelection(w, ctx.time, selection, &targets, &standard_type, &standard,
                                   &standard_count, &standard_format)) {
    standard = nullptr;
    standard_count = 0;
  }
  int edit_mode = KivEditModeRead;
  Arg arg;
  XtSetArg(arg, XtNeditType, &edit_mode);
  if (ctx.source) XtGetValues(ctx.source, &arg, 1);

  std::vector<Atom> list = {XA_STRING, XA_TEXT(dpy), XA_COMPOUND_TEXT(dpy), XA_LENGTH(dpy)};
  if (offer.span) list.insert(list.end(), {XA_LIST_LENGTH(dpy), XA_CHARACTER_POSITION(dpy)});
  if (offer.erase && edit_mode == KivEditModeEdit) list.push_back(XA_DELETE(dpy));
  auto* std_atoms = reinterpret_cast<Atom*>(standard);
  list.insert(list.end(), std_atoms, std_atoms + standard_count);
  XtFree(standard);
  // Today's clients ask for UTF-8 text.
  list.push_back(XA_UTF8_STRING(dpy));

  auto* out = reinterpret_cast<Atom*>(XtMalloc(static_cast<Cardinal>(sizeof(Atom) * list.size())));
  std::copy(list.begin(), list.end(), out);
  *value = out;
  *length = list.size();
  *type = XA_ATOM;
  *format = 32;
}

}  // namespace

char* kiv::text::TransferText(Widget w, KivTextPosition left, KivTextPosition right,
                              unsigned long* length) {
  char* text = _KivTextGetString(w, left, right);
  if (!IsWide(w)) {
    *length = std::strlen(text);
    return text;
  }
  const auto* units = reinterpret_cast<const KivWideChar*>(text);
  std::size_t count = 0;
  while (units[count]) ++count;
  std::optional<std::wstring> chars = kiv::CharsOfUnits(units, count);
  XtFree(text);
  if (!chars) return nullptr;
  wchar_t* list[] = {chars->data()};
  XTextProperty prop;
  if (XwcTextListToTextProperty(XtDisplay(w), list, 1, XCompoundTextStyle, &prop) < Success)
    return nullptr;
  return TakeProperty(prop, length);
}

char* kiv::text::EncodedAs(Widget w, Atom type, char* transfer, unsigned long* length) {
  Display* dpy = XtDisplay(w);
  if (!transfer) return nullptr;
  char* encoded = transfer;
  if (IsWide(w) && type == XA_STRING)
    encoded = ReencodedCompound(dpy, transfer, *length, XStringStyle, length);
  else if (type == XA_UTF8_STRING(dpy))
    encoded = IsWide(w) ? ReencodedCompound(dpy, transfer, *length, XUTF8StringStyle, length)
                        : Utf8FromLocale(dpy, transfer, length);
  if (encoded != transfer) XtFree(transfer);
  return encoded;
}

bool kiv::text::Holds(const KivTextSelection& s, Atom atom) {
  return std::find(s.atoms, s.atoms + s.atoms_used, atom) != s.atoms + s.atoms_used;
}

char* kiv::text::CopyOfBytes(const char* bytes, int length, unsigned long* out_length) {
  return CopyOf(std::string(bytes, static_cast<std::size_t>(std::max(length, 0))), out_length);
}

Boolean kiv::text::ConvertOffer(Widget w, const TextOffer* offer, Atom* selection, Atom* target,
                                Atom* type, XtPointer* value, unsigned long* length, int* format) {
  Display* dpy = XtDisplay(w);
  const TextPart& ctx = reinterpret_cast<TextWidget>(w)->text;
  if (ctx.source &&
      KivTextSourceConvertSelection(ctx.source, selection, target, type, value, length, format))
    return True;
  if (!offer) return False;
  if (*target == XA_TARGETS(dpy)) {
    ListTargets(w, *offer, selection, type, value, length, format);
    return True;
  }
  if (*target == XA_STRING || *target == XA_TEXT(dpy) || *target == XA_COMPOUND_TEXT(dpy) ||
      *target == XA_UTF8_STRING(dpy)) {
    *type = *target == XA_TEXT(dpy) ? (IsWide(w) ? XA_COMPOUND_TEXT(dpy) : XA_STRING) : *target;
    unsigned long n = 0;
    char* text = EncodedAs(w, *type, offer->transfer(&n), &n);
    if (!text) return False;
    *value = text;
    *length = n;
    *format = 8;
    return True;
  }
  const bool positions = offer->span.has_value();
  if (*target == XA_LENGTH(dpy) || (positions && *target == XA_LIST_LENGTH(dpy))) {
    *value = Longs({*target == XA_LENGTH(dpy) ? offer->characters : 1L});
    *type = XA_INTEGER;
    *length = 1;
    *format = 32;
    return True;
  }
  if (positions && *target == XA_CHARACTER_POSITION(dpy)) {
    *value = Longs({offer->span->first + 1, offer->span->second});
    *type = XA_SPAN(dpy);
    *length = 2;
    *format = 32;
    return True;
  }
  if (offer->erase && *target == XA_DELETE(dpy)) {
    if (!offer->erase()) return False;
    *value = nullptr;
    *type = XA_NULL(dpy);
    *length = 0;
    *format = 32;
    return True;
  }
  XPointer standard = nullptr;
  if (!XmuConvertStandardSelection(w, ctx.time, selection, target, type, &standard, length, format))
    return False;
  *value = standard;
  return True;
}
