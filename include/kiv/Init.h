/* SPDX-License-Identifier: MIT */
/* One-time set-up of the Kiv widget set. */
#ifndef KIV_INIT_H
#define KIV_INIT_H

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Initializes the widget set; only the first call has an effect. Every class
   of the library calls it from its class initialization. */
void KivInitializeWidgetSet(void);

#ifdef __cplusplus
}
#endif

#endif /* KIV_INIT_H */
