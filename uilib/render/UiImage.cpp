/*
 * Wraps Cairo image surfaces in a shared pointer, so copies of a UiImage share one surface, and
 * turns other pixel sources into premultiplied ARGB32 surfaces. Loading reads a file into memory,
 * decodes it to a GdkPixbuf through DecodeImageData, converts that pixbuf pixel by pixel and hands
 * the new surface to FromSurface, which keeps it only when Cairo reports no error. A failure at
 * any of these steps yields a default, null image.
 */
#include "uilib/render/UiImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/ImageDecoder.h"

namespace UiLib {

UiImage UiImage::FromSurface(cairo_surface_t* owned) {
    UiImage image;
    // A surface in an error state is destroyed here, so the caller's reference is consumed either
    // way and the image stays null.
    if (owned != nullptr && cairo_surface_status(owned) == CAIRO_STATUS_SUCCESS) {
        image.surface_.reset(owned, cairo_surface_destroy);
    } else if (owned != nullptr) {
        cairo_surface_destroy(owned);
    }
    return image;
}

UiImage UiImage::Create(int width, int height) {
    return FromSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

UiImage UiImage::FromArgbPixels(int width, int height, const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return {};
    }
    UiImage image = Create(width, height);
    if (image.IsNull()) {
        return image;
    }
    // The surface is flushed before its raw data is written and marked dirty afterwards, as Cairo
    // requires around direct pixel access.
    cairo_surface_flush(image.Surface());
    unsigned char* data = cairo_image_surface_get_data(image.Surface());
    int stride = cairo_image_surface_get_stride(image.Surface());
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because the surface stride may be wider than width * 4
        // bytes.
        std::memcpy(data + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    }
    cairo_surface_mark_dirty(image.Surface());
    return image;
}

UiImage UiImage::FromPixbuf(const void* gdkPixbuf) {
    auto* pixbuf = static_cast<GdkPixbuf*>(const_cast<void*>(gdkPixbuf));
    if (pixbuf == nullptr) {
        return {};
    }
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* in = source + static_cast<size_t>(y) * sourceStride;
        auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<size_t>(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            // A pixbuf without alpha counts as opaque. Each colour is scaled by alpha with
            // rounding: r = 200 and a = 128 give (25600 + 127) / 255 = 100.
            std::uint32_t a = channels == 4 ? in[3] : 255;
            std::uint32_t r = (in[0] * a + 127) / 255;
            std::uint32_t g = (in[1] * a + 127) / 255;
            std::uint32_t b = (in[2] * a + 127) / 255;
            // The pixel is stored as a native 32-bit word, which is Cairo's ARGB32 layout.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return FromSurface(surface);
}

UiImage UiImage::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadMemory(bytes.data(), bytes.size());
}

UiImage UiImage::LoadMemory(const void* data, std::size_t size) {
    GdkPixbufLoader* loader = DecodeImageData(data, size, ImageKind::Still);
    if (loader == nullptr) {
        return {};
    }
    UiImage image = FromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader));
    // The loader holds the pixbuf, so it is released only after FromPixbuf has copied the pixels
    // into a new surface.
    g_object_unref(loader);
    return image;
}

int UiImage::Width() const {
    return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}

int UiImage::Height() const {
    return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

std::uint32_t UiImage::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0;
    }
    // Pending drawing is flushed so that the read sees it; the pixel comes back premultiplied.
    cairo_surface_flush(surface_.get());
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

bool UiImage::SavePng(const std::string& path) const {
    return surface_ && cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace UiLib
