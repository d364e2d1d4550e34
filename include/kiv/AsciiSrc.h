/* SPDX-License-Identifier: MIT */
/* AsciiSrc: the single-byte text source.  The text lives in a list of
   fixed-capacity pieces and comes from a string or a file; it can be saved
   back to its file, to another file or into a string.  With
   "useStringInPlace" the application's own buffer is edited, up to the
   capacity given by "length".  Zero bytes are ordinary characters.

   In place: the buffer holds at most "length" characters and the source
   keeps a terminating NUL after the last one, so the buffer must have room
   for "length" + 1 bytes.  A "length" left at -1 or below the string's
   length is raised to that length (the string's own bytes and its NUL), at
   creation and by XtSetValues alike: the text is never cut.  A new "string"
   set without "length" in the same XtSetValues call gets its own length as
   its capacity.

   Files: only a regular file of less than 2 GiB is read.  A named file that
   is there but cannot be loaded (a directory, a FIFO, a device, a file too
   large or unreadable) gives an empty text with the "openError" warning; the
   source then refuses every edit and KivAsciiSave returns False, so the file
   is never overwritten.  A file that can be read but not written (read-only
   file system) shows its text; saving it fails.  A missing file starts
   empty and is created by the first save.  An edit-mode source without a
   file name works on a private file it creates in $TMPDIR (else /tmp); that
   file is removed when the source is destroyed or takes other text, even
   after a save: KivAsciiSaveAsFile keeps the text elsewhere.

   Reading "string" (XtGetValues, also through the Text widget) of a string
   source saves the text into the source's own string and answers with it.
   The answer belongs to the source and lives until the text changes,
   "string" is set anew, KivAsciiSourceFreeString is called or the source is
   destroyed; until then every read, and KivAsciiSave, keeps that same
   string.  In place the answer is the application's buffer; a file source
   answers with its file name. */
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
/* String type: stores the text into "string" (a new one, unless "string"
   holds the text already).  File type: writes the text to its file when it
   changed; a write that fails leaves the file as it was.  False when the write
   failed, and for a file that could not be loaded. */
Boolean KivAsciiSave(Widget w);
/* Writes the text to the named file, as KivAsciiSave writes its own; False
   when the write failed. */
Boolean KivAsciiSaveAsFile(Widget w, _Xconst char *name);
/* True when the text changed since creation or the last save. */
Boolean KivAsciiSourceChanged(Widget w);

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIISRC_H */
