// The desktop services of the GTK backend: the clipboard as another program sees it, the file-open
// dialog and the folder chooser, file-type pictures from the icon theme, embedded web pages, and
// the choice of backend.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "GtkTestSupport.h"
#include "tests/support/TempFolder.h"
#include "uilib/backend/BackendFactory.h"
#include "uilib/core/UiString.h"

using namespace UiLib;
using gtk_test::ChildProgram;
using gtk_test::TestWindow;

namespace {

class GtkServicesTest : public gtk_test::GtkTest {
protected:
    testsupport::TempFolder temp_;
};

// The link mixes ASCII with CJK text, so both kinds of text must survive the trip to UTF-8 for the
// peer process and back to wide text here.
TEST_F(GtkServicesTest, ClipboardTextReachesAnotherProgram) {
    const std::wstring link = L"https://share.example/s/Ab3 提取码: x7k";
    GetUiBackend().SetClipboardText(link);
    ChildProgram peer({GTK_TEST_PEER, "clipboard"});
    ASSERT_TRUE(peer.WaitForExit());  // this loop answers the peer's request meanwhile
    // The peer is expected to report what it pasted as a line of "text " followed by the UTF-8 of
    // the text, so any conversion loss between the programs fails this check.
    EXPECT_TRUE(peer.HasLine("text " + WideToUtf8(link)));
    EXPECT_EQ(GetUiBackend().GetClipboardText(), link);
}

// Answers the file chooser dialog once it is open: selects the paths, waits until the chooser holds
// them, and presses the button of the response. What the dialog showed is kept.
struct DialogAnswer {
    // The paths that must be selected before an accept is sent; the cancelling tests leave it
    // empty.
    std::vector<std::string> select;
    // With GTK_RESPONSE_ACCEPT, AnswerDialog first waits for the selection to match; any other
    // response is sent as soon as the dialog is seen.
    gint response = GTK_RESPONSE_ACCEPT;
    bool answered = false;
    bool selected = false;
    // Counts the reselection rounds. At the 20 ms timeouts the tests register, 1500 rounds bound
    // the wait to about 30 seconds, after which the dialog is accepted with whatever it holds.
    int polls = 0;
    bool multiple = false;
    std::string title;
    std::string folder;
    // Starts true, so a dialog that is never seen also fails the check that its owner was
    // disabled.
    bool ownerEnabled = true;
    HWND owner = 0;
};

// Scans every GTK toplevel and returns the last visible file chooser dialog, or null while none is
// shown yet. Only the list is freed, not the windows in it.
GtkFileChooser* OpenChooser() {
    GList* windows = gtk_window_list_toplevels();
    GtkFileChooser* chooser = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
            chooser = GTK_FILE_CHOOSER(item->data);
        }
    }
    g_list_free(windows);
    return chooser;
}

// Takes the paths by value and sorts them, so selections compare as sets, whatever order the
// chooser reports.
std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The chooser hands back newly allocated strings. They are copied, freed with g_free, and sorted
// for comparison with the wanted paths.
std::vector<std::string> SelectedFiles(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* chosen = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = chosen; item != nullptr; item = item->next) {
        paths.emplace_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(chosen, g_free);
    return Sorted(std::move(paths));
}

// GLib timeout callback. The dialog call blocks while its own loop dispatches this callback.
// G_SOURCE_CONTINUE polls again next interval until the chooser appears and holds the wanted
// selection.
gboolean AnswerDialog(gpointer user) {
    auto* answer = static_cast<DialogAnswer*>(user);
    GtkFileChooser* chooser = OpenChooser();
    if (chooser == nullptr) {
        return G_SOURCE_CONTINUE;
    }
    // Only the first sighting records the title, whether the owner is disabled while the dialog is
    // open, and whether multiple selection is on.
    if (!answer->selected) {
        answer->selected = true;
        answer->title = gtk_window_get_title(GTK_WINDOW(chooser));
        answer->ownerEnabled = IsWindowEnabled(answer->owner);
        answer->multiple = gtk_file_chooser_get_select_multiple(chooser);
    }
    // Example: select = {"pick/图片.png"}, but the chooser has picked "pick/a report.txt" by itself.
    // The sorted lists differ, so everything is unselected, the wanted path is selected, and the
    // check repeats next round.
    if (answer->response == GTK_RESPONSE_ACCEPT && SelectedFiles(chooser) != Sorted(answer->select) &&
        ++answer->polls < 1500) {
        // The chooser reads its folder in the background and may select its first row by itself;
        // the selection is made again until it holds exactly the wanted paths.
        gtk_file_chooser_unselect_all(chooser);
        for (const auto& path : answer->select) {
            gtk_file_chooser_select_filename(chooser, path.c_str());
        }
        return G_SOURCE_CONTINUE;
    }
    // The current folder is read while the chooser is still open, before the response; a null
    // folder is kept as an empty string.
    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
    answer->folder = folder != nullptr ? folder : "";
    g_free(folder);
    answer->answered = true;
    // The response ends the dialog, so the blocking call returns. G_SOURCE_REMOVE stops the
    // timeout, which must not touch the answer, a stack object, after the test returns.
    gtk_dialog_response(GTK_DIALOG(chooser), answer->response);
    return G_SOURCE_REMOVE;
}

TEST_F(GtkServicesTest, OpenDialogOffersSeveralSelectionAndReturnsTheChosenFile) {
    TestWindow owner;
    HWND hwnd = owner.Create(0, L"owner", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 500, 400});
    std::filesystem::create_directories(temp_ / "pick");
    temp_.WriteFile("pick/a report.txt", "1");
    std::string chosen = temp_.WriteFile("pick/图片.png", "2");
    DialogAnswer answer;
    answer.select = {chosen};
    answer.owner = hwnd;
    // Registered before the blocking call, because only the dialog's own loop can run it while the
    // dialog is open.
    g_timeout_add(20, AnswerDialog, &answer);
    // The final true is the flag that answer.multiple later confirms as multiple selection.
    OpenFileDialogSpec spec{hwnd, L"上传", temp_ / "pick", L"All Files", L"*.*", true};
    std::vector<std::string> files = GetUiBackend().ShowOpenFileDialog(spec);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(files, (std::vector<std::string>{chosen}));
    EXPECT_TRUE(answer.multiple);
    EXPECT_EQ(answer.title, "上传");
    EXPECT_EQ(answer.folder, temp_ / "pick");
    EXPECT_FALSE(answer.ownerEnabled) << "the owner takes input while the dialog is open";
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_EQ(GetFocus(), hwnd) << "the owner did not get the keyboard back";
    owner.DestroyWindow();
}

TEST_F(GtkServicesTest, CancelledDialogsReturnNothing) {
    DialogAnswer openAnswer;
    openAnswer.response = GTK_RESPONSE_CANCEL;
    g_timeout_add(20, AnswerDialog, &openAnswer);
    // No owner (0) and a cancel response: nothing is selected first, and the result must be empty.
    EXPECT_TRUE(GetUiBackend().ShowOpenFileDialog({0, L"上传", temp_.Path(), L"", L"", true}).empty());
    EXPECT_TRUE(openAnswer.answered);

    DialogAnswer folderAnswer;
    folderAnswer.response = GTK_RESPONSE_CANCEL;
    g_timeout_add(20, AnswerDialog, &folderAnswer);
    EXPECT_EQ(GetUiBackend().ShowFolderDialog({0, L"请选择保存位置", temp_.Path()}), "");
    EXPECT_TRUE(folderAnswer.answered);
}

TEST_F(GtkServicesTest, FolderChooserReturnsTheChosenFolder) {
    std::filesystem::create_directories(temp_ / "下载");
    DialogAnswer answer;
    // For the folder chooser, the wanted selection is the folder itself.
    answer.select = {temp_ / "下载"};
    g_timeout_add(20, AnswerDialog, &answer);
    std::string folder = GetUiBackend().ShowFolderDialog({0, L"请选择保存位置", temp_.Path()});
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(folder, temp_ / "下载");
}

// Two different .txt names must give the same pixels, since the picture depends on the type. A
// folder must differ, and an unknown extension still gets a picture of the asked size.
TEST_F(GtkServicesTest, FileTypePicturesComeFromTheIconTheme) {
    struct Picture {
        std::string name;
        bool folder;
    };
    auto load = [](const Picture& picture) {
        return UiLib::SurfacePtr(GetUiBackend().LoadFileTypeIcon(picture.name, picture.folder, 48));
    };
    auto text = load({"notes.txt", false});
    auto otherText = load({"readme.txt", false});
    auto folder = load({"Photos", true});
    auto unknown = load({"data.zzqq", false});
    for (cairo_surface_t* surface : {text.get(), otherText.get(), folder.get(), unknown.get()}) {
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(surface), 48);
        EXPECT_EQ(cairo_image_surface_get_height(surface), 48);
    }
    // Compares stride times 48 bytes, the whole image; this is sound only because both sizes were
    // checked to be 48 by 48 above.
    auto same = [](cairo_surface_t* a, cairo_surface_t* b) {
        return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                           static_cast<size_t>(cairo_image_surface_get_stride(a)) * 48) == 0;
    };
    EXPECT_TRUE(same(text.get(), otherText.get()));
    EXPECT_FALSE(same(text.get(), folder.get()));
}

TEST_F(GtkServicesTest, WebPagesLoadInsideTheWindow) {
    TestWindow window;
    HWND hwnd = window.Create(0, L"web", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 500, 400});
    std::string page = temp_.WriteFile("agreement.html", "<html><body><h1>Agreement</h1></body></html>");
    std::vector<std::wstring> completed;
    auto view =
        GetUiBackend().CreateWebView(hwnd, [&](const std::wstring& url) { completed.push_back(url); });
    view->SetBounds({10, 40, 390, 290});
    view->SetVisible(true);
    // The page is loaded by its file URI, and the callback must report exactly that URI as
    // completed.
    gchar* uri = g_filename_to_uri(page.c_str(), nullptr, nullptr);
    view->Navigate(Utf8ToWide(uri));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed.front(), Utf8ToWide(uri));
    g_free(uri);
    // The view is released before the window it was created in is destroyed.
    view.reset();
    window.DestroyWindow();
}

// With a display present, the default choice is the GTK backend, and creating it also makes it the
// current backend.
TEST(BackendChoice, TheDesktopBackendWhenADisplayIsThere) {
    auto backend = CreateUiBackend();
    EXPECT_NE(dynamic_cast<CGtkBackend*>(backend.get()), nullptr);
    EXPECT_EQ(&GetUiBackend(), backend.get());
}

TEST(BackendChoice, TheHeadlessBackendWithoutADisplay) {
    // The environment change lasts only for this test. With no display, an explicit GTK request
    // yields null, and the default choice falls back to headless.
    testsupport::ScopedEnvironment env;
    env.Unset("DISPLAY");
    env.Unset("WAYLAND_DISPLAY");
    EXPECT_EQ(CreateUiBackend(UiBackendKind::Gtk), nullptr);
    auto backend = CreateUiBackend();
    EXPECT_NE(dynamic_cast<CHeadlessBackend*>(backend.get()), nullptr);
}

}  // namespace
