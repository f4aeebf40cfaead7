/*
 * Implements the toolkit's backend on GTK 3 for the one thread that built it. It maps toolkit
 * handles to their GTK windows, and keeps one tooltip per owner, cached cursors and the mouse and
 * key state that window events feed in. Drags, file dialogs and icons are handed to helper
 * functions. When the message loop is idle it calls WaitForWork, which hooks each wake signal into
 * GLib's main context and blocks for one context iteration, and OnIdle, which drains a bounded
 * number of pending GLib events. Construction installs the backend and destruction uninstalls it.
 */
#include "uilib/backend/gtk/GtkBackend.h"

#include <cstdio>
#include <cstdlib>

#include "uilib/backend/gtk/GtkDragSource.h"
#include "uilib/backend/gtk/GtkFileDialogs.h"
#include "uilib/backend/gtk/GtkFileIcons.h"
#include "uilib/backend/gtk/GtkKeyMap.h"
#include "uilib/backend/gtk/GtkNativeWindow.h"
#include "uilib/backend/gtk/GtkToolTip.h"
#include "uilib/backend/gtk/GtkWebView.h"
#include "uilib/core/UiString.h"
#include "uilib/core/WakeSignal.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

namespace {

// Maps each shape to one of the CSS cursor names that gdk_cursor_new_from_name accepts; Arrow, and
// any value the switch does not list, get "default".
const char* CursorName(UiCursor cursor) {
    switch (cursor) {
        case UiCursor::Hand:
            return "pointer";
        case UiCursor::IBeam:
            return "text";
        case UiCursor::Wait:
            return "wait";
        case UiCursor::SizeWE:
            return "ew-resize";
        case UiCursor::SizeNS:
            return "ns-resize";
        case UiCursor::SizeNWSE:
            return "nwse-resize";
        case UiCursor::SizeNESW:
            return "nesw-resize";
        case UiCursor::SizeAll:
            return "move";
        case UiCursor::No:
            return "not-allowed";
        case UiCursor::Arrow:
            break;
    }
    return "default";
}

// Read from the display's keyboard at call time rather than from an event, so it gives the keys
// held right now.
GdkModifierType CurrentModifiers() {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    return static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(keymap));
}

// Lets WaitForWork tell whether the timeout source already removed itself by returning
// G_SOURCE_REMOVE, so it removes the source only when it is still attached.
struct TimeoutFlag {
    bool fired = false;
};

gboolean OnWaitTimeout(gpointer user) {
    static_cast<TimeoutFlag*>(user)->fired = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<CGtkBackend> CGtkBackend::Create() {
    // gtk_init_check returns false instead of exiting when no display opens, which lets the
    // factory fall back to the headless backend.
    if (!gtk_init_check(nullptr, nullptr)) {
        return nullptr;
    }
    return std::unique_ptr<CGtkBackend>(new CGtkBackend());
}

// OnGtkThread compares against this id to decide who may create windows and who waits in GLib
// rather than on the signal alone.
CGtkBackend::CGtkBackend() : thread_(std::this_thread::get_id()) {
    SetUiBackend(this);
}

CGtkBackend::~CGtkBackend() {
    // Text put on the clipboard stays there after the program ends when a clipboard manager runs.
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    // Tooltips go first, while GTK is still usable. Then every signal hooked by WaitForWork has
    // its hook cleared, so later posts stop waking GLib's context.
    toolTips_.clear();
    for (CWakeSignal* signal : hookedSignals_) {
        signal->SetNotifyHook(nullptr);
    }
    // Entries are made lazily by Cursor and are null where the theme has no cursor of that name;
    // only non-null ones hold a reference to drop.
    for (auto& [shape, cursor] : cursors_) {
        if (cursor != nullptr) {
            g_object_unref(cursor);
        }
    }
    SetUiBackend(nullptr);
}

std::unique_ptr<INativeWindow> CGtkBackend::CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) {
    // Any other thread aborts the process, because GTK objects may only be used on the thread that
    // initialised GTK.
    if (!OnGtkThread()) {
        std::fputs("uilib gtk: windows can only be created on the thread that opened the display\n", stderr);
        std::abort();
    }
    // The owner's GTK window, when there is one, goes to the new window. The raw pointer kept in
    // windows_ stays until ForgetWindow erases it.
    auto window = std::make_unique<CGtkNativeWindow>(*this, hwnd, spec, FindGtkWindow(spec.owner));
    windows_[hwnd] = window.get();
    return window;
}

void CGtkBackend::ForgetWindow(HWND hwnd) {
    windows_.erase(hwnd);
    toolTips_.erase(hwnd);
}

CGtkNativeWindow* CGtkBackend::FindNativeWindow(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    // A child handle has no entry of its own, so the lookup retries with its top-level window;
    // handle 0 is never retried.
    if (it == windows_.end() && hwnd != 0) {
        it = windows_.find(GetTopLevel(hwnd));
    }
    return it == windows_.end() ? nullptr : it->second;
}

GtkWindow* CGtkBackend::FindGtkWindow(HWND hwnd) const {
    CGtkNativeWindow* window = hwnd == 0 ? nullptr : FindNativeWindow(hwnd);
    return window == nullptr ? nullptr : window->window();
}

std::unique_ptr<IWebView> CGtkBackend::CreateWebView(HWND hwnd,
                                                     std::function<void(const std::wstring&)> onNavigated) {
    return std::make_unique<CGtkWebView>(*this, hwnd, std::move(onNavigated));
}

std::int64_t CGtkBackend::NowMs() {
    // Microseconds of GLib's monotonic clock turned into milliseconds, so changes of the wall
    // clock never move deadlines.
    return g_get_monotonic_time() / 1000;
}

// dueMs is an absolute time on NowMs's clock, or negative for no deadline.
void CGtkBackend::WaitForWork(CWakeSignal& signal, std::int64_t dueMs) {
    if (!OnGtkThread()) {
        // Another UI thread (without windows of its own on the display) waits plainly.
        signal.Wait(dueMs < 0 ? -1 : std::max<std::int64_t>(0, dueMs - NowMs()));
        return;
    }
    // insert reports a new element only the first time, so each signal gets its hook once.
    if (hookedSignals_.insert(&signal).second) {
        // Posts from other threads wake GLib's main context, which this thread waits in.
        signal.SetNotifyHook([] { g_main_context_wakeup(nullptr); });
    }
    // Polls without blocking: work posted before this call returns at once, and GLib is not
    // entered.
    if (signal.Wait(0)) {
        return;
    }
    std::int64_t now = NowMs();
    // A deadline already reached returns so its timer can run, and the subtraction below never
    // gives a negative number to cast to guint.
    if (dueMs >= 0 && now >= dueMs) {
        return;
    }
    TimeoutFlag timeout;
    // With dueMs 1500 and now 1200, a 300 ms timeout ends the blocking iteration and sets the
    // flag. Without a deadline no source is added, and only a GTK event or a post wakes the
    // iteration.
    guint source = dueMs < 0 ? 0 : g_timeout_add(static_cast<guint>(dueMs - now), OnWaitTimeout, &timeout);
    // One iteration, then back to the caller's queue: what GLib dispatched may have run a loop of its
    // own (a drag's, a file dialog's) that took this signal's wake-up and ended with messages still
    // queued, which only a look at the queue finds.
    g_main_context_iteration(nullptr, TRUE);
    // A timeout that has not fired is still attached and is removed here; left in place, it would
    // later write to the flag on this stack frame.
    if (source != 0 && !timeout.fired) {
        g_source_remove(source);
    }
}

void CGtkBackend::OnIdle() {
    if (!OnGtkThread()) {
        return;
    }
    // A loop that always has work (a busy timer) still lets GTK paint and take input.
    constexpr int kMaxDispatches = 64;
    // Each iteration is non-blocking and dispatches only what is ready, and the cap bounds how
    // long one idle call keeps control from the toolkit's queue.
    for (int i = 0; i < kMaxDispatches && g_main_context_pending(nullptr); ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
}

SIZE CGtkBackend::GetScreenSize() {
    GdkDisplay* display = gdk_display_get_default();
    // Tries the primary monitor, then the first monitor; with neither, it reports 0 by 0 instead
    // of failing.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return {0, 0};
    }
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    return {area.width, area.height};
}

bool CGtkBackend::IsKeyDown(UINT virtualKey) {
    // Mouse buttons come from the flags that window events set, modifiers from the live keyboard
    // state, and every other key from keysDown_, which only SetKeyDown fills and TakeKeyDown
    // empties.
    switch (virtualKey) {
        case VK_LBUTTON:
            return leftDown_;
        case VK_RBUTTON:
            return rightDown_;
        case VK_SHIFT:
            return (CurrentModifiers() & GDK_SHIFT_MASK) != 0;
        case VK_CONTROL:
            return (CurrentModifiers() & GDK_CONTROL_MASK) != 0;
        case VK_MENU:
            return (CurrentModifiers() & GDK_MOD1_MASK) != 0;
        default:
            return keysDown_.count(virtualKey) != 0;
    }
}

void CGtkBackend::SetKeyDown(UINT virtualKey) {
    keysDown_.insert(virtualKey);
}

bool CGtkBackend::TakeKeyDown(UINT virtualKey) {
    return keysDown_.erase(virtualKey) != 0;
}

// Every key other than VK_RBUTTON sets the left button's flag.
void CGtkBackend::SetButtonDown(UINT virtualKey, bool down) {
    (virtualKey == VK_RBUTTON ? rightDown_ : leftDown_) = down;
}

UINT CGtkBackend::MouseKeyState() const {
    // Only the shift, control and alt bits of the translation are kept, and the buttons come from
    // this backend's own flags. For example, the left button held with shift gives MK_SHIFT |
    // MK_LBUTTON.
    UINT state = KeyStateFromModifiers(CurrentModifiers()) & (MK_SHIFT | MK_CONTROL | MK_ALT);
    state |= leftDown_ ? MK_LBUTTON : 0;
    state |= rightDown_ ? MK_RBUTTON : 0;
    return state;
}

GdkCursor* CGtkBackend::Cursor(UiCursor cursor) {
    auto it = cursors_.find(cursor);
    // A failed lookup is cached as a null entry too, so each shape is asked of the theme only
    // once.
    if (it == cursors_.end()) {
        it = cursors_.emplace(cursor, gdk_cursor_new_from_name(gdk_display_get_default(), CursorName(cursor)))
                 .first;
    }
    return it->second;
}

void CGtkBackend::ShowToolTip(HWND owner, const std::wstring& text, const RECT& screenRect, int maxWidth) {
    // A tooltip is created the first time its owner shows one, on the owner's GTK window, and is
    // dropped by ForgetWindow.
    auto& toolTip = toolTips_[owner];
    if (!toolTip) {
        toolTip = std::make_unique<CGtkToolTip>(FindGtkWindow(owner));
    }
    toolTip->Show(text, screenRect, maxWidth);
}

void CGtkBackend::HideToolTip(HWND owner) {
    auto it = toolTips_.find(owner);
    if (it != toolTips_.end()) {
        it->second->Hide();
    }
}

void CGtkBackend::SetClipboardText(const std::wstring& text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    std::string utf8 = WideToUtf8(text);
    gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
    // A null target list offers every target for storing, so a clipboard manager can keep the text
    // when the destructor calls gtk_clipboard_store.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

std::wstring CGtkBackend::GetClipboardText() {
    // Runs a nested main loop until the clipboard's owner answers; when there is no text the
    // result is an empty string.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::wstring result = text != nullptr ? Utf8ToWide(text) : std::wstring();
    g_free(text);
    return result;
}

bool CGtkBackend::RegisterDropTarget(HWND topLevel, IUiDropTarget* target) {
    auto it = windows_.find(topLevel);
    // Looks up top-level handles only, without the child fallback that FindNativeWindow has.
    if (it == windows_.end() || target == nullptr) {
        return false;
    }
    it->second->SetDropTarget(target);
    return true;
}

void CGtkBackend::RevokeDropTarget(HWND topLevel) {
    auto it = windows_.find(topLevel);
    if (it != windows_.end()) {
        it->second->SetDropTarget(nullptr);
    }
}

UINT CGtkBackend::DoDragFiles(HWND from, const UiDragSource& source) {
    CGtkNativeWindow* window = FindNativeWindow(from);
    if (window == nullptr) {
        return DROPEFFECT_NONE;
    }
    // Blocks in a nested loop until the drag ends or the program quits.
    UINT effect = RunFileDrag(window->canvas(), source);
    leftDown_ = false;  // the drag took the button's release
    rightDown_ = false;
    return effect;
}

std::vector<std::string> CGtkBackend::ShowOpenFileDialog(const OpenFileDialogSpec& spec) {
    return RunOpenFileDialog(FindGtkWindow(spec.owner), spec);
}

std::string CGtkBackend::ShowFolderDialog(const FolderDialogSpec& spec) {
    return RunFolderDialog(FindGtkWindow(spec.owner), spec);
}

cairo_surface_t* CGtkBackend::LoadFileTypeIcon(const std::string& fileName, bool isFolder, int size) {
    return LoadThemeFileIcon(fileName, isFolder, size);
}

}  // namespace UiLib
