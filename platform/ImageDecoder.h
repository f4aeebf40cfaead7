#pragma once
// Decodes pictures from bytes that may come from anywhere (avatars and thumbnails from the network,
// skin files), for the toolkit and for the programs' own image type, with gdk-pixbuf, and refuses what no
// window shows: a picture wider or taller than kMaxImageSide or with more than kMaxImagePixels pixels is
// refused as soon as its header is read, before memory is taken for its pixels; a still picture whose data
// ends before its last row is refused too (gdk-pixbuf would hand out the rows it never decoded).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>

constexpr int kMaxImageSide = 8192;
constexpr std::int64_t kMaxImagePixels = 16 * 1024 * 1024;

enum class ImageKind { Still, Animation };

// The loader after the whole data was given and it was closed without error; nullptr when the data
// is not a picture, is cut short (ImageKind::Still) or is too large. The caller unrefs the loader.
GdkPixbufLoader* DecodeImageData(const void* data, std::size_t size, ImageKind kind);
