// The program icon for the tray in the icon theme's sizes, made by the icon generator at
// build time.
#pragma once

struct IconPixmap {
    int size;                     // width and height
    const unsigned char* pixels;  // size * size ARGB32 words, network byte order, straight alpha
};

extern const IconPixmap iconPixmaps[];  // smallest first
extern const int iconPixmapCount;
