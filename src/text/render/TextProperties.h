// SPDX-License-Identifier: MIT
// Text property lists (kiv/TextSink.h): the spec parser and the lists made
// so far, the "TextProperties" resource converter, and the fonts the
// properties name, as XLFD patterns combined with a sink's own font.
#pragma once

#include <kiv/TextSink.h>

#include <X11/Xlib.h>

#include <array>
#include <string>
#include <string_view>

namespace kiv::sink {

// The 14 fields of an XLFD name, foundry to encoding.
using XlfdFields = std::array<std::string, 14>;
// The fields of an XLFD name ("-foundry-family-...-encoding"); false when
// the name is not one (an alias such as "fixed").
bool SplitXlfd(std::string_view name, XlfdFields* fields);
std::string JoinXlfd(const XlfdFields& fields);
// The fields a property sets (NULLQUARK where it sets none), in XLFD order.
std::array<XrmQuark, 14> FieldsOf(const KivTextProperty& property);
bool SetsField(const KivTextProperty& property);

// The full name of a loaded font (its FONT property), or "" without one.
std::string FontName(Display* dpy, const XFontStruct* font);
// The pattern of the property's font over `base` (the XLFD name of the font
// it varies): the fields it gives in place of the base's ("font"'s when it
// gives one), and the fields that follow from them ("avgwidth", the other
// size, the foundry of another family) left open; with `any_charset` the
// registry and encoding too, unless given (for font sets).
std::string PatternOf(Display* dpy, const KivTextProperty& property, const std::string& base,
                      bool any_charset);
// The core font or the font set of a pattern on w's display, loaded once
// and kept with the display; null when it does not load, with one warning
// per pattern naming the property.
XFontStruct* PropertyFont(Widget w, const std::string& pattern, XrmQuark property);
XFontSet PropertyFontSet(Widget w, const std::string& pattern, XrmQuark property);

// The list made under `name` on the screen, or null.
KivTextPropertyList* FindPropertyList(Screen* screen, XrmQuark name);
// Registers the String to "TextProperties" converter (a list by its name).
void AddTextPropertiesConverter();

}  // namespace kiv::sink
