// SPDX-License-Identifier: MIT
// Pasting: "insert-selection" inserts the first of its named selections or
// cut buffers that has text.  A selection is asked for as COMPOUND_TEXT, then
// as UTF8_STRING, then as STRING, before the next name is tried: today's
// owners (xsel, xclip and most programs) offer no compound text.  Pasting the
// CLIPBOARD asks for UTF8_STRING first, then COMPOUND_TEXT, then STRING, and
// takes only an answer of a text type.
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xutil.h>
#include <kiv/TextP.h>
#include <kiv/TextSrc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/editing/Editing.h"
#include "text/widget/TextInternal.h"
#include "text/model/Surrogates.h"

namespace {

TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }

bool IsCutBuffer(Atom atom) { return atom >= XA_CUT_BUFFER0 && atom <= XA_CUT_BUFFER7; }

// The targets asked for, in turn, of one selection.
constexpr int kTargetCount = 3;
Atom TargetOf(Display* dpy, int attempt, bool clipboard) {
  const Atom targets[kTargetCount] = {XA_COMPOUND_TEXT(dpy), XA_UTF8_STRING(dpy), XA_STRING};
  const Atom clipboard_targets[kTargetCount] = {XA_UTF8_STRING(dpy), XA_COMPOUND_TEXT(dpy),
                                                XA_STRING};
  return (clipboard ? clipboard_targets : targets)[attempt];
}

bool IsTextType(Display* dpy, Atom type) {
  return type == XA_UTF8_STRING(dpy) || type == XA_COMPOUND_TEXT(dpy) || type == XA_STRING ||
         type == XA_TEXT(dpy);
}

// One pending request.  The names are copied: an action called through
// XtCallActionProc may pass strings that do not outlive the request.
struct Request {
  std::vector<std::string> remaining;
  Time time;
  int attempt;  // the target asked for: an index of TargetOf
  Atom selection;
  bool clipboard = false;  // a paste of the CLIPBOARD
};

void Fetch(Widget w, std::vector<std::string> names, Time time);

void Ask(Widget w, Request* request);

// Selection text of `type` in the widget's format; false when nothing can be
// made of it.
bool Decode(Widget w, Atom type, const char* bytes, unsigned long length, KivTextBlock* block,
            kiv::WideUnits* wide, std::string* narrow) {
  Display* dpy = XtDisplay(w);
  const Atom utf8 = XA_UTF8_STRING(dpy);
  if (_KivTextFormat(w) != KivFmtWide) {
    narrow->assign(bytes, length);
    if (type == utf8 && !kiv::text::IsAscii(bytes, length)) {
      // UTF-8 text becomes text of the locale (unconvertible characters get
      // the locale's default character); ASCII is the same in both.
      XTextProperty prop{reinterpret_cast<unsigned char*>(narrow->data()), utf8, 8, length};
      char** list = nullptr;
      int count = 0;
      if (XmbTextPropertyToTextList(dpy, &prop, &list, &count) >= Success && count > 0) {
        narrow->assign(list[0]);
        XFreeStringList(list);
      } else if (list) {
        XFreeStringList(list);
      }
    }
    *block = KivTextBlock{0, static_cast<int>(narrow->size()), narrow->data(), KivFmt8Bit};
    return true;
  }
  std::string copy(bytes, length);
  XTextProperty prop{reinterpret_cast<unsigned char*>(copy.data()), XA_COMPOUND_TEXT(dpy), 8,
                     std::strlen(copy.c_str())};
  XTextProperty locale_prop{};
  if (type == utf8) {
    prop.encoding = utf8;
  } else {
    // Bytes with high bits and at most one ESC are read as text of the locale
    // when they convert.
    bool high = false;
    int escapes = 0;
    for (const char* c = copy.c_str(); *c && escapes < 2; ++c) {
      high = high || (static_cast<unsigned char>(*c) & 0x80);
      escapes += *c == 27;
    }
    char* list[] = {copy.data()};
    if (high && escapes < 2 &&
        XmbTextListToTextProperty(dpy, list, 1, XCompoundTextStyle, &locale_prop) == Success)
      prop = locale_prop;
  }
  wchar_t** list = nullptr;
  int count = 0;
  int status = XwcTextPropertyToTextList(dpy, &prop, &list, &count);
  if (locale_prop.value) XFree(locale_prop.value);
  if (status < Success || count < 1) {
    if (list) XwcFreeStringList(list);
    std::fputs("Kiv Text Widget: An attempt was made to insert an illegal selection.\n", stderr);
    char marker[] = " >> ILLEGAL SELECTION << ";
    XTextProperty fallback{reinterpret_cast<unsigned char*>(marker), prop.encoding, 8,
                           sizeof marker - 1};
    list = nullptr;
    if (XwcTextPropertyToTextList(dpy, &fallback, &list, &count) < Success || count < 1) {
      if (list) XwcFreeStringList(list);
      return false;
    }
  }
  *wide = kiv::UnitsOfChars(list[0]);
  XwcFreeStringList(list);
  *block = KivTextBlock{0, static_cast<int>(wide->size()), reinterpret_cast<char*>(wide->data()),
                        KivFmtWide};
  return true;
}

// Inserts received text at the insertion point in a frame of its own; a
// paste of the CLIPBOARD takes the place of the selection where the modern
// bindings ask it to.
void InsertReceived(Widget w, Atom type, const char* bytes, unsigned long length,
                    bool clipboard = false) {
  TextPart& ctx = Ctx(w);
  _KivTextPrepareToUpdate(w);
  KivTextBlock block{};
  kiv::WideUnits wide;
  std::string narrow;
  if (Decode(w, type, bytes, length, &block, &wide, &narrow)) {
    KivTextPosition start = ctx.insertion_point, end = start;
    if (!clipboard || !kiv::text::PendingDelete(w, &start, &end)) start = end = ctx.insertion_point;
    if (_KivTextReplace(w, start, end, &block) == KivEditDone) {
      ctx.insertion_point =
          KivTextSourceScan(ctx.source, start == end ? ctx.insertion_point : start,
                            KivScanPositions, KivScanRight, block.length, True);
      _KivTextSetScrollBars(w);
    } else {
      XBell(XtDisplay(w), 0);
    }
  }
  _KivTextCheckResize(w);
  _KivTextExecuteUpdate(w);
  ctx.repeat_count = 1;
}

void Receive(Widget w, XtPointer client, Atom*, Atom* type, XtPointer value, unsigned long* length,
             int* format) {
  auto* request = static_cast<Request*>(client);
  // No answer, or one that is no 8-bit text (a wrong format, a transfer
  // that failed half-way; for the CLIPBOARD a type of no text): the next
  // target, then the next name.
  const bool answered = value && *type != None && *type != XT_CONVERT_FAIL && *length > 0 &&
                        *format == 8 && (!request->clipboard || IsTextType(XtDisplay(w), *type));
  if (!answered) {
    XtFree(static_cast<char*>(value));
    if (++request->attempt < kTargetCount) {
      Ask(w, request);
    } else {
      Fetch(w, std::move(request->remaining), request->time);
      delete request;
    }
    return;
  }
  InsertReceived(w, *type, static_cast<const char*>(value), *length, request->clipboard);
  XtFree(static_cast<char*>(value));
  delete request;
}

void Ask(Widget w, Request* request) {
  XtGetSelectionValue(w, request->selection,
                      TargetOf(XtDisplay(w), request->attempt, request->clipboard), Receive,
                      request, request->time);
}

void Fetch(Widget w, std::vector<std::string> names, Time time) {
  Display* dpy = XtDisplay(w);
  while (!names.empty()) {
    const Atom atom = XInternAtom(dpy, names.front().c_str(), False);
    names.erase(names.begin());
    if (IsCutBuffer(atom)) {
      int n = 0;
      char* bytes = XFetchBuffer(dpy, &n, static_cast<int>(atom - XA_CUT_BUFFER0));
      if (bytes && n > 0) {
        InsertReceived(w, XA_STRING, bytes, static_cast<unsigned long>(n));
        XFree(bytes);
        return;
      }
      if (bytes) XFree(bytes);
      continue;
    }
    Ask(w, new Request{std::move(names), time, 0, atom});
    return;
  }
}

}  // namespace

void kiv::text::FetchSelection(Widget w, String* names, Cardinal count, Time time) {
  std::vector<std::string> list(names, names + count);
  Fetch(w, std::move(list), time);
}

void kiv::text::FetchClipboard(Widget w, Time time) {
  auto* request = new Request{{}, time, 0, XA_CLIPBOARD(XtDisplay(w))};
  request->clipboard = true;
  Ask(w, request);
}
