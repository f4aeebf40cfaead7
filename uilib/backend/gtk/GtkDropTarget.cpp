// Drops of local files onto a GTK window (text/uri-list), reported to the window's IUiDropTarget with
// the point, the keys held and the effects the source allows. The source is always told that nothing
// was done with its data, so it never deletes what it dragged (the window copies or uploads, never moves).
#include <vector>

#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/backend/gtk/GtkKeyMap.h"
#include "uilib/backend/gtk/GtkNativeWindow.h"
#include "uilib/core/Win32Defs.h"

namespace UiLib {

namespace {

GtkTargetList* FileTargets() {
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    return targets;
}

std::vector<std::string> LocalPaths(GtkSelectionData* data) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        // Only files of this machine are dropped; other places (remote shares, web addresses) are skipped.
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

}  // namespace

void CGtkNativeWindow::SetDropTarget(IUiDropTarget* target) {
    if (target != nullptr && dropTarget_ == nullptr) {
        GtkTargetList* targets = FileTargets();
        gtk_drag_dest_set(canvas_, static_cast<GtkDestDefaults>(0), nullptr, 0,
                          static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
        gtk_drag_dest_set_target_list(canvas_, targets);
        gtk_target_list_unref(targets);
    } else if (target == nullptr && dropTarget_ != nullptr) {
        gtk_drag_dest_unset(canvas_);
        CancelDeferredDragLeave();
        dragInside_ = false;
        awaitingDropData_ = false;
    }
    dropTarget_ = target;
}

UiDragInfo CGtkNativeWindow::MakeDragInfo(GdkDragContext* context, int x, int y, bool buttonDown) const {
    UiDragInfo info;
    info.client = {x, y};
    GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(canvas_));
    info.keyState =
        KeyStateFromModifiers(static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(keymap))) |
        (buttonDown ? MK_LBUTTON : 0);
    info.allowedEffects = EffectsFromActions(gdk_drag_context_get_actions(context));
    info.offersFiles = gtk_drag_dest_find_target(canvas_, context, nullptr) != GDK_NONE;
    return info;
}

gboolean CGtkNativeWindow::OnDragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                        gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    if (window->dropTarget_ == nullptr) {
        return FALSE;
    }
    // GTK reports a leave before every drop; a leave followed by motion was only that.
    window->CancelDeferredDragLeave();
    UiDragInfo info = window->MakeDragInfo(context, x, y, true);
    HWND hwnd = window->hwnd_;
    CGtkBackend& backend = window->backend_;
    bool entering = !window->dragInside_;
    window->dragInside_ = true;
    UINT effect = entering ? window->dropTarget_->OnDragEnter(info) : window->dropTarget_->OnDragOver(info);
    if (backend.FindNativeWindow(hwnd) != window) {
        return TRUE;
    }
    // One effect is shown: the first the target named, in the order copy, move, link.
    GdkDragAction actions = ActionsFromEffects(effect & info.allowedEffects);
    GdkDragAction shown = (actions & GDK_ACTION_COPY)   ? GDK_ACTION_COPY
                          : (actions & GDK_ACTION_MOVE) ? GDK_ACTION_MOVE
                          : (actions & GDK_ACTION_LINK) ? GDK_ACTION_LINK
                                                        : static_cast<GdkDragAction>(0);
    gdk_drag_status(context, shown, time);
    return TRUE;
}

void CGtkNativeWindow::OnDragLeave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    if (window->dropTarget_ == nullptr || !window->dragInside_ || window->deferredLeave_ != 0) {
        return;
    }
    // A drop comes right after this leave; only when none does is it a real leave.
    window->deferredLeave_ = g_idle_add(OnDeferredDragLeave, window);
}

gboolean CGtkNativeWindow::OnDeferredDragLeave(gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    window->deferredLeave_ = 0;
    window->dragInside_ = false;
    if (window->dropTarget_ != nullptr) {
        window->dropTarget_->OnDragLeave();
    }
    return G_SOURCE_REMOVE;
}

void CGtkNativeWindow::CancelDeferredDragLeave() {
    if (deferredLeave_ != 0) {
        g_source_remove(deferredLeave_);
        deferredLeave_ = 0;
    }
}

gboolean CGtkNativeWindow::OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                      gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    if (window->dropTarget_ == nullptr) {
        return FALSE;
    }
    window->CancelDeferredDragLeave();
    window->dragInside_ = false;
    UiDragInfo info = window->MakeDragInfo(context, x, y, false);
    GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        window->dropTarget_->OnDrop(info, {});
        return TRUE;
    }
    window->dropInfo_ = info;
    window->awaitingDropData_ = true;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void CGtkNativeWindow::OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint,
                                          GtkSelectionData* data, guint, guint time, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    if (!window->awaitingDropData_) {
        return;
    }
    window->awaitingDropData_ = false;
    std::vector<std::string> paths = LocalPaths(data);
    // Finished before the target runs, so that the source is not held while the window works (it may
    // show message boxes); reported as not done, so the source keeps its files whatever happens.
    gtk_drag_finish(context, FALSE, FALSE, time);
    if (window->dropTarget_ != nullptr) {
        window->dropTarget_->OnDrop(window->dropInfo_, paths);
    }
}

}  // namespace UiLib
