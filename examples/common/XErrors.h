/* SPDX-License-Identifier: MIT */
/* What the examples share about the X connection. */
#ifndef KIV_EXAMPLES_XERRORS_H
#define KIV_EXAMPLES_XERRORS_H

#include <X11/Xlib.h>

/* Makes a protocol error (a request the server refused, often because of
   what another client on the display did) a line on standard error that
   starts with `program`, and the program carries on.  Xlib's own handler
   would end it. */
void ReportXErrors(const char *program);

#endif
