#pragma once
// A picture as the renderer draws it: a shared, premultiplied ARGB32 Cairo surface. Loaded from
// files or memory with gdk-pixbuf (PNG, JPEG, GIF first frame, BMP, ...); broken, cut or oversized
// data gives a null image (platform/ImageDecoder.h).
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace UiLib {

class UiImage {
public:
    UiImage() = default;
    static UiImage FromSurface(cairo_surface_t* owned);  // takes the reference
    static UiImage LoadFile(const std::string& path);    // null image when unreadable
    static UiImage LoadMemory(const void* data, std::size_t size);
    static UiImage FromPixbuf(const void* gdkPixbuf);  // a GdkPixbuf*; copied
    static UiImage Create(int width, int height);      // transparent
    // Premultiplied ARGB pixels, rows top-down with width * 4 bytes each (copied).
    static UiImage FromArgbPixels(int width, int height, const std::uint32_t* pixels);

    bool IsNull() const { return !surface_; }
    int Width() const;
    int Height() const;
    cairo_surface_t* Surface() const { return surface_.get(); }
    std::uint32_t PixelAt(int x, int y) const;  // premultiplied ARGB; 0 outside
    bool SavePng(const std::string& path) const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace UiLib
