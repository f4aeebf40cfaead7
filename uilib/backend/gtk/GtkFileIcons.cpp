/*
 * Loads the theme's icon for a file type as a Cairo image surface the caller owns. The type is
 * guessed from the file name alone, and folders use inode/directory. It is looked up in the
 * default icon theme at the requested size, and when that fails the lookup is retried with the
 * type's generic icon name. The loaded pixbuf is painted into an ARGB32 surface.
 */
#include "uilib/backend/gtk/GtkFileIcons.h"

#include <gtk/gtk.h>

namespace UiLib {

namespace {

GdkPixbuf* LoadFromTheme(GIcon* icon, int size) {
    GtkIconInfo* info =
        gtk_icon_theme_lookup_by_gicon(gtk_icon_theme_get_default(), icon, size, GTK_ICON_LOOKUP_FORCE_SIZE);
    if (info == nullptr) {
        return nullptr;
    }
    GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
    g_object_unref(info);
    return pixbuf;
}

// Draws the picture into a plain image surface, which the toolkit's images are.
cairo_surface_t* ImageOf(GdkPixbuf* pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

cairo_surface_t* LoadThemeFileIcon(const std::string& fileName, bool isFolder, int size) {
    // A size of zero or less returns null before any lookup.
    if (size <= 0) {
        return nullptr;
    }
    gchar* type =
        isFolder ? g_strdup("inode/directory") : g_content_type_guess(fileName.c_str(), nullptr, 0, nullptr);
    GIcon* icon = g_content_type_get_icon(type);
    GdkPixbuf* pixbuf = LoadFromTheme(icon, size);
    g_object_unref(icon);
    if (pixbuf == nullptr) {
        // A type without its own picture shows the picture of its family (text, image, ...).
        gchar* name = g_content_type_get_generic_icon_name(type);
        // The themed icon also tries shorter, dash-trimmed forms of the name, and falls back to
        // text-x-generic when the type has no generic icon name.
        GIcon* generic = g_themed_icon_new_with_default_fallbacks(name != nullptr ? name : "text-x-generic");
        g_free(name);
        pixbuf = LoadFromTheme(generic, size);
        g_object_unref(generic);
    }
    g_free(type);
    if (pixbuf == nullptr) {
        return nullptr;
    }
    cairo_surface_t* surface = ImageOf(pixbuf);
    g_object_unref(pixbuf);
    return surface;
}

}  // namespace UiLib
