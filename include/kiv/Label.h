/* SPDX-License-Identifier: MIT */
/* Label: one piece of text (one or several lines) or one pixmap, optionally
   with a small bitmap to its left, sized to its contents, justified left,
   centre or right, and drawn stippled while insensitive. */
#ifndef KIV_LABEL_H
#define KIV_LABEL_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/FaceName.h>
#include <kiv/ThreeD.h>

/* Resources (besides ThreeD's):
   foreground      Foreground  Pixel       XtDefaultForeground
   font            Font        FontStruct  XtDefaultFont
   fontSet         FontSet     FontSet     XtDefaultFontSet (when international)
   label           Label       String      NULL (the widget's name)
   encoding        Encoding    UnsignedChar 0 (8-bit text; non-zero: 2-byte)
   justify         Justify     Justify     center (left, center, right)
   internalWidth   Width       Dimension   4
   internalHeight  Height      Dimension   2
   leftBitmap      LeftBitmap  Bitmap      None
   bitmap          Pixmap      Bitmap      None (shown instead of the text)
   resize          Resize      Boolean     True
   shadowWidth     ShadowWidth Dimension   0
   borderWidth     BorderWidth Dimension   1
   faceName        FaceName    String      NULL (an Xft pattern: antialiased text)
   faceSize        FaceSize    Int         0 (points; 0 keeps the pattern's size) */

#ifndef XtNforeground
#define XtNforeground "foreground"
#endif
#ifndef XtNfont
#define XtNfont "font"
#endif
#ifndef XtNfontSet
#define XtNfontSet "fontSet"
#endif
#ifndef XtCFontSet
#define XtCFontSet "FontSet"
#endif
#ifndef XtRFontSet
#define XtRFontSet "FontSet"
#endif
#ifndef XtNlabel
#define XtNlabel "label"
#endif
#ifndef XtCLabel
#define XtCLabel "Label"
#endif
#ifndef XtNencoding
#define XtNencoding "encoding"
#endif
#ifndef XtCEncoding
#define XtCEncoding "Encoding"
#endif
#ifndef XtNjustify
#define XtNjustify "justify"
#endif
#ifndef XtCJustify
#define XtCJustify "Justify"
#endif
#ifndef XtRJustify
#define XtRJustify "Justify"
#endif
#ifndef XtNinternalWidth
#define XtNinternalWidth "internalWidth"
#endif
#ifndef XtNinternalHeight
#define XtNinternalHeight "internalHeight"
#endif
#ifndef XtNleftBitmap
#define XtNleftBitmap "leftBitmap"
#endif
#ifndef XtCLeftBitmap
#define XtCLeftBitmap "LeftBitmap"
#endif
#ifndef XtNbitmap
#define XtNbitmap "bitmap"
#endif
#ifndef XtNresize
#define XtNresize "resize"
#endif
#ifndef XtCResize
#define XtCResize "Resize"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _LabelClassRec *LabelWidgetClass;
typedef struct _LabelRec *LabelWidget;

extern WidgetClass labelWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_LABEL_H */
