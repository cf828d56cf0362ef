// The program icon for the tray, made by the icon generator at build time.
#pragma once

inline constexpr int iconPixmapCount = 4;

struct IconPixmap {
    int size;                     // width and height
    const unsigned char* pixels;  // size * size ARGB32 words, network byte order, straight alpha
};

extern const IconPixmap iconPixmaps[iconPixmapCount];
