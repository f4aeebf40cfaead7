#include "uilib/backend/gtk/GtkFileDialogs.h"

#include <functional>
#include <utility>

#include "uilib/backend/gtk/GtkNestedLoop.h"
#include "uilib/core/ModalOwner.h"
#include "uilib/core/UiString.h"

namespace UiLib {

namespace {

// Reads what the user chose from the chooser.
using ReadAnswer = std::function<void(GtkFileChooser*)>;

struct DialogRun {
    gint response = GTK_RESPONSE_NONE;
    bool answered = false;
    ReadAnswer readAnswer;
};

// The choice is read at the answer itself: later the chooser may still change its selection (a folder
// it reads in the background selects its first row) before the loop has returned.
void OnResponse(GtkDialog* dialog, gint response, gpointer user) {
    auto* run = static_cast<DialogRun*>(user);
    if (!run->answered) {
        run->response = response;
        run->answered = true;
        if (response == GTK_RESPONSE_ACCEPT) {
            run->readAnswer(GTK_FILE_CHOOSER(dialog));
        }
    }
    WakeNestedLoop();
}

GtkWidget* NewChooser(GtkWindow* owner, const std::wstring& title, GtkFileChooserAction action,
                      const char* acceptLabel, const std::string& initialFolder) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(WideToUtf8(title).c_str(), owner, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                    acceptLabel, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Esc and the desktop's close request answer the dialog (GTK_RESPONSE_DELETE_EVENT) and then
    // would destroy it; it stays until its caller has read it and destroys it.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!initialFolder.empty()) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), initialFolder.c_str());
    }
    return dialog;
}

// Shows the dialog and runs the toolkit's loop until it is answered; the owner window takes no input
// meanwhile, as under a modal window, and is activated again once the dialog is gone. readAnswer reads
// the choice when the user accepted.
void RunChooser(GtkWidget* dialog, HWND owner, ReadAnswer readAnswer) {
    CModalOwner modalOwner(owner);
    DialogRun run;
    run.readAnswer = std::move(readAnswer);
    gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &run);
    gtk_window_present(GTK_WINDOW(dialog));
    RunNestedLoop([&] { return run.answered; });
    g_signal_handler_disconnect(dialog, handler);
    // Hidden first: while the dialog is shown, the desktop would keep the keyboard with it.
    gtk_widget_hide(dialog);
    modalOwner.Restore(run.answered);
}

}  // namespace

std::vector<std::string> FilterPatterns(const std::wstring& patterns) {
    std::vector<std::string> result;
    std::string all = WideToUtf8(patterns);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        std::string pattern = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t first = pattern.find_first_not_of(' ');
        size_t last = pattern.find_last_not_of(' ');
        pattern = first == std::string::npos ? std::string() : pattern.substr(first, last - first + 1);
        if (!pattern.empty()) {
            result.push_back(pattern == "*.*" ? "*" : pattern);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

std::vector<std::string> RunOpenFileDialog(GtkWindow* owner, const OpenFileDialogSpec& spec) {
    GtkWidget* dialog =
        NewChooser(owner, spec.title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", spec.initialFolder);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, spec.multiSelect);
    std::vector<std::string> patterns = FilterPatterns(spec.filterPattern);
    if (!patterns.empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, WideToUtf8(spec.filterName).c_str());
        for (const std::string& pattern : patterns) {
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    std::vector<std::string> files;
    RunChooser(dialog, spec.owner, [&files](GtkFileChooser* answered) {
        GSList* names = gtk_file_chooser_get_filenames(answered);
        for (GSList* item = names; item != nullptr; item = item->next) {
            files.emplace_back(static_cast<const char*>(item->data));
        }
        g_slist_free_full(names, g_free);
    });
    gtk_widget_destroy(dialog);
    return files;
}

std::string RunFolderDialog(GtkWindow* owner, const FolderDialogSpec& spec) {
    GtkWidget* dialog =
        NewChooser(owner, spec.title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", spec.initialFolder);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), TRUE);
    std::string folder;
    RunChooser(dialog, spec.owner, [&folder](GtkFileChooser* answered) {
        if (gchar* name = gtk_file_chooser_get_filename(answered)) {
            folder = name;
            g_free(name);
        }
    });
    gtk_widget_destroy(dialog);
    return folder;
}

}  // namespace UiLib
