/* SPDX-License-Identifier: MIT */
#include "XErrors.h"

#include <stdio.h>

/* Turns X protocol errors into lines on standard error and returns to Xlib; the program name is
   kept as a pointer, so the string must outlive the handler. */
static const char *reporting_program = "";

/* Runs inside Xlib: it only looks up texts, and makes no request. */
static int ReportError(Display *dpy, XErrorEvent *error) {
  char what[256], request[256], number[16];
  XGetErrorText(dpy, error->error_code, what, sizeof what);
  snprintf(number, sizeof number, "%u", error->request_code);
  XGetErrorDatabaseText(dpy, "XRequest", number, "", request, sizeof request);
  /* The empty default marks a request code the database lacks; the numbers then stand in, as
     "request 130.3". */
  if (!request[0])
    snprintf(request, sizeof request, "request %u.%u", error->request_code, error->minor_code);
  fprintf(stderr, "%s: X error: %s from %s (resource 0x%lx, serial %lu); carrying on\n",
          reporting_program, what, request, error->resourceid, error->serial);
  return 0;
}

void ReportXErrors(const char *program) {
  reporting_program = program;
  XSetErrorHandler(ReportError);
}
