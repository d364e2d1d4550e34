/* SPDX-License-Identifier: MIT */
/* AsciiText: the Text widget applications normally create.  It makes its own
   source ("textSource", an AsciiSrc) and sink ("textSink", an AsciiSink) as
   children and gives them its creation arguments, so that "string", "type",
   "editType", "font" and the other source and sink resources are given on the
   AsciiText itself.  Class name "Text"; no resources of its own.  With
   "international" True the pair is a MultiSrc and a MultiSink; this header
   brings in theirs too. */
#ifndef KIV_ASCIITEXT_H
#define KIV_ASCIITEXT_H

#include <kiv/AsciiSink.h>
#include <kiv/AsciiSrc.h>
#include <kiv/MultiSink.h>
#include <kiv/MultiSrc.h>
#include <kiv/Text.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _AsciiTextClassRec *AsciiTextWidgetClass;
typedef struct _AsciiTextRec *AsciiTextWidget;

extern WidgetClass asciiTextWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_ASCIITEXT_H */
