// A second program on the test's X display, for what needs another client: it reads the clipboard,
// drags files onto the test's window, or takes a drop from it. It reports on standard output, one
// line per event, and ends itself with _exit so that the leak checker does not look at GTK.
//   gtk_test_peer clipboard                 prints "text <clipboard text>"
//   gtk_test_peer source X Y FILE...        a 100x100 window at X,Y that drags the files
//   gtk_test_peer target X Y                a 100x100 window at X,Y that takes dropped files; prints
//                                           "over" once when a drag first moves over it
//   gtk_test_peer target X Y DIR            the same, copying each dropped file into DIR before it
//                                           ends the drop (as a file manager does)
//   gtk_test_peer late-target X Y DIR       the same, but the drop ends first and the files are
//                                           copied 300 ms later (as a file manager's copy job does)
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_uris;
std::string g_copyFolder;
bool g_copyLate = false;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void Finish() {
    // What GTK queued for the X server (the end of a drop) must reach it before the program goes.
    gdk_display_sync(gdk_display_get_default());
    std::fflush(stdout);
    _exit(0);
}

GtkWidget* NewWindow(int x, int y) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
    gtk_window_move(GTK_WINDOW(window), x, y);
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                         Say("ready");
                         return FALSE;
                     }),
                     nullptr);
    return window;
}

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    std::vector<gchar*> uris;
    for (auto& uri : g_uris) {
        uris.push_back(uri.data());
    }
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
    Say("data-get");
}

int RunSource(int x, int y, char** files, int count) {
    for (int i = 0; i < count; ++i) {
        gchar* uri = g_filename_to_uri(files[i], nullptr, nullptr);
        g_uris.emplace_back(uri);
        g_free(uri);
    }
    GtkWidget* window = NewWindow(x, y);
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    gtk_drag_source_set(window, GDK_BUTTON1_MASK, nullptr, 0,
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_source_set_target_list(window, targets);
    g_signal_connect(window, "drag-data-get", G_CALLBACK(OnDataGet), nullptr);
    g_signal_connect(window, "drag-begin",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { Say("begin"); }), nullptr);
    g_signal_connect(window, "drag-data-delete",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { Say("delete"); }), nullptr);
    g_signal_connect(window, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) {
                         Say("end");
                         Finish();
                     }),
                     nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

// Copies each dropped file into the copy folder, saying "copied <name>" for each.
void CopyDropped(const std::vector<std::string>& uris) {
    for (const std::string& uri : uris) {
        GFile* from = g_file_new_for_uri(uri.c_str());
        gchar* name = g_file_get_basename(from);
        GFile* to = g_file_new_for_path((g_copyFolder + "/" + name).c_str());
        if (g_file_copy(from, to, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, nullptr)) {
            Say(std::string("copied ") + name);
        }
        g_object_unref(to);
        g_free(name);
        g_object_unref(from);
    }
}

void OnDropData(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
                gpointer) {
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        Say(std::string("uri ") + *uri);
        g_uris.emplace_back(*uri);
    }
    g_strfreev(uris);
    if (!g_copyFolder.empty() && !g_copyLate) {
        CopyDropped(g_uris);
    }
    gtk_drag_finish(context, TRUE, FALSE, time);
    Say("dropped");
    if (!g_copyFolder.empty() && g_copyLate) {
        g_timeout_add(
            300,
            +[](gpointer) -> gboolean {
                CopyDropped(g_uris);
                Finish();
            },
            nullptr);
        return;
    }
    Finish();
}

int RunTarget(int x, int y) {
    GtkWidget* window = NewWindow(x, y);
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_set_target_list(window, targets);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(OnDropData), nullptr);
    g_signal_connect(window, "drag-motion",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer) -> gboolean {
                         static bool said = false;
                         if (!said) {
                             said = true;
                             Say("over");
                         }
                         return FALSE;
                     }),
                     nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

int ReadClipboard() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    Say(std::string("text ") + (text != nullptr ? text : ""));
    Finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv) || argc < 2) {
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "clipboard") {
        return ReadClipboard();
    }
    if (mode == "source" && argc >= 5) {
        return RunSource(std::atoi(argv[2]), std::atoi(argv[3]), argv + 4, argc - 4);
    }
    if ((mode == "target" && (argc == 4 || argc == 5)) || (mode == "late-target" && argc == 5)) {
        g_copyFolder = argc == 5 ? argv[4] : "";
        g_copyLate = mode == "late-target";
        return RunTarget(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    return 2;
}
