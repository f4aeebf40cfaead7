/*
 * Converts between the shared Image and the toolkit's UiImage through cairo image surfaces. One
 * direction copies the pixels row by row. The other wraps the Image's own buffer and ties the
 * Image's lifetime to the surface through cairo user data. LoadImageFile reads a whole file and
 * decodes it from memory.
 */
#include "client/ui/thumbs/PictureForms.h"

#include <cstring>

#include "platform/FileUtil.h"

namespace {

using ImageHolder = std::shared_ptr<const Image>;

// Only its address matters: it names the slot in which each wrapping surface holds its image.
cairo_user_data_key_t g_imageKey;

void ReleaseImage(void* holder) {
    delete static_cast<ImageHolder*>(holder);
}

}  // namespace

std::shared_ptr<const Image> ImageFromUiImage(const UiLib::UiImage& picture) {
    if (picture.IsNull() || picture.Width() <= 0 || picture.Height() <= 0) {
        return nullptr;
    }
    cairo_surface_t* surface = picture.Surface();
    // Flushing finishes any pending drawing on the surface before its memory is read directly.
    cairo_surface_flush(surface);
    auto image = std::make_shared<Image>(picture.Width(), picture.Height());
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t rowBytes = static_cast<std::size_t>(image->Width()) * sizeof(std::uint32_t);
    // The surface's stride may exceed width * 4, so each row is copied on its own, from byte y *
    // stride of the surface into pixel y * width of the image.
    for (int y = 0; y < image->Height(); ++y) {
        std::memcpy(image->Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image->Width()),
                    data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), rowBytes);
    }
    return image;
}

UiLib::UiImage UiImageOf(const std::shared_ptr<const Image>& image) {
    if (!image || image->Width() <= 0 || image->Height() <= 0) {
        return {};
    }
    // An ARGB32 surface with a stride of width * 4 is the image's own layout.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image->Data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, image->Width(), image->Height(), image->Width() * 4);
    auto holder = std::make_unique<ImageHolder>(image);
    // On success cairo calls ReleaseImage when the surface is destroyed, which deletes the holder
    // and drops its reference to the image.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_set_user_data(surface, &g_imageKey, holder.get(), &ReleaseImage) ==
            CAIRO_STATUS_SUCCESS) {
        holder.release();  // the surface frees it with itself
        return UiLib::UiImage::FromSurface(surface);
    }
    // On failure the surface is destroyed here, and the unique_ptr, still owning the holder, frees
    // it.
    cairo_surface_destroy(surface);
    return {};
}

std::shared_ptr<const Image> LoadImageFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        return nullptr;
    }
    return LoadImageFromMemory(bytes.size(), bytes.data());
}
