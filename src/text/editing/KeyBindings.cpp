// SPDX-License-Identifier: MIT
// The Text widget's "keyBindings".  The classic table is the class's; the
// modern set is a table of its own installed over it, per widget.  The
// Intrinsics merge a program's "#override" (or "#augment") translations
// into the class's table before the widget's initialize runs, so the
// modern set cannot simply go over what the widget has: the widget's table
// is built again as the class's, the modern set over it, and the program's
// own table over both.
#include <kiv/TextP.h>

#include "text/widget/TextInternal.h"

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

XtTranslations ModernTable() {
  static XtTranslations table = XtParseTranslationTable(_KivModernTextTranslations);
  return table;
}

// The program's "translations" for the widget, from the arguments or the
// resource database; null when it has none.  The Intrinsics' converter
// caches the table, so a table that replaced the class's is the very one
// the widget holds.
XtTranslations ProgramTable(Widget w, ArgList args, Cardinal num_args) {
  XtTranslations table = nullptr;
  XtResource resource = {const_cast<char*>(XtNtranslations),
                         const_cast<char*>(XtCTranslations),
                         const_cast<char*>(XtRTranslationTable),
                         sizeof(XtTranslations),
                         0,
                         const_cast<char*>(XtRTranslationTable),
                         nullptr};
  XtGetApplicationResources(w, &table, &resource, 1, args, num_args);
  return table;
}

}  // namespace

bool kiv::text::IsModern(Widget w) { return Ctx(w).key_bindings == KivKeyBindingsModern; }

bool kiv::text::IsOneLine(Widget w) {
  const TextPart& ctx = Ctx(w);
  if (ctx.single_line) return true;
  return ctx.resize != KivResizeHeight && ctx.resize != KivResizeBoth && ctx.line_table.lines == 1;
}

bool kiv::text::PendingDelete(Widget w, KivTextPosition* start, KivTextPosition* end) {
  const TextPart& ctx = Ctx(w);
  const KivTextSelection& sel = ctx.selection;
  if (!IsModern(w) || sel.left >= sel.right || ctx.insertion_point < sel.left ||
      ctx.insertion_point > sel.right)
    return false;
  *start = sel.left;
  *end = sel.right;
  return true;
}

void kiv::text::ApplyKeyBindings(Widget w, ArgList args, Cardinal num_args) {
  XtTranslations program = ProgramTable(w, args, num_args);
  if (program != nullptr && program == w->core.tm.translations) return;
  auto class_table = reinterpret_cast<XtTranslations>(XtClass(w)->core_class.tm_table);
  if (XtIsRealized(w)) {
    // Installed afresh, which the Intrinsics do for a table merged in.
    XtUninstallTranslations(w);
    XtOverrideTranslations(w, class_table);
  } else {
    w->core.tm.translations = class_table;
  }
  if (IsModern(w)) XtOverrideTranslations(w, ModernTable());
  if (program != nullptr) XtOverrideTranslations(w, program);
}
