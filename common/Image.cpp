/*
 * Decodes picture bytes through gdk-pixbuf and copies the loader's pixbuf into an Image, one
 * premultiplied ARGB word per pixel, row by row. The pixbuf belongs to the loader, so every pixel
 * is copied before the loader is released through ObjectDeleter.
 */
#include "common/Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/ImageDecoder.h"

namespace {

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// With colour 200 and alpha 128: product 25728, plus 25728 >> 8 = 100 gives 25828, and >> 8 gives
// 100. At alpha 255 a colour stays as it was.
std::uint32_t Premultiplied(const guchar* rgba, bool hasAlpha) {
    std::uint32_t alpha = hasAlpha ? rgba[3] : 255;
    auto scale = [alpha](guchar colour) {
        // Rounded colour * alpha / 255.
        std::uint32_t product = colour * alpha + 128;
        return (product + (product >> 8)) >> 8;
    };
    return alpha << 24 | scale(rgba[0]) << 16 | scale(rgba[1]) << 8 | scale(rgba[2]);
}

std::unique_ptr<Image> ImageFromPixbuf(GdkPixbuf* pixbuf) {
    // Premultiplied reads each pixel as 8-bit red, green, blue and alpha, so any other layout is
    // refused.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    auto image = std::make_unique<Image>(width, height);
    for (int y = 0; y < height; ++y) {
        // The stride can be larger than width * channels because of row padding. The ptrdiff_t
        // product keeps large pictures from overflowing int.
        const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            image->SetPixel(x, y, Premultiplied(row + x * channels, hasAlpha));
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<Image> LoadImageFromMemory(std::size_t length, const void* data) {
    if (data == nullptr || length == 0) {
        return nullptr;
    }
    // Avatars come from the network: pictures too large to show or cut short are refused.
    std::unique_ptr<GdkPixbufLoader, ObjectDeleter> loader(DecodeImageData(data, length, ImageKind::Still));
    if (!loader) {
        return nullptr;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    // A loader that produced no frame has no pixbuf.
    return pixbuf != nullptr ? ImageFromPixbuf(pixbuf) : nullptr;
}
