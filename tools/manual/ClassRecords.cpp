// SPDX-License-Identifier: MIT
#include "ClassRecords.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/StringDefs.h>
#include <dlfcn.h>
#include <kiv/Registry.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace manual {
namespace {

// The Intrinsics compile a class's translation table when they initialize
// the class, after its class_initialize procedure (which may build the
// table) has run.  Each class's procedure is replaced for that moment by a
// recorder that calls it and keeps the table as a string; one recorder
// function per class, since the procedure takes no argument.
constexpr std::size_t kMaxClasses = 128;

// Ties one class to the recorder that stands in for its class_initialize. The record pointer
// refers to a map node owned by ReadClassRecords, so a hook is meaningful only while that call
// runs. A null original means the class had no procedure of its own.
struct Hook {
  ClassRecord* record = nullptr;
  XtProc original = nullptr;
};
// Indexed by the recorder's template argument: the function stored at kRecorders[i] reads
// g_hooks[i], so both must be assigned with the same index.
std::array<Hook, kMaxClasses> g_hooks;

template <std::size_t N>
void Recorder() {
  Hook& hook = g_hooks[N];
  if (hook.original) hook.original();
  ClassRecord& record = *hook.record;
  // Read only after the original procedure has run. The sentinel XtInheritTranslations is
  // recognized by its address, not by its text, so it must be ruled out before the table is copied
  // as a string.
  const String table = record.widget_class->core_class.tm_table;
  if (!table) {
    record.translations = ClassRecord::Translations::Absent;
  } else if (table == XtInheritTranslations) {
    record.translations = ClassRecord::Translations::Inherited;
  } else {
    record.translations = ClassRecord::Translations::Own;
    record.translation_table = table;
  }
}

// Expands the index pack so that entry i holds the address of Recorder<i>, which gives every slot
// a distinct function although all share one signature.
template <std::size_t... N>
constexpr std::array<XtProc, sizeof...(N)> MakeRecorders(std::index_sequence<N...>) {
  return {Recorder<N>...};
}
constexpr auto kRecorders = MakeRecorders(std::make_index_sequence<kMaxClasses>{});

// A null first argument matches nothing; the second must not be null.
bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

bool IsAnyOf(const char* type, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Is(type, n)) return true;
  return false;
}

std::string Number(long long value) { return std::to_string(value); }

// Types whose values are pointers or server resources: their immediate
// defaults are "none" or a value the class builds in.
bool IsHandleType(const char* type) {
  return IsAnyOf(
      type, {XtRPointer,          XtRWidget,   XtRCallback,   XtRPixmap,      XtRBitmap,
             XtRCursor,           XtRFont,     XtRFontStruct, XtRFontSet,     XtRTranslationTable,
             XtRAcceleratorTable, XtRFunction, XtRWindow,     XtRColormap,    XtRVisual,
             XtRScreen,           XtRAtom,     XtRWidgetList, XtRStringArray, XtRWidgetClass,
             "ColorCursor",       "Layout"});
}

bool IsUnsignedType(const char* type) {
  return IsAnyOf(type, {XtRDimension, XtRCardinal, XtRPixel, "HorizontalDimension",
                        "VerticalDimension", XtRUnsignedChar});
}

// Keeps a null string and an empty one distinguishable, and writes newline and tab as two visible
// characters so that the result stays on one line.
std::string ShownString(const char* s) {
  if (!s) return "NULL";
  if (!*s) return "\"\"";
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (*p == '\n')
      out += "\\n";
    else if (*p == '\t')
      out += "\\t";
    else
      out += *p;
  }
  return out;
}

std::string ImmediateDefault(const XtResource& r) {
  // An immediate default is stored in the address field itself, so the pointer's bits are the
  // value and must not be dereferenced here. Strings are the exception below, where the pointer is
  // the text.
  const auto bits = reinterpret_cast<std::intptr_t>(r.default_addr);
  const char* type = r.resource_type;
  if (IsAnyOf(type, {XtRBoolean, XtRBool})) return bits ? "True" : "False";
  if (Is(type, XtRString)) return ShownString(reinterpret_cast<const char*>(r.default_addr));
  if (IsHandleType(type)) {
    if (bits == 0)
      return IsAnyOf(type,
                     {XtRPixmap, XtRBitmap, XtRCursor, XtRFont, XtRWindow, XtRColormap, XtRAtom})
                 ? "None"
                 : "NULL";
    if (IsAnyOf(type, {XtRPixmap, XtRBitmap}) &&
        bits == static_cast<std::intptr_t>(XtUnspecifiedPixmap))
      return "XtUnspecifiedPixmap";
    return "(built in)";
  }
  const bool is_unsigned = IsUnsignedType(type);
  // The value is cut to the width the resource occupies in the widget, then read with the type's
  // signedness. With size 2 and bits 65535, a Dimension shows 65535 while a signed type shows -1.
  switch (r.resource_size) {
    case 1:
      return Number(is_unsigned ? static_cast<unsigned char>(bits)
                                : static_cast<signed char>(bits));
    case 2:
      return Number(is_unsigned ? static_cast<unsigned short>(bits) : static_cast<short>(bits));
    case 4:
      if (is_unsigned) return Number(static_cast<unsigned>(bits));
      return Number(static_cast<int>(bits));
    default: return Number(static_cast<long long>(bits));
  }
}

// A default given as a value of its own type, at an address.
std::string AddressedDefault(const XtResource& r) {
  // The type of the default decides how memory is read, not the type of the resource: the
  // Intrinsics convert from the one to the other only when a widget is created.
  const char* type = r.default_type;
  const void* at = r.default_addr;
  if (!at) return "NULL";
  if (Is(type, XtRInt)) return Number(*static_cast<const int*>(at));
  if (Is(type, XtRShort)) return Number(*static_cast<const short*>(at));
  if (IsAnyOf(type, {XtRDimension, "HorizontalDimension", "VerticalDimension"}))
    return Number(*static_cast<const Dimension*>(at));
  if (IsAnyOf(type, {XtRPosition, "HorizontalPosition", "VerticalPosition"}))
    return Number(*static_cast<const Position*>(at));
  if (Is(type, XtRCardinal)) return Number(*static_cast<const Cardinal*>(at));
  if (Is(type, XtRPixel)) return Number(static_cast<long long>(*static_cast<const Pixel*>(at)));
  if (Is(type, XtRBoolean)) return *static_cast<const Boolean*>(at) ? "True" : "False";
  if (Is(type, XtRBool)) return *static_cast<const Bool*>(at) ? "True" : "False";
  if (Is(type, XtRFloat)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(*static_cast<const float*>(at)));
    return buffer;
  }
  if (Is(type, XtRCallback)) return "NULL";
  // A type not handled above is named instead of read, because its size and layout are not known
  // here.
  return std::string("(a ") + type + " value)";
}

std::string DefaultText(const XtResource& r) {
  if (!r.default_type) return "";
  // The cases that do not hold an address of a value come first: a procedure, an immediate value,
  // and a string whose address is its first character. Only what remains may be dereferenced by
  // AddressedDefault.
  if (Is(r.default_type, XtRCallProc)) return "(computed)";
  if (Is(r.default_type, XtRImmediate)) return ImmediateDefault(r);
  if (Is(r.default_type, XtRString))
    return ShownString(reinterpret_cast<const char*>(r.default_addr));
  return AddressedDefault(r);
}

// Takes ownership of the list and frees it, so callers must pass one allocated by the Intrinsics
// and not use it afterwards.
std::vector<Resource> Resources(XtResourceList list, Cardinal count) {
  std::vector<Resource> out;
  for (Cardinal i = 0; i < count; ++i)
    out.push_back({list[i].resource_name, list[i].resource_class, list[i].resource_type,
                   DefaultText(list[i])});
  XtFree(reinterpret_cast<char*>(list));
  return out;
}

// The shared object a piece of memory belongs to ("" when none).
std::string ObjectOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

// Turns a class pointer's name into a label: "toggleWidgetClass" becomes "toggle". A name without
// either suffix, or consisting of nothing else, is returned whole; the length test also keeps the
// subtraction from wrapping around.
std::string StemOf(const std::string& pointer) {
  for (const char* suffix : {"WidgetClass", "ObjectClass"}) {
    const std::size_t n = std::strlen(suffix);
    if (pointer.size() > n && pointer.compare(pointer.size() - n, n, suffix) == 0)
      return pointer.substr(0, pointer.size() - n);
  }
  return pointer;
}

// Walks up from the class itself, so Core counts as its own subclass. Objects that are not widgets
// reach the end of the chain without meeting it.
bool IsSubclassOfCore(WidgetClass wc) {
  for (; wc; wc = wc->core_class.superclass)
    if (Is(wc->core_class.class_name, "Core")) return true;
  return false;
}

}  // namespace

// On failure this returns false with a reason in error and leaves classes untouched; on success it
// replaces their contents. The library's classes must still be uninitialized, so a second call in
// the same process fails once the first has initialized any of them.
bool ReadClassRecords(const std::vector<std::string>& extra_pointers,
                      std::vector<ClassRecord>* classes, std::string* error) {
  XtToolkitInitialize();
  void* init = dlsym(RTLD_DEFAULT, "KivInitializeWidgetSet");
  const std::string library = init ? ObjectOf(init) : "";
  if (library.empty()) {
    *error = "the program is not linked with libkiv";
    return false;
  }

  // The map finds a class's record again and keeps its address fixed while others are added, which
  // the hooks rely on. The vector remembers the order of discovery, since the map sorts by
  // pointer.
  std::map<WidgetClass, ClassRecord> by_class;
  std::vector<WidgetClass> order;
  auto add = [&](WidgetClass wc, const std::string& label, bool in_registry) -> ClassRecord& {
    auto [it, added] = by_class.try_emplace(wc);
    ClassRecord& r = it->second;
    // The first call for a class fixes its label. As the registry is read before the header names,
    // a registry label wins over one derived from a pointer's name.
    if (added) {
      r.widget_class = wc;
      r.label = label;
      r.class_name = wc->core_class.class_name;
      r.kiv = ObjectOf(wc) == library;
      order.push_back(wc);
    }
    r.in_registry = r.in_registry || in_registry;
    return r;
  };
  for (int i = 0; i < KivWidgetCount; ++i)
    add(*KivWidgetArray[i].widget_class_ptr, KivWidgetArray[i].label, true);
  // Pointers named in the headers, found as the program's symbols.
  for (const std::string& pointer : extra_pointers) {
    // The symbol is a variable holding the class pointer, so the lookup yields the variable's
    // address and needs one more dereference to reach the class.
    auto variable = static_cast<WidgetClass*>(dlsym(RTLD_DEFAULT, pointer.c_str()));
    if (!variable || !*variable) continue;
    ClassRecord& r = add(*variable, StemOf(pointer), false);
    if (std::find(r.pointers.begin(), r.pointers.end(), pointer) == r.pointers.end())
      r.pointers.push_back(pointer);
  }
  for (WidgetClass wc : order) {
    ClassRecord& r = by_class[wc];
    if (!r.kiv || !r.pointers.empty()) continue;
    // A class of the library whose pointer no header of Kiv names (the
    // vendor shell's comes from the Intrinsics' header).
    const std::string pointer = r.label + (IsSubclassOfCore(wc) ? "WidgetClass" : "ObjectClass");
    // The name is only a guess built from the label, so it is kept only if the variable exists and
    // really points to this class.
    auto variable = static_cast<WidgetClass*>(dlsym(RTLD_DEFAULT, pointer.c_str()));
    if (variable && *variable == wc) r.pointers.push_back(pointer);
  }
  for (WidgetClass wc : order) {
    ClassRecord& r = by_class[wc];
    const std::string record = r.label + "ClassRec";
    // Unlike the pointer variables, this symbol is the class record itself, so its address is
    // compared with the class directly.
    if (r.kiv && dlsym(RTLD_DEFAULT, record.c_str()) == static_cast<void*>(wc)) r.record = record;
  }
  // The Intrinsics library also defines this symbol, and link order decides which definition the
  // program gets. The check looks at where the class record lives, not the variable.
  auto vendor = static_cast<WidgetClass*>(dlsym(RTLD_DEFAULT, "vendorShellWidgetClass"));
  if (!vendor || ObjectOf(*vendor) != library) {
    *error = "the vendor shell is not Kiv's: link the tool with -lkiv before -lXt";
    return false;
  }

  // Hook every class of the library before any is initialized: initializing
  // one initializes its superclasses, and some class initializations
  // initialize other classes.
  std::size_t hooked = 0;
  for (WidgetClass wc : order) {
    ClassRecord& r = by_class[wc];
    if (!r.kiv) continue;
    // Once a class is initialized its procedure has already run and its table has been compiled,
    // so a recorder would come too late.
    if (wc->core_class.class_inited) {
      *error = std::string("class ") + r.class_name + " was initialized before it could be read";
      return false;
    }
    if (hooked == kMaxClasses) {
      *error = "more classes than the tool can read: raise kMaxClasses";
      return false;
    }
    // The original is saved before the next line overwrites it; the recorder calls it, and it is
    // put back after initialization.
    g_hooks[hooked] = {&r, wc->core_class.class_initialize};
    wc->core_class.class_initialize = kRecorders[hooked];
    ++hooked;
  }
  // Classes already initialized as someone's superclass are skipped by the Intrinsics, so the
  // order does not matter and each recorder runs once.
  for (WidgetClass wc : order) XtInitializeWidgetClass(wc);
  for (std::size_t i = 0; i < hooked; ++i)
    g_hooks[i].record->widget_class->core_class.class_initialize = g_hooks[i].original;

  // The lists are read after initialization because only then does a class's resource list include
  // what it inherits from its superclasses.
  for (WidgetClass wc : order) {
    ClassRecord& r = by_class[wc];
    // Superclasses are stored nearest first, without the class itself.
    for (WidgetClass s = wc->core_class.superclass; s; s = s->core_class.superclass)
      r.superclasses.push_back(s);
    XtResourceList list = nullptr;
    Cardinal count = 0;
    XtGetResourceList(wc, &list, &count);
    r.resources = Resources(list, count);
    list = nullptr;
    count = 0;
    XtGetConstraintResourceList(wc, &list, &count);
    // A class without constraint resources leaves the list null, and its constraints stay empty.
    if (list) r.constraints = Resources(list, count);
    XtActionList actions = nullptr;
    Cardinal action_count = 0;
    XtGetActionList(wc, &actions, &action_count);
    for (Cardinal i = 0; i < action_count; ++i) r.actions.push_back(actions[i].string);
    XtFree(reinterpret_cast<char*>(actions));
  }

  classes->clear();
  for (auto& [wc, record] : by_class) classes->push_back(std::move(record));
  // The map yielded the records in order of address, which can vary between runs; sorting by label
  // gives a stable order.
  std::sort(classes->begin(), classes->end(),
            [](const ClassRecord& a, const ClassRecord& b) { return a.label < b.label; });
  return true;
}

}  // namespace manual
