/* SPDX-License-Identifier: MIT */
/* AsciiSink: draws and measures single-byte text in one X font.  Tabs go to
   pixel tab stops, control characters show as a caret and a letter (or as a
   blank), "echo" False draws nothing (password fields) and the insertion
   cursor is a small caret drawn by exclusive-or.

   Resources (besides TextSink's):
   font                Font    FontStruct  XtDefaultFont
   echo                Output  Boolean     True
   displayNonprinting  Output  Boolean     True
   faceName, faceSize  (kiv/FaceName.h): with a face the text is taken in
                       the locale's encoding and drawn antialiased */
#ifndef KIV_ASCIISINK_H
#define KIV_ASCIISINK_H

#include <kiv/FaceName.h>
#include <kiv/TextSink.h>

#ifndef XtNecho
#define XtNecho "echo"
#endif
#ifndef XtNdisplayNonprinting
#define XtNdisplayNonprinting "displayNonprinting"
#endif
#ifndef XtCOutput
#define XtCOutput "Output"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _AsciiSinkClassRec *AsciiSinkObjectClass;
typedef struct _AsciiSinkRec *AsciiSinkObject;

extern WidgetClass asciiSinkObjectClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIISINK_H */
