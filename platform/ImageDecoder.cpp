#include "platform/ImageDecoder.h"

namespace {

struct DecodeState {
    bool tooLarge = false;
    int decodedBottom = 0;  // rows above this one were decoded
};

bool IsShowable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    if (!IsShowable(width, height)) {
        static_cast<DecodeState*>(data)->tooLarge = true;
        // A size of zero makes the decoders give up before they allocate the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void OnAreaUpdated(GdkPixbufLoader* /*loader*/, gint /*x*/, gint y, gint /*width*/, gint height,
                   gpointer data) {
    auto* state = static_cast<DecodeState*>(data);
    if (y + height > state->decodedBottom) {
        state->decodedBottom = y + height;
    }
}

}  // namespace

GdkPixbufLoader* DecodeImageData(const void* data, std::size_t size, ImageKind kind) {
    if (data == nullptr || size == 0) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    DecodeState state;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &state);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &state);
    // A failed write closes the loader itself; only a successful one is closed here.
    bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr);
    g_signal_handlers_disconnect_by_data(loader, &state);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    ok = pixbuf != nullptr && !state.tooLarge &&
         IsShowable(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)) &&
         (kind == ImageKind::Animation || state.decodedBottom >= gdk_pixbuf_get_height(pixbuf));
    if (!ok) {
        g_object_unref(loader);
        return nullptr;
    }
    return loader;
}
