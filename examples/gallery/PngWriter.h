// Writes an X image as a PNG file (stored deflate blocks: no compression
// library needed, the files are only screenshots).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

bool WritePng(XImage* image, const std::string& path);
