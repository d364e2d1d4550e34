/* SPDX-License-Identifier: MIT */
/* The registry of every class a program linked with Kiv can create, in the
   form Xmu's widget-node functions walk (resource browsers, editors). */
#ifndef KIV_REGISTRY_H
#define KIV_REGISTRY_H

#include <X11/Intrinsic.h>
#include <X11/Xmu/WidgetNode.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Only the label and the class-pointer address of each node are filled in;
   XmuWnInitializeNodes completes the rest. */
extern XmuWidgetNode KivWidgetArray[];
extern int KivWidgetCount;

#ifdef __cplusplus
}
#endif

#endif /* KIV_REGISTRY_H */
