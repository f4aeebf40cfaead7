/*
 * Drags local files out of a widget. Paths become file URIs, and three drag signals are connected
 * to one FileDrag record on this stack frame. A nested loop then runs until drag-end marks the
 * record ended. drag-data-get hands the URIs to the receiver, drag-failed marks the drag failed,
 * and drag-end turns the selected GDK action into a drop effect and wakes the loop. All handlers
 * are disconnected before returning, since the record dies with the call.
 */
#include "uilib/backend/gtk/GtkDragSource.h"

#include <string>
#include <vector>

#include "uilib/backend/gtk/GtkKeyMap.h"
#include "uilib/backend/gtk/GtkNestedLoop.h"

namespace UiLib {

namespace {

struct FileDrag {
    std::vector<std::string> uris;
    bool ended = false;
    bool failed = false;
    UINT effect = DROPEFFECT_NONE;
};

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user) {
    auto* drag = static_cast<FileDrag*>(user);
    // gtk_selection_data_set_uris takes a null-terminated array of C strings; these point into
    // drag->uris, which lives until RunFileDrag returns.
    std::vector<gchar*> uris;
    for (auto& uri : drag->uris) {
        uris.push_back(uri.data());
    }
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
}

gboolean OnFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer user) {
    static_cast<FileDrag*>(user)->failed = true;
    return TRUE;  // no animation back to the start: the drag ends at once
}

void OnEnd(GtkWidget*, GdkDragContext* context, gpointer user) {
    auto* drag = static_cast<FileDrag*>(user);
    drag->ended = true;
    drag->effect =
        drag->failed ? DROPEFFECT_NONE : EffectsFromActions(gdk_drag_context_get_selected_action(context));
    WakeNestedLoop();
}

// The image with its hot spot as the device offset, which is how GTK places a drag icon.
cairo_surface_t* DragIcon(const UiDragSource& source) {
    // Only an image surface is copied; with no image, or another kind of surface, the icon is left
    // to GTK's default.
    if (source.image == nullptr || cairo_surface_get_type(source.image) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    int width = cairo_image_surface_get_width(source.image);
    int height = cairo_image_surface_get_height(source.image);
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(icon);
    cairo_set_source_surface(cr, source.image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // A hot spot of (4, 6) gives the offset (-4, -6), so the pointer sits on pixel (4, 6) of the
    // image.
    cairo_surface_set_device_offset(icon, -source.hotSpot.x, -source.hotSpot.y);
    return icon;
}

}  // namespace

UINT RunFileDrag(GtkWidget* widget, const UiDragSource& source) {
    FileDrag drag;
    for (const std::string& path : source.paths) {
        // Paths that cannot be turned into file URIs, such as relative ones, are skipped.
        if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
            drag.uris.emplace_back(uri);
            g_free(uri);
        }
    }
    // With no URI left, or a widget that has no GDK window yet, no drag is started.
    if (drag.uris.empty() || !gtk_widget_get_realized(widget)) {
        return DROPEFFECT_NONE;
    }
    g_object_ref(widget);  // the window may close during the drag
    gulong handlers[] = {
        g_signal_connect(widget, "drag-data-get", G_CALLBACK(OnDataGet), &drag),
        g_signal_connect(widget, "drag-failed", G_CALLBACK(OnFailed), &drag),
        g_signal_connect(widget, "drag-end", G_CALLBACK(OnEnd), &drag),
    };
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    // The event being handled (the press or motion) tells GTK where the drag starts; the
    // coordinates -1, -1 mean it takes the position from that event.
    GdkEvent* event = gtk_get_current_event();
    GdkDragContext* context = gtk_drag_begin_with_coordinates(
        widget, targets, ActionsFromEffects(source.allowedEffects), GDK_BUTTON_PRIMARY, event, -1, -1);
    if (event != nullptr) {
        gdk_event_free(event);
    }
    gtk_target_list_unref(targets);
    if (context != nullptr) {
        if (cairo_surface_t* icon = DragIcon(source)) {
            gtk_drag_set_icon_surface(context, icon);
            cairo_surface_destroy(icon);
        }
        if (!RunNestedLoop([&] { return drag.ended; })) {
            gtk_drag_cancel(context);  // the program is quitting
        }
    }
    for (gulong handler : handlers) {
        g_signal_handler_disconnect(widget, handler);
    }
    g_object_unref(widget);
    // A drag cancelled because the loop quit never saw drag-end, so it reports no effect.
    return drag.ended ? drag.effect : DROPEFFECT_NONE;
}

}  // namespace UiLib
