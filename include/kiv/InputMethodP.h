/* SPDX-License-Identifier: MIT */
/* The input-method layer's per-widget record, for tests and subclass
   writers. */
#ifndef KIV_INPUTMETHODP_H
#define KIV_INPUTMETHODP_H

#include <kiv/InputMethod.h>
#include <kiv/VendorShellP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of `pending` and `ever_set`. */
#define KivImFocusBit 1ul
#define KivImFontSetBit 2ul
#define KivImForegroundBit 4ul
#define KivImBackgroundBit 8ul
#define KivImBackgroundPixmapBit 16ul
#define KivImInsertPositionBit 32ul
#define KivImLineSpacingBit 64ul
#define KivImAttributeBits 126ul

/* One input context: a registered text widget's, or the shell's shared one. */
typedef struct _KivIcTableRec {
  Widget widget; /* the text widget; the shell for the shared entry */
  XIC ic;
  XIMStyle style;
  unsigned long pending;  /* changes not yet sent to the context */
  unsigned long ever_set; /* every change ever made: replayed on reconnection */
  Boolean focused;
  XFontSet font_set;
  Pixel foreground;
  Pixel background;
  Pixmap background_pixmap;
  KivTextPosition insert_position;
  unsigned long line_spacing;
  Boolean create_failed; /* not tried again until a reconnection */
  struct _KivIcTableRec *next;
} KivIcTableRec;

/* The record of the vendor shell above w, or null. */
KivVendorShellExtPart *_KivImShellRecord(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_INPUTMETHODP_H */
