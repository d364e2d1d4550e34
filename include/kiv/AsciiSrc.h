/* AsciiSrc: the single-byte text source.  The text lives in a list of
   fixed-capacity pieces and comes from a string or a file; it can be saved
   back to its file, to another file or into a string.  With
   "useStringInPlace" the application's own buffer is edited, up to the
   capacity given by "length".  Zero bytes are ordinary characters. */
#ifndef KIV_ASCIISRC_H
#define KIV_ASCIISRC_H

#include <kiv/TextSrc.h>

/* Resources (besides TextSrc's):
   string            String            String     NULL   (the text, or the file name)
   type              Type              AsciiType  string
   dataCompression   DataCompression   Boolean    True
   pieceSize         PieceSize         Int        5120   (at least 2)
   callback          Callback          Callback   NULL   (after every accepted replace)
   useStringInPlace  UseStringInPlace  Boolean    False  (fixed at creation)
   length            Length            Int        -1     (capacity in place) */
#ifndef XtNstring
#define XtNstring "string"
#endif
#ifndef XtNtype
#define XtNtype "type"
#endif
#ifndef XtCType
#define XtCType "Type"
#endif
#ifndef XtNdataCompression
#define XtNdataCompression "dataCompression"
#endif
#ifndef XtCDataCompression
#define XtCDataCompression "DataCompression"
#endif
#ifndef XtNpieceSize
#define XtNpieceSize "pieceSize"
#endif
#ifndef XtCPieceSize
#define XtCPieceSize "PieceSize"
#endif
#ifndef XtNcallback
#define XtNcallback "callback"
#endif
#ifndef XtNuseStringInPlace
#define XtNuseStringInPlace "useStringInPlace"
#endif
#ifndef XtCUseStringInPlace
#define XtCUseStringInPlace "UseStringInPlace"
#endif
#ifndef XtNlength
#define XtNlength "length"
#endif
#ifndef XtCLength
#define XtCLength "Length"
#endif
#ifndef XtRAsciiType
#define XtRAsciiType "AsciiType"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  KivAsciiFile = 0,  /* "string" names a file */
  KivAsciiString = 1 /* "string" is the text */
} KivAsciiType;

typedef struct _AsciiSrcClassRec *AsciiSrcObjectClass;
typedef struct _AsciiSrcRec *AsciiSrcObject;

extern WidgetClass asciiSrcObjectClass;

/* Frees the text string the source allocated (string type); the text stays. */
void KivAsciiSourceFreeString(Widget w);
/* String type: stores the text into a new "string".  File type: writes the
   text to its file when it changed.  False when the write failed. */
Boolean KivAsciiSave(Widget w);
/* Writes the text to the named file; False when the write failed. */
Boolean KivAsciiSaveAsFile(Widget w, _Xconst char *name);
/* True when the text changed since creation or the last save. */
Boolean KivAsciiSourceChanged(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIISRC_H */
