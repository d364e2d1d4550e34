// SPDX-License-Identifier: MIT
// The input-method layer: each vendor shell opens at most one X input
// method, lazily, when its first text widget registers; each registered
// text widget gets an input context (or all share one, "sharedIc").  The
// layer keeps the contexts' attributes in step with the widgets, places the
// preedit and status areas over the spot or in the strip the shell reserves
// at its bottom, passes the keyboard focus on, looks keys up, and reconnects
// when asked to after the input-method server went away.
#include <kiv/InputMethodP.h>
#include <kiv/MultiSink.h>
#include <kiv/TextP.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "init/Messages.h"
#include "text/model/Surrogates.h"

namespace {

using Entry = KivIcTableRec;
using Record = KivVendorShellExtPart;

// A single context id serves the whole process, made on the first call. It is the key type under
// which _KivImInitialize files each shell's record and RecordOfShell finds it.
XContext ShellContext() {
  static XContext context = XUniqueContext();
  return context;
}

// The record is filed under the widget pointer rather than the window, so the lookup works before
// the shell is realized. The result is null for a null widget, for a shell that is not a vendor
// shell, and once ShellDestroyed has removed the record, so callers must test it.
Record* RecordOfShell(Widget shell) {
  if (!shell || !XtIsVendorShell(shell)) return nullptr;
  XPointer record = nullptr;
  if (XFindContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext(), &record) != 0)
    return nullptr;
  return reinterpret_cast<Record*>(record);
}

// The nearest shell counts, and w itself may be one. A text widget whose nearest shell is not a
// vendor shell therefore ends up without a record.
Widget ShellOf(Widget w) {
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

Record* RecordOf(Widget w) { return RecordOfShell(ShellOf(w)); }

bool IsShared(const Record* r) { return r->shared_ic; }

Entry* OwnEntry(const Record* r, Widget w) {
  for (Entry* e = r->entries; e; e = e->next)
    if (e->widget == w) return e;
  return nullptr;
}

// The entry that holds the context: the widget's own, or the shared one under "sharedIc". The own
// entry is looked up first in both modes, so an unregistered widget gets null and cannot reach the
// shared context.
Entry* EffectiveEntry(const Record* r, Widget w) {
  Entry* own = OwnEntry(r, w);
  return own && IsShared(r) ? r->shared_entry : own;
}

// XtCalloc zeroes the rest: no context, no pending bits, no font set. The three start values
// matter because ApplyArgs marks an attribute only when it differs from what is stored; pixel 0
// differs from ~0 and so is still sent the first time.
Entry* NewEntry(Widget w) {
  auto* e = reinterpret_cast<Entry*>(XtCalloc(1, sizeof(Entry)));
  e->widget = w;
  e->foreground = ~0ul;
  e->background = ~0ul;
  e->insert_position = 65535;
  return e;
}

// The attributes an argument list may set, matched by name.
struct Attribute {
  const char* name;
  std::size_t offset;
  // The size decides in ApplyArgs whether the argument is stored as a long or as an int.
  std::size_t size;
  unsigned long bit;
};
const Attribute kAttributes[] = {
    {XtNfontSet, offsetof(Entry, font_set), sizeof(XFontSet), KivImFontSetBit},
    {XtNforeground, offsetof(Entry, foreground), sizeof(Pixel), KivImForegroundBit},
    {XtNbackground, offsetof(Entry, background), sizeof(Pixel), KivImBackgroundBit},
    {XtNbackgroundPixmap, offsetof(Entry, background_pixmap), sizeof(Pixmap),
     KivImBackgroundPixmapBit},
    {XtNinsertPosition, offsetof(Entry, insert_position), sizeof(KivTextPosition),
     KivImInsertPositionBit},
};

// Splits a comma-separated list: pieces lose the white space around them;
// empty pieces (two commas in a row) stay.
void SplitNames(const char* text, String** names, Cardinal* count) {
  *names = nullptr;
  *count = 0;
  // A null or blank text leaves a null array and a count of 0, which FreeNames accepts.
  if (!text) return;
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  if (!*text) return;
  // All pieces point into this one copy. Leading white space was skipped before copying, so the
  // first piece starts exactly at the buffer, and FreeNames relies on that.
  char* buffer = XtNewString(text);
  std::vector<char*> pieces;
  for (char* p = buffer;;) {
    char* start = p;
    char* comma = std::strchr(p, ',');
    char* end = comma ? comma : p + std::strlen(p);
    // The terminator may overwrite the comma itself, which is harmless because the comma's address
    // is already known and only the character after it is read again.
    char* trim = end;
    while (trim > start && std::isspace(static_cast<unsigned char>(trim[-1]))) --trim;
    *trim = '\0';
    pieces.push_back(start);
    // A trailing comma adds no piece, with or without white space after it. So "a, b ,,c" gives
    // "a", "b", "" and "c", while "a, " gives just "a".
    if (!comma || !comma[1]) break;
    p = comma + 1;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
  }
  *names = reinterpret_cast<String*>(XtMalloc((pieces.size() + 1) * sizeof(String)));
  // One slot more than the count was allocated, for the null that ends the array.
  std::copy(pieces.begin(), pieces.end(), *names);
  (*names)[pieces.size()] = nullptr;
  *count = static_cast<Cardinal>(pieces.size());
}

void FreeNames(String* names) {
  if (!names) return;
  // The first name is the start of the buffer that holds all of them, so the others must not be
  // freed separately.
  XtFree(names[0]);
  XtFree(reinterpret_cast<char*>(names));
}

// Names match exactly, case included. An unknown or empty name gives 0, which OpenIm skips without
// a warning of its own.
XIMStyle StyleOfName(const char* name) {
  if (std::strcmp(name, "OverTheSpot") == 0) return XIMPreeditPosition | XIMStatusArea;
  if (std::strcmp(name, "OffTheSpot") == 0) return XIMPreeditArea | XIMStatusArea;
  if (std::strcmp(name, "Root") == 0) return XIMPreeditNothing | XIMStatusNothing;
  return 0;
}

// False for the "Root" style, whose contexts are then sent no fonts, colours or positions.
bool UsesAreas(XIMStyle style) {
  return style & (XIMPreeditArea | XIMPreeditPosition | XIMStatusArea);
}

void Warn(Record* r, const char* name, const char* text) {
  kiv::Warning(r->shell, {name, "inputMethod", kiv::kWarningClass}, text);
}

XIM TryOpen(Record* r, const std::string& modifiers) {
  // The modifiers must be in place before XOpenIM, which picks the input method from them. A null
  // result means the locale rejects them, and nothing is opened.
  char* result = XSetLocaleModifiers(modifiers.c_str());
  if (!result || !*result) return nullptr;
  XIM im = XOpenIM(XtDisplay(r->shell), nullptr, nullptr, nullptr);
  if (im) {
    XtFree(r->im_modifiers);
    // The modifiers that worked are remembered because AwaitServer has to set the same ones again
    // to wait for the same server.
    r->im_modifiers = XtNewString(modifiers.c_str());
  }
  return im;
}

void WatchServer(Record* r, XIM im);

// Opens the first input method of "inputMethod" that offers one of the
// "preeditType" styles.  A failure warns once: it is not tried again (at
// each registration, at each key) until a reconnection asks for it.
void OpenIm(Record* r) {
  // Returns at once when opening is switched off or an earlier attempt failed. _KivImReconnect and
  // ServerInstantiated clear open_failed before they call this.
  if (!r->open_im || r->open_failed) return;
  r->im = nullptr;
  XIM im = nullptr;
  if (r->im_name_count == 0) {
    im = TryOpen(r, "@im=none");
  } else {
    for (Cardinal i = 0; i < r->im_name_count && !im; ++i)
      im = TryOpen(r, std::string("@im=") + r->im_names[i]);
  }
  // The last attempt, made when none of the listed names could be opened.
  if (!im) im = TryOpen(r, "");
  // Failure is assumed from here on, so the early returns below leave the flag set. The one
  // successful path clears it.
  r->open_failed = True;
  if (!im) {
    Warn(r, "noInputMethod", "we can not open any input method");
    return;
  }
  XIMStyles* styles = nullptr;
  // XGetIMValues returns null on success and otherwise the name of the argument it could not
  // serve.
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles) {
    Warn(r, "noStyle", "input method doesn't support any style");
    XCloseIM(im);
    return;
  }
  auto offered = [styles](XIMStyle style) {
    for (unsigned short s = 0; s < styles->count_styles; ++s)
      if (styles->supported_styles[s] == style) return true;
    return false;
  };
  // The order of "preeditType" is the order of preference, whatever order the server lists its
  // styles in. With "OverTheSpot,Root" the second is considered only if neither form of the first
  // is offered.
  for (Cardinal i = 0; i < r->style_name_count; ++i) {
    XIMStyle wanted = StyleOfName(r->style_names[i]);
    if (!wanted) continue;
    // Servers that draw no status (uim-xim among them) offer the preedit
    // styles with StatusNothing only: the same preedit style then serves.
    XIMStyle without_status = (wanted & ~XIMStatusArea) | XIMStatusNothing;
    // For example, OverTheSpot asks for XIMPreeditPosition with XIMStatusArea; a server offering
    // XIMPreeditPosition with XIMStatusNothing still matches. For Root both candidates are the
    // same style.
    XIMStyle chosen = offered(wanted) ? wanted : offered(without_status) ? without_status : 0;
    if (!chosen) continue;
    r->input_style = chosen;
    r->im = im;
    r->open_failed = False;
    XFree(styles);
    WatchServer(r, im);
    return;
  }
  XFree(styles);
  XCloseIM(im);
  Warn(r, "unsupportedStyle", "input method doesn't support my input style");
}

// Grows the strip to h (or releases it with 0); the shell grows with it.
Dimension SetStripHeight(Record* r, Dimension h) {
  // A smaller non-zero height is ignored, so the strip fits the tallest font set seen so far. With
  // a shell 300 high and a strip of 20, h = 16 changes nothing, h = 24 asks for 304 and h = 0 asks
  // for 280.
  if ((r->im_area_height < h || h == 0) && h != r->im_area_height) {
    int height = r->shell->core.height + h - r->im_area_height;
    // The new strip height is stored before the shell is resized, so that a layout running inside
    // XtVaSetValues already reads the new value through _KivImGetShellHeight.
    r->im_area_height = h;
    XtVaSetValues(r->shell, XtNheight, static_cast<Dimension>(std::max(height, 1)), nullptr);
  }
  return r->im_area_height;
}

// The widget's inside without its margins, in the widget's own coordinates. The cast is unchecked,
// so w must be a text widget.
XRectangle PreeditAreaOf(Widget w) {
  auto* text = reinterpret_cast<TextWidget>(w);
  const KivTextMargin& m = text->text.margin;
  XRectangle area;
  area.x = static_cast<short>(m.left);
  area.y = static_cast<short>(m.top);
  // The lower bound of 1 keeps a widget smaller than its margins from wrapping to a huge unsigned
  // size: width 10 with margins 8 and 8 gives -5, hence 1. Width 200 with margins 4 and 4 gives
  // 193.
  area.width = static_cast<unsigned short>(std::max(1, w->core.width - m.left - m.right + 1));
  area.height = static_cast<unsigned short>(std::max(1, w->core.height - m.top - m.bottom + 1));
  return area;
}

// A widget that is not a text widget has no text position to convert, and its spot stays at 0, 0.
XPoint SpotOf(Widget w, KivTextPosition pos) {
  XPoint spot{0, 0};
  Position x = 0, y = 0;
  if (XtIsSubclass(w, textWidgetClass)) {
    _KivMultiSinkPosToXY(w, pos, &x, &y);
    spot.x = x;
    spot.y = y;
  }
  return spot;
}

// The attribute lists of the pending bits, each attribute in both lists
// (in the list of an area the style has: a style without a status area
// takes no status attributes).
struct NestedLists {
  explicit NestedLists(XIMStyle style)
      : with_preedit(style & (XIMPreeditArea | XIMPreeditPosition)),
        with_status(style & XIMStatusArea) {}
  bool with_preedit, with_status;
  std::vector<std::pair<const char*, XPointer>> preedit, status;
  void Both(const char* name, XPointer value) {
    if (with_preedit) preedit.emplace_back(name, value);
    if (with_status) status.emplace_back(name, value);
  }
};

// The slots left over are null, and the first null name ends the list for Xlib. Seven is enough:
// AddPendingAttributes adds at most five and the callers at most an area and a spot. An eighth
// would be dropped silently, so enlarge the array along with the callers. The caller frees the
// result with XFree.
XVaNestedList MakeNested(const std::vector<std::pair<const char*, XPointer>>& list) {
  // Up to seven attributes: the argument list is spelled out.
  std::pair<const char*, XPointer> a[7] = {};
  for (std::size_t i = 0; i < list.size() && i < 7; ++i) a[i] = list[i];
  return XVaCreateNestedList(0, a[0].first, a[0].second, a[1].first, a[1].second, a[2].first,
                             a[2].second, a[3].first, a[3].second, a[4].first, a[4].second,
                             a[5].first, a[5].second, a[6].first, a[6].second, nullptr);
}

// Values that live until the lists are sent.
struct ListValues {
  // The nested lists store the addresses of these fields, not their contents, so the object must
  // stay in scope until XCreateIC or XSetICValues has returned.
  XRectangle preedit_area, status_area;
  XPoint spot;
};

// Collects attributes but leaves the pending bits set; SetIcValues and CreateIc clear them after
// sending. The height is written only when a font set is pending and the style needs the strip, so
// callers start it at 0. It is the strip's height, which can exceed the font's: a font of 18 in a
// strip of 20 gives 20.
void AddPendingAttributes(Record* r, Entry* e, NestedLists& lists, Dimension* height) {
  if (e->pending & KivImFontSetBit) {
    lists.Both(XNFontSet, reinterpret_cast<XPointer>(e->font_set));
    // Only an area the shell places (off-the-spot preedit, status) needs the strip.
    if (e->font_set && (e->style & (XIMPreeditArea | XIMStatusArea)))
      *height = SetStripHeight(r, XExtentsOfFontSet(e->font_set)->max_logical_extent.height);
  }
  if (e->pending & KivImForegroundBit)
    lists.Both(XNForeground, reinterpret_cast<XPointer>(e->foreground));
  if (e->pending & KivImBackgroundBit)
    lists.Both(XNBackground, reinterpret_cast<XPointer>(e->background));
  if (e->pending & KivImBackgroundPixmapBit)
    lists.Both(XNBackgroundPixmap, reinterpret_cast<XPointer>(e->background_pixmap));
  if (e->pending & KivImLineSpacingBit)
    lists.Both(XNLineSpace, reinterpret_cast<XPointer>(e->line_spacing));
}

// Copies the widget's values into the shared entry (only while the widget
// holds the shared context, when `only_current`).
void CopyToShared(Record* r, Widget w, bool only_current) {
  // Values stay in each widget's own entry, and the shared entry takes them over when the widget
  // uses the context. Without `only_current` the copy is made even though no widget holds the
  // context yet, as CreateIc needs for the first one.
  Entry* own = OwnEntry(r, w);
  Entry* shared = r->shared_entry;
  if (!own || (only_current && own != r->current_shared_entry)) return;
  auto copy = [&](auto Entry::*field, unsigned long bit, unsigned long sets) {
    // Attributes the widget never set are not copied, so the shared entry keeps what it had. Equal
    // values are not marked, which avoids sending them again.
    if ((own->ever_set & bit) && own->*field != shared->*field) {
      shared->*field = own->*field;
      shared->pending |= sets;
    }
  };
  copy(&Entry::insert_position, KivImInsertPositionBit, KivImInsertPositionBit);
  // A new font set marks the spot as well, so it is computed and sent again even if the insert
  // position did not change.
  copy(&Entry::font_set, KivImFontSetBit, KivImFontSetBit | KivImInsertPositionBit);
  copy(&Entry::foreground, KivImForegroundBit, KivImForegroundBit);
  copy(&Entry::background, KivImBackgroundBit, KivImBackgroundBit);
  copy(&Entry::background_pixmap, KivImBackgroundPixmapBit, KivImBackgroundPixmapBit);
  copy(&Entry::line_spacing, KivImLineSpacingBit, KivImLineSpacingBit);
}

bool IcGone(Entry* e) { return e->ic == nullptr; }

// Asks the context for the sizes its areas need and lays them out in the
// strip of a w by h shell.
void NegotiateAreas(Entry* e, Dimension w, Dimension h) {
  // These stay null when the context does not report a size, and the matching area is then left
  // alone.
  XRectangle* preedit_needed = nullptr;
  XRectangle* status_needed = nullptr;
  XVaNestedList preedit = nullptr, status = nullptr;
  if (e->style & XIMPreeditArea)
    preedit = XVaCreateNestedList(0, XNAreaNeeded, &preedit_needed, nullptr);
  if (e->style & XIMStatusArea)
    status = XVaCreateNestedList(0, XNAreaNeeded, &status_needed, nullptr);
  if (!preedit && !status) return;
  if (preedit && status)
    XGetICValues(e->ic, XNPreeditAttributes, preedit, XNStatusAttributes, status, nullptr);
  else if (preedit)
    XGetICValues(e->ic, XNPreeditAttributes, preedit, nullptr);
  else
    XGetICValues(e->ic, XNStatusAttributes, status, nullptr);
  // Freeing the lists does not touch the answers: Xlib stored those through the two pointers, and
  // they are freed at the end.
  if (preedit) XFree(preedit);
  if (status) XFree(status);
  XRectangle status_area{0, 0, 0, 0}, preedit_area{0, 0, 0, 0};
  // The status area sits at the left and the preedit area takes the rest. In a 400 by 300 shell, a
  // status of 60 by 20 and a preedit height of 20 give status 0, 280, 60, 20 and preedit 60, 280,
  // 340, 20. Without a preedit area the status gets the full width of 400.
  if (status_needed) {
    status_area.height = status_needed->height;
    status_area.y = static_cast<short>(h - status_area.height);
    status_area.width = (e->style & XIMPreeditArea) ? status_needed->width : w;
  }
  if (preedit_needed) {
    bool with_status = e->style & XIMStatusArea;
    preedit_area.x = static_cast<short>(with_status ? status_area.width : 0);
    preedit_area.width = static_cast<unsigned short>(with_status ? w - status_area.width : w);
    preedit_area.height = preedit_needed->height;
    preedit_area.y = static_cast<short>(h - preedit_area.height);
  }
  XVaNestedList ps =
      status_needed ? XVaCreateNestedList(0, XNArea, &status_area, nullptr) : nullptr;
  XVaNestedList pp =
      preedit_needed ? XVaCreateNestedList(0, XNArea, &preedit_area, nullptr) : nullptr;
  if (ps && pp)
    XSetICValues(e->ic, XNStatusAttributes, ps, XNPreeditAttributes, pp, nullptr);
  else if (ps)
    XSetICValues(e->ic, XNStatusAttributes, ps, nullptr);
  else if (pp)
    XSetICValues(e->ic, XNPreeditAttributes, pp, nullptr);
  if (ps) XFree(ps);
  if (pp) XFree(pp);
  XFree(status_needed);
  XFree(preedit_needed);
  // ServerGone can run from inside the Xlib calls above and clear the context. Marking the entry
  // as failed then keeps CreateIc from trying again until ReplayAndCreate resets it.
  if (IcGone(e)) e->create_failed = True;
}

// Keeps the preedit area of an over-the-spot context in step with its widget's size. Shared
// contexts need no handler, because SetIcValues sends the area along with their other changes.
void OnConfigure(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type != ConfigureNotify) return;
  Record* r = RecordOf(w);
  if (!r || IsShared(r) || !r->im) return;
  Entry* e = EffectiveEntry(r, w);
  if (!e || !e->ic || !(e->style & XIMPreeditPosition)) return;
  XRectangle area = PreeditAreaOf(w);
  XVaNestedList list = XVaCreateNestedList(0, XNArea, &area, nullptr);
  XSetICValues(e->ic, XNPreeditAttributes, list, nullptr);
  XFree(list);
}

void SetFocus(Record* r, Widget w);
void StopAwaitingServer(Record* r);

// Sends the pending attributes to the context (with `focus`, the focus
// window as well).
void SetIcValues(Record* r, Widget w, bool focus) {
  Entry* e = r->im ? EffectiveEntry(r, w) : nullptr;
  if (!e || !e->ic) return;
  // Under "sharedIc" a widget that does not hold the context changes just its own entry here; its
  // values reach the context when SetFocus makes it the holder.
  if (IsShared(r)) CopyToShared(r, w, true);
  // An input-method server is a separate X client, so requests still buffered here have to reach
  // the X server before it acts on the same windows.
  XFlush(XtDisplay(w));
  // A focus change goes on even with nothing pending, since the focus window itself has to be
  // sent.
  if (!focus && !(e->pending & KivImAttributeBits)) return;
  NestedLists lists(e->style);
  ListValues values{};
  Dimension height = 0;
  if (UsesAreas(e->style)) AddPendingAttributes(r, e, lists, &height);
  if ((e->style & XIMPreeditPosition) && (e->pending & KivImInsertPositionBit)) {
    values.spot = SpotOf(w, e->insert_position);
    lists.preedit.emplace_back(XNSpotLocation, reinterpret_cast<XPointer>(&values.spot));
  }
  // The shared context moves between widgets of different sizes, so the area of the current one
  // goes along with each update.
  if (IsShared(r) && (e->style & XIMPreeditPosition)) {
    values.preedit_area = PreeditAreaOf(w);
    lists.preedit.emplace_back(XNArea, reinterpret_cast<XPointer>(&values.preedit_area));
  }
  XVaNestedList preedit = lists.preedit.empty() ? nullptr : MakeNested(lists.preedit);
  XVaNestedList status = lists.status.empty() ? nullptr : MakeNested(lists.status);
  std::vector<std::pair<const char*, XPointer>> top;
  if (preedit) top.emplace_back(XNPreeditAttributes, reinterpret_cast<XPointer>(preedit));
  if (status) top.emplace_back(XNStatusAttributes, reinterpret_cast<XPointer>(status));
  if (focus) top.emplace_back(XNFocusWindow, reinterpret_cast<XPointer>(XtWindow(w)));
  if (!top.empty()) {
    // At most three pairs are possible: preedit, status and focus window. Unused slots are null
    // and end the argument list early.
    std::pair<const char*, XPointer> a[3] = {};
    std::copy(top.begin(), top.end(), a);
    XSetICValues(e->ic, a[0].first, a[0].second, a[1].first, a[1].second, a[2].first, a[2].second,
                 nullptr);
  }
  if (preedit) XFree(preedit);
  if (status) XFree(status);
  // A new font set can change the sizes the areas need, so they are laid out again. The context is
  // tested once more because XSetICValues may have led to ServerGone.
  if (IsShared(r) && (e->pending & KivImFontSetBit) && e->ic)
    NegotiateAreas(e, r->shell->core.width, r->shell->core.height);
  // The focus bit survives this, because SetFocus still has to act on it.
  e->pending &= ~KivImAttributeBits;
}

void CreateIc(Record* r, Widget w) {
  // XCreateIC needs the windows of both the shell and the widget. Anything registered earlier is
  // picked up by _KivImRealize.
  if (!XtIsRealized(w) || !r->im) return;
  Entry* e = EffectiveEntry(r, w);
  if (!e || e->ic || e->create_failed) return;
  // The style is kept with the entry because DestroyIc, CloseIm and ServerGone later read it to
  // tell whether OnConfigure was installed.
  e->style = r->input_style;
  if (IsShared(r)) CopyToShared(r, w, false);
  XFlush(XtDisplay(w));

  NestedLists lists(e->style);
  ListValues values{};
  Dimension height = 0;
  if (UsesAreas(e->style)) AddPendingAttributes(r, e, lists, &height);
  Widget shell = r->shell;
  // The shell's height is read after AddPendingAttributes, which may just have made the shell
  // taller for the strip. With a height of 320 and a strip of 20 the area starts at 300. This is a
  // first placement; NegotiateAreas refines it below.
  if (e->style & XIMPreeditArea) {
    values.preedit_area = {0, static_cast<short>(shell->core.height - height), shell->core.width,
                           height};
    lists.preedit.emplace_back(XNArea, reinterpret_cast<XPointer>(&values.preedit_area));
  }
  // StyleOfName gives a style one preedit kind at most, so this block and the one above never both
  // fill values.preedit_area.
  if (e->style & XIMPreeditPosition) {
    values.preedit_area = PreeditAreaOf(w);
    lists.preedit.emplace_back(XNArea, reinterpret_cast<XPointer>(&values.preedit_area));
    // The spot is sent even when no position is pending, then as 0, 0, because Xlib requires a
    // spot location when a context of this style is created.
    if (e->pending & KivImInsertPositionBit) values.spot = SpotOf(w, e->insert_position);
    lists.preedit.emplace_back(XNSpotLocation, reinterpret_cast<XPointer>(&values.spot));
  }
  if (e->style & XIMStatusArea) {
    values.status_area = {0, static_cast<short>(shell->core.height - height), shell->core.width,
                          height};
    lists.status.emplace_back(XNArea, reinterpret_cast<XPointer>(&values.status_area));
  }
  XVaNestedList preedit = lists.preedit.empty() ? nullptr : MakeNested(lists.preedit);
  XVaNestedList status = lists.status.empty() ? nullptr : MakeNested(lists.status);
  // The variable arguments end at the first null name, so a lone status list has to move into the
  // first pair. With both lists, preedit comes first and status second.
  const char* n1 = preedit ? XNPreeditAttributes : (status ? XNStatusAttributes : nullptr);
  XPointer v1 = reinterpret_cast<XPointer>(preedit ? preedit : status);
  const char* n2 = preedit && status ? XNStatusAttributes : nullptr;
  e->ic = XCreateIC(r->im, XNInputStyle, e->style, XNClientWindow, XtWindow(shell), XNFocusWindow,
                    XtWindow(w), n1, v1, n2, status, nullptr);
  if (preedit) XFree(preedit);
  if (status) XFree(status);
  if (!e->ic) {
    // Stops further attempts at each value change or focus change. ReplayAndCreate clears the
    // mark.
    e->create_failed = True;
    return;
  }
  NegotiateAreas(e, shell->core.width, shell->core.height);
  e->pending &= ~KivImAttributeBits;
  if (!IsShared(r) && (e->style & XIMPreeditPosition))
    XtAddEventHandler(w, StructureNotifyMask, False, OnConfigure, nullptr);
}

void SetFocus(Record* r, Widget w) {
  Entry* e = r->im ? EffectiveEntry(r, w) : nullptr;
  if (!e || !e->ic) return;
  if (IsShared(r) && (!r->current_shared_entry || r->current_shared_entry->widget != w)) {
    // The holder is switched before SetIcValues runs, because CopyToShared ignores any widget that
    // is not the current one.
    if (Entry* own = OwnEntry(r, w)) r->current_shared_entry = own;
    SetIcValues(r, w, true);
  }
  // Focus is taken only if it was asked for, which lets CreateAllIcs call this for all widgets in
  // turn. A context that already has the focus is not told again.
  if ((e->pending & KivImFocusBit) && !e->focused) {
    e->focused = True;
    XSetICFocus(e->ic);
  }
  e->pending &= ~KivImFocusBit;
}

void UnsetFocus(Record* r, Widget w) {
  Entry* e = EffectiveEntry(r, w);
  if (!e) return;
  e->pending &= ~KivImFocusBit;
  // Also forgotten for the replay, so a reconnection does not give the focus back to a widget that
  // has lost it.
  e->ever_set &= ~KivImFocusBit;
  if (!r->im || !XtIsRealized(r->shell) || !e->ic) return;
  if (IsShared(r) && r->current_shared_entry) {
    // Under "sharedIc" a late call from the previous widget must not take the context's focus away
    // from the widget that holds it now.
    if (r->current_shared_entry->widget != w) return;
    r->current_shared_entry = nullptr;
  }
  if (e->focused) {
    XUnsetICFocus(e->ic);
    e->focused = False;
  }
}

void DestroyIc(Record* r, Widget w) {
  Entry* e = r->im ? EffectiveEntry(r, w) : nullptr;
  if (!e || !e->ic) return;
  // The shared context outlives any single widget. The leaving widget gives up the focus if it
  // holds it, and CloseIm destroys the context.
  if (IsShared(r)) {
    Entry* own = OwnEntry(r, w);
    if (own && own == r->current_shared_entry) UnsetFocus(r, w);
    return;
  }
  XDestroyIC(e->ic);
  e->ic = nullptr;
  e->focused = False;
  if (e->style & XIMPreeditPosition)
    XtRemoveEventHandler(w, StructureNotifyMask, False, OnConfigure, nullptr);
}

void CreateAllIcs(Record* r) {
  if (!r->im) return;
  if (IsShared(r) && r->entries) {
    // New entries go to the head of the list, so the shared context is first set up for the widget
    // registered last.
    if (!r->shared_entry->ic) CreateIc(r, r->entries->widget);
    SetFocus(r, r->entries->widget);
    return;
  }
  // All contexts are created before any focus is passed on. A failed creation does not stop the
  // loop, and SetFocus skips entries without a context.
  for (Entry* e = r->entries; e; e = e->next)
    if (!e->ic) CreateIc(r, e->widget);
  for (Entry* e = r->entries; e; e = e->next) SetFocus(r, e->widget);
}

// Contexts are destroyed before the input method they belong to. The entries and their values
// stay, so a later opening can use them again.
void CloseIm(Record* r) {
  auto drop = [](Entry* e, Widget w) {
    if (!e->ic) return;
    XDestroyIC(e->ic);
    e->ic = nullptr;
    e->focused = False;
    if ((e->style & XIMPreeditPosition) && w && !XtIsShell(w))
      XtRemoveEventHandler(w, StructureNotifyMask, False, OnConfigure, nullptr);
  };
  if (IsShared(r)) {
    // Without a widget no handler is removed: CreateIc never installs OnConfigure for a shared
    // context.
    drop(r->shared_entry, nullptr);
  } else {
    for (Entry* e = r->entries; e; e = e->next) drop(e, e->widget);
  }
  r->current_shared_entry = nullptr;
  // The instantiate callback carries the record as its client data, so it must be unregistered
  // before ShellDestroyed releases what the record points to.
  StopAwaitingServer(r);
  if (r->im) {
    XIMCallback none{nullptr, nullptr};
    // ServerGone is detached first, so a close made here cannot start waiting for the server to
    // return.
    XSetIMValues(r->im, XNDestroyCallback, &none, nullptr);
    XCloseIM(r->im);
    r->im = nullptr;
    SetStripHeight(r, 0);
  }
}

// Copies the named values into the widget's own entry and marks what changed.
void ApplyArgs(Record* r, Widget w, ArgList args, Cardinal count) {
  // Values go to the widget's own entry even under "sharedIc"; CopyToShared carries them further.
  Entry* e = OwnEntry(r, w);
  if (!e) return;
  // Changes are judged against this copy after all arguments are stored. A colour going from 5 to
  // 7 and back to 5 within one list marks nothing.
  Entry before = *e;
  for (Cardinal i = 0; i < count; ++i) {
    for (const Attribute& a : kAttributes) {
      if (std::strcmp(args[i].name, a.name) != 0) continue;
      char* field = reinterpret_cast<char*>(e) + a.offset;
      // As the Intrinsics copy an argument into a field of its size.
      if (a.size == sizeof(long)) {
        long value = static_cast<long>(args[i].value);
        std::memcpy(field, &value, a.size);
      } else {
        // Narrowing first makes the copy take the value's low bytes whatever the machine's byte
        // order; copying straight from the wider argument would take the wrong half on a
        // big-endian machine.
        int value = static_cast<int>(args[i].value);
        std::memcpy(field, &value, a.size);
      }
    }
  }
  if (e->font_set != before.font_set) e->pending |= KivImFontSetBit;
  if (e->foreground != before.foreground) e->pending |= KivImForegroundBit;
  if (e->background != before.background) e->pending |= KivImBackgroundBit;
  if (e->background_pixmap != before.background_pixmap) e->pending |= KivImBackgroundPixmapBit;
  if (e->insert_position != before.insert_position) e->pending |= KivImInsertPositionBit;
  if (e->line_spacing != before.line_spacing) e->pending |= KivImLineSpacingBit;
  // The bits in ever_set outlast the sending. They tell CopyToShared which values the widget
  // really has and ReplayAndCreate what to send again.
  e->ever_set |= e->pending;
}

void SetValuesCommon(Widget w, ArgList args, Cardinal count, bool focus) {
  Record* r = RecordOf(w);
  if (!r) return;
  if (count > 0) ApplyArgs(r, w, args, count);
  if (focus) {
    if (Entry* e = EffectiveEntry(r, w)) {
      // A widget's own context that already has the focus needs nothing more. The shared one may
      // be focused on behalf of another widget, so the request is recorded regardless.
      if (!e->focused || IsShared(r)) e->pending |= KivImFocusBit;
      e->ever_set |= e->pending;
    }
  }
  // Until the shell is realized and an input method is open, the values simply wait in the entry
  // as pending bits, and CreateIc sends them.
  if (!XtIsRealized(r->shell) || !r->im) return;
  Entry* e = EffectiveEntry(r, w);
  if (e && !e->ic) {
    CreateIc(r, w);
    SetFocus(r, w);
  } else {
    // Attributes go before the focus, so the context is up to date when it becomes active.
    SetIcValues(r, w, false);
    if (focus) SetFocus(r, w);
  }
}

// A null name ends the list. Each name must be followed by a value of XtArgVal's width, so callers
// have to cast narrower or wider arguments.
std::vector<Arg> VaArgs(va_list ap) {
  std::vector<Arg> args;
  while (const char* name = va_arg(ap, const char*)) {
    Arg a;
    a.name = const_cast<char*>(name);
    a.value = va_arg(ap, XtArgVal);
    args.push_back(a);
  }
  return args;
}

void FreeEntries(Entry* e) {
  while (e) {
    Entry* next = e->next;
    XtFree(reinterpret_cast<char*>(e));
    e = next;
  }
}

// The shell's destroy callback: the input method closes, the state goes.
void ShellDestroyed(Widget shell, XtPointer, XtPointer) {
  Record* r = RecordOfShell(shell);
  if (!r) return;
  // This comes first because CloseIm still walks the entries and the shared entry freed below.
  CloseIm(r);
  // From here on RecordOfShell returns null for this shell. Text widgets that unregister later do
  // nothing, and whichever of this callback and _KivImDestroy comes second finds no record.
  XDeleteContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext());
  FreeNames(r->im_names);
  FreeNames(r->style_names);
  r->im_names = r->style_names = nullptr;
  r->im_name_count = r->style_name_count = 0;
  // The record itself is part of the extension widget, so only what it points to is freed.
  XtFree(reinterpret_cast<char*>(r->shared_entry));
  r->shared_entry = nullptr;
  FreeEntries(r->entries);
  r->entries = nullptr;
  XtFree(r->im_modifiers);
  r->im_modifiers = nullptr;
}

void OnStructureNotify(Widget shell, XtPointer, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) KivVendorShellExtResize(shell);
}

// Moves one context's areas to the bottom of the resized shell.
bool AdjustAreas(Record* r, Entry* e) {
  Widget shell = r->shell;
  short y = static_cast<short>(shell->core.height - r->im_area_height);
  unsigned short status_width = 0;
  auto get = [&](const char* which, XRectangle** area) {
    XVaNestedList list = XVaCreateNestedList(0, XNArea, area, nullptr);
    XGetICValues(e->ic, which, list, nullptr);
    XFree(list);
    // The context is tested before the result, because ServerGone may have cleared it during the
    // request. On success the caller owns the rectangle and frees it with XFree.
    return !IcGone(e) && *area;
  };
  auto set = [&](const char* which, XRectangle* area) {
    XVaNestedList list = XVaCreateNestedList(0, XNArea, area, nullptr);
    XSetICValues(e->ic, which, list, nullptr);
    XFree(list);
    return !IcGone(e);
  };
  if (e->style & XIMStatusArea) {
    XRectangle* current = nullptr;
    if (!get(XNStatusAttributes, &current)) return false;
    XRectangle area{0, y, current->width, current->height};
    status_width = current->width;
    XFree(current);
    if (!set(XNStatusAttributes, &area)) return false;
  }
  if (e->style & XIMPreeditArea) {
    XRectangle* current = nullptr;
    if (!get(XNPreeditAttributes, &current)) return false;
    bool with_status = e->style & XIMStatusArea;
    XRectangle area{static_cast<short>(with_status ? status_width : 0), y,
                    static_cast<unsigned short>(shell->core.width - status_width), current->height};
    XFree(current);
    if (!set(XNPreeditAttributes, &area)) return false;
  }
  return true;
}

void ReplayAndCreate(Record* r) {
  auto replay = [](Entry* e) {
    // Marks all that was ever set as pending again, the focus request included, so a new context
    // starts with the widget's full state. Contexts that still exist are kept by CreateAllIcs.
    e->pending = e->ever_set;
    e->create_failed = False;
  };
  if (IsShared(r)) {
    replay(r->shared_entry);
  } else {
    for (Entry* e = r->entries; e; e = e->next) replay(e);
  }
  CreateAllIcs(r);
}

// The server is back: the input method opens again and every context is
// created anew with all its attributes.
void ServerInstantiated(Display*, XPointer client, XPointer) {
  auto* r = reinterpret_cast<Record*>(client);
  StopAwaitingServer(r);
  // A registration or a reconnection may have opened an input method while the callback was
  // waiting.
  if (r->im) return;
  r->open_failed = False;
  OpenIm(r);
  if (r->im) ReplayAndCreate(r);
}

void AwaitServer(Record* r) {
  // Nothing is registered twice, and without remembered modifiers no server was ever opened to
  // wait for.
  if (r->awaiting_server || !r->im_modifiers) return;
  // Xlib selects the server to wait for from the modifiers in force at registration, and another
  // shell may have changed them since.
  XSetLocaleModifiers(r->im_modifiers);
  r->awaiting_server =
      XRegisterIMInstantiateCallback(XtDisplay(r->shell), nullptr, nullptr, nullptr,
                                     ServerInstantiated, reinterpret_cast<XPointer>(r)) != False;
}

void StopAwaitingServer(Record* r) {
  if (!r->awaiting_server) return;
  r->awaiting_server = False;
  // The arguments must match those of the registration, or Xlib does not find the callback to
  // remove.
  XUnregisterIMInstantiateCallback(XtDisplay(r->shell), nullptr, nullptr, nullptr,
                                   ServerInstantiated, reinterpret_cast<XPointer>(r));
}

// The server went away: its input method and contexts are gone (Xlib frees
// them); the widgets type through XLookupString until it is back.
void ServerGone(XIM, XPointer client, XPointer) {
  auto* r = reinterpret_cast<Record*>(client);
  auto forget = [](Entry* e) {
    // The shared entry's widget is the shell, which never had this handler; the test leaves it
    // out.
    if (e->ic && (e->style & XIMPreeditPosition) && e->widget && !XtIsShell(e->widget))
      XtRemoveEventHandler(e->widget, StructureNotifyMask, False, OnConfigure, nullptr);
    e->ic = nullptr;
    e->focused = False;
  };
  forget(r->shared_entry);
  for (Entry* e = r->entries; e; e = e->next) forget(e);
  r->current_shared_entry = nullptr;
  // Neither XDestroyIC nor XCloseIM may be called on the old handles here. The values, their bits
  // and the strip's height stay for the replay.
  r->im = nullptr;
  AwaitServer(r);
}

void WatchServer(Record* r, XIM im) {
  XIMCallback gone{reinterpret_cast<XPointer>(r), ServerGone};
  XSetIMValues(im, XNDestroyCallback, &gone, nullptr);
}

}  // namespace

extern "C" {

KivWideChar _Kiv_atowc(unsigned char c) {
  char byte = static_cast<char>(c);
  wchar_t wide = 0;
  // Resets the conversion state, so an incomplete sequence from an earlier call cannot affect this
  // byte.
  std::mbtowc(nullptr, nullptr, 0);
  // A byte that is no character by itself is returned unchanged: in a UTF-8 locale 0xE9 alone
  // fails and comes back as 0xE9.
  if (std::mbtowc(&wide, &byte, 1) < 0) return c;
  return static_cast<KivWideChar>(wide);
}

KivVendorShellExtPart* _KivImShellRecord(Widget w) { return RecordOf(w); }

// Sets up the record without opening anything; the first _KivImRegister does that. The extension's
// input_method and preedit_type must already hold their values, since they are split here.
void _KivImInitialize(Widget shell, Widget ext) {
  if (!XtIsVendorShell(shell)) return;
  Record* r = &reinterpret_cast<KivVendorShellExtWidget>(ext)->vendor_ext;
  if (XSaveContext(XtDisplay(shell), reinterpret_cast<XID>(shell), ShellContext(),
                   reinterpret_cast<XPointer>(r)) != 0)
    return;
  r->shell = shell;
  r->im = nullptr;
  r->im_area_height = 0;
  r->ic_resources = nullptr;
  r->ic_resource_count = XtNumber(kAttributes);
  r->shared_entry = NewEntry(shell);
  r->current_shared_entry = nullptr;
  r->entries = nullptr;
  r->open_failed = False;
  r->im_modifiers = nullptr;
  r->awaiting_server = False;
  SplitNames(r->input_method, &r->im_names, &r->im_name_count);
  SplitNames(r->preedit_type, &r->style_names, &r->style_name_count);
  XtAddCallback(shell, XtNdestroyCallback, ShellDestroyed, nullptr);
}

void _KivImDestroy(Widget shell, Widget) {
  if (RecordOfShell(shell)) ShellDestroyed(shell, nullptr, nullptr);
}

// Must run after the shell has its window. It creates the contexts of all text widgets registered
// before that.
void _KivImRealize(Widget shell) {
  Record* r = XtIsRealized(shell) ? RecordOfShell(shell) : nullptr;
  if (!r) return;
  XtAddEventHandler(shell, StructureNotifyMask, False, OnStructureNotify, nullptr);
  CreateAllIcs(r);
}

void _KivImResizeVendorShell(Widget shell) {
  Record* r = RecordOfShell(shell);
  if (!r || !r->im) return;
  if (IsShared(r)) {
    if (r->shared_entry->ic) AdjustAreas(r, r->shared_entry);
    return;
  }
  // The walk ends at the first context that cannot be adjusted, since a vanished server has taken
  // the remaining contexts with it.
  for (Entry* e = r->entries; e; e = e->next)
    if (e->ic && !AdjustAreas(r, e)) break;
}

Dimension _KivImGetShellHeight(Widget shell) {
  Record* r = RecordOfShell(shell);
  if (!r) return shell->core.height;
  // The height left for the shell's children. A shell of 300 with a strip of 20 gives 280; a shell
  // smaller than its strip gives 0 rather than wrapping around.
  int height = static_cast<int>(shell->core.height) - r->im_area_height;
  return static_cast<Dimension>(height > 0 ? height : 0);
}

Dimension _KivImGetIMAreaHeight(Widget w) {
  Record* r = RecordOf(w);
  return r ? r->im_area_height : 0;
}

void _KivImCallVendorShellExtResize(Widget w) {
  Widget shell = ShellOf(w);
  if (RecordOfShell(shell)) KivVendorShellExtResize(shell);
}

void _KivImRegister(Widget w) {
  Record* r = RecordOf(w);
  if (!r) return;
  if (!r->im) OpenIm(r);
  // Registering twice is harmless, though the call above still gets the chance to open the input
  // method.
  if (OwnEntry(r, w)) return;
  Entry* e = NewEntry(w);
  e->next = r->entries;
  r->entries = e;
  if (!r->im || !XtIsRealized(r->shell)) return;
  CreateIc(r, w);
  SetFocus(r, w);
}

void _KivImUnregister(Widget w) {
  Record* r = RecordOf(w);
  if (!r || !OwnEntry(r, w)) return;
  // The context goes while the entry is still in the list, because DestroyIc finds it through the
  // widget.
  DestroyIc(r, w);
  for (Entry** link = &r->entries; *link; link = &(*link)->next) {
    if ((*link)->widget != w) continue;
    Entry* gone = *link;
    *link = gone->next;
    // The holder must not point to the freed entry.
    if (r->current_shared_entry == gone) r->current_shared_entry = nullptr;
    XtFree(reinterpret_cast<char*>(gone));
    break;
  }
  if (!r->entries) {
    CloseIm(r);
    // CloseIm releases the strip only while an input method is open. After ServerGone there is
    // none, and the space is given back here.
    SetStripHeight(r, 0);
  }
}

void _KivImSetValues(Widget w, ArgList args, Cardinal num_args) {
  SetValuesCommon(w, args, num_args, false);
}

void _KivImSetFocusValues(Widget w, ArgList args, Cardinal num_args) {
  SetValuesCommon(w, args, num_args, true);
}

void _KivImVaSetValues(Widget w, ...) {
  va_list ap;
  va_start(ap, w);
  std::vector<Arg> args = VaArgs(ap);
  va_end(ap);
  _KivImSetValues(w, args.data(), static_cast<Cardinal>(args.size()));
}

void _KivImVaSetFocusValues(Widget w, ...) {
  va_list ap;
  va_start(ap, w);
  std::vector<Arg> args = VaArgs(ap);
  va_end(ap);
  _KivImSetFocusValues(w, args.data(), static_cast<Cardinal>(args.size()));
}

void _KivImUnsetFocus(Widget w) {
  if (Record* r = RecordOf(w)) UnsetFocus(r, w);
}

// Returns the number of KivWideChar units stored, which can exceed the number of characters.
// Without a context the plain X lookup is used, so typing works with no input method.
int _KivImWcLookupString(Widget w, XKeyPressedEvent* event, KivWideChar* buffer, int capacity,
                         KeySym* keysym, Status* status) {
  Record* r = RecordOf(w);
  Entry* e = r && r->im ? EffectiveEntry(r, w) : nullptr;
  if (e && e->ic) {
    // One element at least, so Xlib gets a valid buffer even for a capacity of 0.
    std::vector<wchar_t> wide(static_cast<std::size_t>(std::max(capacity, 1)));
    Status lookup = 0;
    int n = XwcLookupString(e->ic, event, wide.data(), capacity, keysym, &lookup);
    if (status) *status = lookup;
    if (lookup == XBufferOverflow) return n;  // the room it needs; nothing copied
    // Characters beyond 16 bits take a surrogate pair; one that no longer
    // fits is left out whole.
    int out = 0;
    for (int i = 0; i < std::min(n, capacity) && out < capacity; ++i) {
      auto code = static_cast<std::uint32_t>(wide[static_cast<std::size_t>(i)]);
      if (code > 0xFFFF) {
        // With a capacity of 3, two characters beyond 16 bits store one pair and return 2, because
        // a second pair would need 4 units.
        if (out + 2 > capacity) break;
        buffer[out++] = kiv::HighSurrogateOf(code);
        buffer[out++] = kiv::LowSurrogateOf(code);
      } else {
        buffer[out++] = static_cast<KivWideChar>(code);
      }
    }
    return n > 0 ? out : n;
  }
  // The caller's status is an XIM Status, too small to serve as the compose
  // status XLookupString may write into.
  char bytes[64];
  int n = XLookupString(event, bytes, sizeof bytes, keysym, nullptr);
  // XLookupString reports no such status, so it is derived from whether there are characters and a
  // keysym. Either pointer may be null.
  if (status)
    *status = n > 0 ? (keysym && *keysym ? XLookupBoth : XLookupChars)
                    : (keysym && *keysym ? XLookupKeySym : XLookupNone);
  // The result is cut to the caller's room, and each byte is then converted by itself.
  n = std::min(n, capacity);
  for (int i = 0; i < n; ++i) buffer[i] = _Kiv_atowc(static_cast<unsigned char>(bytes[i]));
  return n;
}

void _KivImReconnect(Widget w) {
  Record* r = RecordOf(w);
  if (!r) return;
  // An explicit request also switches opening on and forgets an earlier failure. With an input
  // method already open, contexts that are missing or failed are tried again and existing ones
  // stay.
  r->open_im = True;
  r->open_failed = False;
  if (!r->im) OpenIm(r);
  if (r->im) ReplayAndCreate(r);
}

}  // extern "C"
