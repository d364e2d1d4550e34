/* SPDX-License-Identifier: MIT */
/* MultiSrc: the wide-character text source of international Text widgets.
   The text is held as 16-bit wide characters in the same piece list as
   AsciiSrc's; its "string" resource, its files and the strings it hands
   back are in the locale's multibyte encoding.  A character beyond 16 bits
   is held as a UTF-16 surrogate pair: scanning by positions steps over a
   pair as one character, a replace never leaves half a pair behind, and
   searches never match half a pair.
   A file whose bytes do not convert to the locale's characters and back
   unchanged (invalid or truncated sequences) shows the message
   "<<< FILE CONTENTS NOT REPRESENTABLE IN THIS LOCALE >>>" with the
   "readLocaleError" warning; the source then refuses every edit and every
   save, so the file keeps its own bytes.
   KivAsciiSourceFreeString, KivAsciiSave, KivAsciiSaveAsFile and
   KivAsciiSourceChanged accept a MultiSrc as well.  Reading "string" answers
   with multibyte text that lives as an AsciiSrc's answer does (see
   kiv/AsciiSrc.h): until the text changes, "string" is set anew,
   KivAsciiSourceFreeString is called or the source is destroyed. */
#ifndef KIV_MULTISRC_H
#define KIV_MULTISRC_H

#include <kiv/AsciiSrc.h>

/* Resources (besides TextSrc's):
   string            String            String     NULL   (multibyte text, or the file name;
                                                           in place: a KivWideChar buffer)
   type              Type              MultiType  string
   dataCompression   DataCompression   Boolean    False
   pieceSize         PieceSize         Int        5120
   callback          Callback          Callback   NULL
   useStringInPlace  UseStringInPlace  Boolean    False
   length            Length            Int        -1 */

#ifndef XtRMultiType
#define XtRMultiType "MultiType"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  KivMultiFile = 0,  /* "string" names a file */
  KivMultiString = 1 /* "string" is the text */
} KivMultiType;

typedef struct _MultiSrcClassRec *MultiSrcObjectClass;
typedef struct _MultiSrcRec *MultiSrcObject;

extern WidgetClass multiSrcObjectClass;

void _KivMultiSourceFreeString(Widget w);
Boolean _KivMultiSave(Widget w);
Boolean _KivMultiSaveAsFile(Widget w, _Xconst char *name);

#ifdef __cplusplus
}
#endif

#endif /* KIV_MULTISRC_H */
