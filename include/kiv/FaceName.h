/* SPDX-License-Identifier: MIT */
/* The resources of antialiased text, on every class that draws text (Label
   and its subclasses, SmeBSB, List, AsciiSink and MultiSink; the Text widget
   hands them to its sink):
   faceName  FaceName  String  NULL: an Xft (fontconfig) pattern such as
                               "DejaVu Sans-11" or "Monospace:size=10"; when
                               set the text is drawn antialiased in that face
                               instead of the core font or font set
   faceSize  FaceSize  Int     0: a size in points that replaces the
                               pattern's; 0 keeps the pattern's
   Point sizes follow the "Xft.dpi" resource when it is set, else the
   screen's resolution. */
#ifndef KIV_FACENAME_H
#define KIV_FACENAME_H

#ifndef XtNfaceName
#define XtNfaceName "faceName"
#endif
#ifndef XtCFaceName
#define XtCFaceName "FaceName"
#endif
#ifndef XtNfaceSize
#define XtNfaceSize "faceSize"
#endif
#ifndef XtCFaceSize
#define XtCFaceSize "FaceSize"
#endif

#endif /* KIV_FACENAME_H */
