// SPDX-License-Identifier: MIT
// The search and replace popup of the Text widget: a search field, a replace
// field (insensitive on a read-only text), the direction toggles, and the
// actions its fields' translations call.
#include <X11/Xmu/CharSet.h>
#include <kiv/AsciiText.h>
#include <kiv/Command.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>
#include <kiv/Toggle.h>

#include <cstdint>
#include <string>

#include "init/Messages.h"
#include "text/editing/TextPopup.h"

// The Text widget's search field.  selection_changed comes first: the
// selection engine sets it through the record's first member.
struct _KivTextSearchRec {
  // Search clears this after selecting a match. While it is set, Replace refuses to start, because
  // the selection may no longer be the text that was found.
  Boolean selection_changed;
  // A child of the text widget; Search and Replace get back to the text through XtParent of this.
  Widget popup;
  // Two lines that show the key hints, or an error until the next Popdown.
  Widget label1, label2;
  // One radio group, whose data holds the scan direction plus one.
  Widget backwards, forwards;
  Widget replace_label, replace_text;
  Widget search_text;
  Widget replace_one, replace_all;
};

namespace kiv::text {
namespace {

using SearchRec = _KivTextSearchRec;

constexpr char kTabHint1[] = "Use <Tab> to change fields.";
constexpr char kTabHint2[] = "Use ^q<Tab> for <Tab>.";

// Return closes the popup if the search succeeds, while Shift-Return and Tab search and then move
// to the replace field. Actions in a sequence run regardless of each other's outcome, so the move
// is attempted even after a failed search. Ctrl-q followed by Tab inserts a literal tab.
constexpr char kSearchFieldTranslations[] =
    "~Shift<Key>Return:      DoSearchAction(Popdown) \n"
    "   Shift<Key>Return:       DoSearchAction() SetField(Replace) \n"
    "   Ctrl<Key>q,<Key>Tab:    insert-char()    \n"
    "   Ctrl<Key>c:             PopdownSearchAction() \n"
    "   <Btn1Down>:             select-start() SetField(Search) \n"
    "   <Key>Tab:               DoSearchAction() SetField(Replace)";
// Return replaces and closes the popup. Clicking into this field searches first, so that a match
// is selected and ready to be replaced.
constexpr char kReplaceFieldTranslations[] =
    "~Shift<Key>Return:      DoReplaceAction(Popdown) \n"
    "   Shift<Key>Return:       SetField(Search) \n"
    "   Ctrl<Key>q,<Key>Tab:    insert-char()     \n"
    "   Ctrl<Key>c:             PopdownSearchAction() \n"
    "   <Btn1Down>:             select-start() DoSearchAction() SetField(Replace)\n"
    "   <Key>Tab:               SetField(Search)";

SearchRec* RecordOf(Widget text) { return reinterpret_cast<TextWidget>(text)->text.search; }
// The record of the search popup `field` is in; null when it is in none.
SearchRec* RecordOfField(Widget field) {
  Widget text = OwnerOfPopupField(field);
  if (text == nullptr || SearchPopupOf(text) != XtParent(XtParent(field))) return nullptr;
  return RecordOf(text);
}

void SetLabels(SearchRec* rec, const char* first, const char* second, bool bell) {
  XtVaSetValues(rec->label1, XtNlabel, first, nullptr);
  XtVaSetValues(rec->label2, XtNlabel, second, nullptr);
  if (bell) XBell(XtDisplay(rec->popup), 0);
}

// All of a field's characters, as a block in the format of `text`.
struct FieldText {
  char* chars;
  KivTextBlock block;
  // Takes the characters from the field but the format from the text, so both must store
  // characters the same way. The scan from 0 to the end of the source gives the length to fetch.
  FieldText(Widget field, Widget text) {
    KivTextPosition end =
        KivTextSourceScan(KivTextGetSource(field), 0, KivScanAll, KivScanRight, 1, True);
    chars = _KivTextGetText(field, 0, end);
    unsigned long format = _KivTextFormat(text);
    int length = 0;
    // Wide text is counted in characters up to the terminating zero, not in bytes, because Search
    // and Replace add the length to text positions.
    if (format == KivFmtWide) {
      const auto* wide = reinterpret_cast<const KivWideChar*>(chars);
      while (wide[length] != 0) ++length;
    } else {
      length = static_cast<int>(std::char_traits<char>::length(chars));
    }
    // The block points into chars, so it may be used only while this object lives.
    block = KivTextBlock{0, length, chars, format};
  }
  ~FieldText() { XtFree(chars); }
  // A copy would free the same characters twice.
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;
};

// Undoes the plus one stored in the radio data. It needs one toggle to be on, which _KivTextSearch
// sees to before showing the popup.
KivTextScanDirection Direction(SearchRec* rec) {
  auto current = reinterpret_cast<std::intptr_t>(KivToggleGetCurrent(rec->backwards));
  return static_cast<KivTextScanDirection>(current - 1);
}

// Puts the hints back, so that an old error does not greet the next use.
void Popdown(SearchRec* rec) {
  XtPopdown(rec->popup);
  SetLabels(rec, kTabHint1, kTabHint2, false);
}

// Searches from the insertion point and selects the match. Failure drops the selection, shows a
// message and rings the bell, and returns false so that the caller leaves the popup up.
bool Search(SearchRec* rec) {
  Widget text = XtParent(rec->popup);
  FieldText find(rec->search_text, text);
  KivTextScanDirection direction = Direction(rec);
  KivTextPosition position = KivTextSearch(text, direction, &find.block);
  if (position == KivTextSearchError) {
    KivTextUnsetSelection(text);
    std::string message =
        std::string("Could not find string ``") + GetFieldString(rec->search_text) + "''.";
    SetLabels(rec, message.c_str(), "", true);
    return false;
  }
  // Leaves the insertion point on the far side of the match, so that repeating the search moves
  // on. A match at 10 of length 3 puts it at 13 going right and at 10 going left; the selection is
  // 10 to 13 either way.
  KivTextSetInsertionPoint(text,
                           direction == KivScanRight ? position + find.block.length : position);
  KivTextSetSelection(text, position, position + find.block.length);
  // The selection is now exactly the match, which is what Replace requires.
  rec->selection_changed = False;
  return true;
}

// Makes every change of the source while it lives one undo step.
class UndoGroup {
 public:
  explicit UndoGroup(Widget source) : source_(source) {
    if (source_) _KivTextSourceBeginUndoGroup(source_);
  }
  ~UndoGroup() {
    if (source_) _KivTextSourceEndUndoGroup(source_);
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  Widget source_;
};

// Replaces the selection by the replacement; once_only: then either stops
// (show_current) or finds the next occurrence; otherwise goes on through every
// later occurrence in the direction, in one redisplay and one undo step.
bool Replace(SearchRec* rec, bool once_only, bool show_current) {
  Widget text = XtParent(rec->popup);
  UndoGroup step(KivTextGetSource(text));
  FieldText find(rec->search_text, text);
  FieldText replacement(rec->replace_text, text);
  KivTextScanDirection direction = Direction(rec);
  KivTextPosition start = 0;
  bool ok = true;
  KivTextDisableRedisplay(text);
  for (int pass = 0;; ++pass) {
    KivTextPosition end;
    if (pass == 0) {
      if (rec->selection_changed) {
        SetLabels(rec, "Selection has been modified, aborting.", "", true);
        ok = false;
        break;
      }
      KivTextGetSelectionPos(text, &start, &end);
      if (start == end) {
        ok = false;
        break;
      }
    } else {
      KivTextPosition found = KivTextSearch(text, direction, &find.block);
      if (found == KivTextSearchError) break;
      start = found;
      end = found + find.block.length;
    }
    if (KivTextReplace(text, start, end, &replacement.block) != KivEditDone) {
      std::string detail = std::string("'") + GetFieldString(rec->search_text) + "' with '" +
                           GetFieldString(rec->replace_text) + "'. ***";
      SetLabels(rec, "*** Error while replacing", detail.c_str(), true);
      ok = false;
      break;
    }
    KivTextSetInsertionPoint(text,
                             direction == KivScanRight ? start + replacement.block.length : start);
    if (once_only) {
      if (show_current) break;
      KivTextEnableRedisplay(text);
      return Search(rec);
    }
    // An empty search string matches everywhere; stop rather than loop.
    if (find.block.length == 0) break;
  }
  if (ok) {
    if (replacement.block.length == 0)
      KivTextUnsetSelection(text);
    else
      KivTextSetSelection(text, start, start + replacement.block.length);
  }
  KivTextEnableRedisplay(text);
  return ok;
}

void SearchCallback(Widget, XtPointer rec, XtPointer) { Search(static_cast<SearchRec*>(rec)); }
void ReplaceOneCallback(Widget, XtPointer rec, XtPointer) {
  Replace(static_cast<SearchRec*>(rec), true, false);
}
void ReplaceAllCallback(Widget, XtPointer rec, XtPointer) {
  Replace(static_cast<SearchRec*>(rec), false, false);
}
void PopdownCallback(Widget, XtPointer rec, XtPointer) { Popdown(static_cast<SearchRec*>(rec)); }

// The builder runs inside CreateTextDialog, before the record has its popup.
SearchRec* g_building = nullptr;

// Fills in the record's widget fields as it goes. Order matters, because the form constraints and
// the radio group refer to widgets created earlier.
void AddSearchChildren(Widget form, const char* initial, Widget) {
  SearchRec* rec = g_building;
  // Ties both edges to the form's left side, so labels and buttons keep their width when the form
  // widens. The two text fields are chained to the right edge instead and stretch.
  auto chained = [](Widget w) {
    XtVaSetValues(w, XtNleft, KivChainLeft, XtNright, KivChainLeft, nullptr);
  };
  rec->label1 = XtVaCreateManagedWidget("label1", labelWidgetClass, form, XtNresizable, True,
                                        XtNborderWidth, 0, nullptr);
  rec->label2 = XtVaCreateManagedWidget("label2", labelWidgetClass, form, XtNfromVert, rec->label1,
                                        XtNresizable, True, XtNborderWidth, 0, nullptr);
  // The plus one keeps a direction of value zero from being stored as a null pointer, which would
  // look like no toggle being on.
  rec->backwards = XtVaCreateManagedWidget("backwards", toggleWidgetClass, form, XtNlabel,
                                           "Backward", XtNfromVert, rec->label2, XtNradioData,
                                           reinterpret_cast<XtPointer>(KivScanLeft + 1), nullptr);
  rec->forwards = XtVaCreateManagedWidget("forwards", toggleWidgetClass, form, XtNlabel, "Forward",
                                          XtNfromVert, rec->label2, XtNfromHoriz, rec->backwards,
                                          XtNradioGroup, rec->backwards, XtNradioData,
                                          reinterpret_cast<XtPointer>(KivScanRight + 1), nullptr);
  Widget search_label =
      XtVaCreateManagedWidget("searchLabel", labelWidgetClass, form, XtNfromVert, rec->backwards,
                              XtNlabel, "Search for:  ", XtNborderWidth, 0, nullptr);
  rec->search_text = XtVaCreateManagedWidget(
      "searchText", asciiTextWidgetClass, form, XtNfromVert, rec->backwards, XtNfromHoriz,
      search_label, XtNleft, KivChainLeft, XtNright, KivChainRight, XtNeditType, KivEditModeEdit,
      XtNresizable, True, XtNresize, KivResizeWidth, XtNstring, initial, nullptr);
  rec->replace_label =
      XtVaCreateManagedWidget("replaceLabel", labelWidgetClass, form, XtNfromVert, rec->search_text,
                              XtNlabel, "Replace with:", XtNborderWidth, 0, nullptr);
  rec->replace_text = XtVaCreateManagedWidget(
      "replaceText", asciiTextWidgetClass, form, XtNfromHoriz, search_label, XtNfromVert,
      rec->search_text, XtNleft, KivChainLeft, XtNright, KivChainRight, XtNeditType,
      KivEditModeEdit, XtNresizable, True, XtNresize, KivResizeWidth, XtNstring, "", nullptr);
  Widget search = XtVaCreateManagedWidget("search", commandWidgetClass, form, XtNlabel, "Search",
                                          XtNfromVert, rec->replace_text, nullptr);
  rec->replace_one =
      XtVaCreateManagedWidget("replaceOne", commandWidgetClass, form, XtNlabel, "Replace",
                              XtNfromVert, rec->replace_text, XtNfromHoriz, search, nullptr);
  rec->replace_all = XtVaCreateManagedWidget("replaceAll", commandWidgetClass, form, XtNlabel,
                                             "Replace All", XtNfromVert, rec->replace_text,
                                             XtNfromHoriz, rec->replace_one, nullptr);
  Widget cancel =
      XtVaCreateManagedWidget("cancel", commandWidgetClass, form, XtNlabel, "Cancel", XtNfromVert,
                              rec->replace_text, XtNfromHoriz, rec->replace_all, nullptr);
  for (Widget w : {rec->label1, rec->label2, rec->backwards, rec->forwards, search_label,
                   rec->replace_label, search, rec->replace_one, rec->replace_all, cancel})
    chained(w);

  XtAddCallback(search, XtNcallback, SearchCallback, rec);
  XtAddCallback(rec->replace_one, XtNcallback, ReplaceOneCallback, rec);
  XtAddCallback(rec->replace_all, XtNcallback, ReplaceAllCallback, rec);
  XtAddCallback(cancel, XtNcallback, PopdownCallback, rec);

  // Uses set() in place of toggling, so clicking the active direction cannot switch it off and
  // leave the group with none.
  static XtTranslations always_set =
      XtParseTranslationTable("<Btn1Down>,<Btn1Up>:   set() notify()");
  XtOverrideTranslations(rec->backwards, always_set);
  XtOverrideTranslations(rec->forwards, always_set);

  // A border in the background colour is invisible. The search field starts with the keyboard
  // focus and a visible border, and _KivTextSetField swaps the two colours as the focus moves.
  Pixel background = 0;
  XtVaGetValues(rec->replace_text, XtNbackground, &background, nullptr);
  XtVaSetValues(rec->replace_text, XtNborderColor, background, nullptr);
  XtSetKeyboardFocus(form, rec->search_text);
  XtVaSetValues(rec->label1, XtNlabel, kTabHint1, nullptr);
  XtVaSetValues(rec->label2, XtNlabel, kTabHint2, nullptr);
  XtOverrideTranslations(rec->search_text, XtParseTranslationTable(kSearchFieldTranslations));
  XtOverrideTranslations(rec->replace_text, XtParseTranslationTable(kReplaceFieldTranslations));
}

// Only the first letter counts, in either case, and there must be exactly one parameter.
bool PopdownRequested(String* params, Cardinal* num_params) {
  return num_params && *num_params == 1 && (params[0][0] == 'p' || params[0][0] == 'P');
}

void SearchWarning(Widget w, const char* name, const char* what, const char* detail) {
  Warning(w, {name, "search", kWarningClass}, "%s %s\n%s",
          {"Text Widget - Search():", what, detail});
}

}  // namespace

Widget SearchPopupOf(Widget text) {
  SearchRec* rec = RecordOf(text);
  return rec ? rec->popup : nullptr;
}

}  // namespace kiv::text

using namespace kiv::text;

extern "C" {

void _KivTextSearch(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  Cardinal count = num_params ? *num_params : 0;
  if (count != 1 && count != 2) {
    SearchWarning(w, "badParameters", "This action must have only", "one or two parameters");
    return;
  }
  const char* initial = count == 2 ? params[1] : "";
  KivTextScanDirection direction;
  switch (params[0][0]) {
    case 'b':
    case 'B': direction = KivScanLeft; break;
    case 'f':
    case 'F': direction = KivScanRight; break;
    default:
      SearchWarning(w, "badDirection", "The first parameter must be",
                    "Either 'backward' or 'forward'");
      return;
  }
  // In a field of a popup the keys that open the search popup search again
  // from the text's own popup: a field never gets popups of its own.
  if (Widget owner = OwnerOfPopupField(w)) {
    SearchRec* rec = RecordOf(owner);
    if (rec == nullptr || XtParent(XtParent(w)) != rec->popup) {
      XBell(XtDisplay(w), 0);
      return;
    }
    if (count == 2) XtVaSetValues(rec->search_text, XtNstring, initial, nullptr);
    XtVaSetValues(direction == KivScanLeft ? rec->backwards : rec->forwards, XtNstate, True,
                  nullptr);
    Search(rec);
    return;
  }
  TextPart& ctx = reinterpret_cast<TextWidget>(w)->text;
  SearchRec* rec = ctx.search;
  if (rec == nullptr) {
    rec = reinterpret_cast<SearchRec*>(XtCalloc(1, sizeof(SearchRec)));
    ctx.search = rec;
    g_building = rec;
    rec->popup = CreateTextDialog(w, initial, "search", AddSearchChildren);
    g_building = nullptr;
    XtRealizeWidget(rec->popup);
    SetWMProtocols(rec->popup);
  } else if (count == 2) {
    XtVaSetValues(rec->search_text, XtNstring, initial, nullptr);
  }
  KivTextEditType edit = KivEditModeRead;
  XtVaGetValues(KivTextGetSource(w), XtNeditType, &edit, nullptr);
  Boolean editable = edit == KivEditModeEdit;
  for (Widget replacing :
       {rec->replace_one, rec->replace_all, rec->replace_label, rec->replace_text})
    XtVaSetValues(replacing, XtNsensitive, editable, nullptr);
  XtVaSetValues(direction == KivScanLeft ? rec->backwards : rec->forwards, XtNstate, True, nullptr);
  CenterPopupOnEvent(rec->popup, event);
  XtPopup(rec->popup, XtGrabNone);
}

void _KivTextDoSearchAction(Widget w, XEvent*, String* params, Cardinal* num_params) {
  SearchRec* rec = RecordOfField(w);
  if (rec && Search(rec) && PopdownRequested(params, num_params)) Popdown(rec);
}

void _KivTextDoReplaceAction(Widget w, XEvent*, String* params, Cardinal* num_params) {
  SearchRec* rec = RecordOfField(w);
  if (rec == nullptr) return;
  bool popdown = PopdownRequested(params, num_params);
  if (Replace(rec, true, popdown) && popdown) Popdown(rec);
}

void _KivTextPopdownSearchAction(Widget w, XEvent*, String*, Cardinal*) {
  if (SearchRec* rec = RecordOfField(w)) Popdown(rec);
}

void _KivTextSetField(Widget w, XEvent*, String* params, Cardinal* num_params) {
  SearchRec* rec = RecordOfField(w);
  if (rec == nullptr) return;
  if (!num_params || *num_params != 1) {
    SetLabels(rec, "*** Error: SetField Action must have", "exactly one argument. ***", true);
    return;
  }
  Widget new_field, old_field;
  switch (params[0][0]) {
    case 's':
    case 'S': new_field = rec->search_text, old_field = rec->replace_text; break;
    case 'r':
    case 'R': new_field = rec->replace_text, old_field = rec->search_text; break;
    default:
      SetLabels(rec, "*** Error: SetField Action's first Argument must",
                "be either 'Search' or 'Replace'. ***", true);
      return;
  }
  if (!XtIsSensitive(new_field)) {
    XBell(XtDisplay(rec->popup), 0);
    return;
  }
  XtSetKeyboardFocus(XtParent(new_field), new_field);
  Pixel new_border = 0, new_background = 0, old_border = 0;
  XtVaGetValues(new_field, XtNborderColor, &new_border, XtNbackground, &new_background, nullptr);
  XtVaGetValues(old_field, XtNborderColor, &old_border, nullptr);
  if (new_border == new_background) {
    XtVaSetValues(old_field, XtNborderColor, new_border, nullptr);
    XtVaSetValues(new_field, XtNborderColor, old_border, nullptr);
  }
}

}  // extern "C"
