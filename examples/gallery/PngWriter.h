// SPDX-License-Identifier: MIT
// Writes an X image of a TrueColor visual as an 8-bit RGB PNG file (libpng).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

bool WritePng(XImage* image, const std::string& path);
