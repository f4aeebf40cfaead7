/*
 * Hosts a WebKit view as an overlay child of the GTK window that holds the toolkit window's
 * top-level ancestor. When the constructor finds no such window, view_ stays null and every method
 * does nothing. The view keeps its own reference, so either side may go first. The destructor
 * removes the view from a window that still exists, while OnDestroyed drops the reference when the
 * window destroyed the view. Committed navigations report the page address through onNavigated_.
 */
#include "uilib/backend/gtk/GtkWebView.h"

#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/backend/gtk/GtkNativeWindow.h"
#include "uilib/core/UiString.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

CGtkWebView::CGtkWebView(CGtkBackend& backend, HWND hwnd,
                         std::function<void(const std::wstring&)> onNavigated)
    : backend_(backend), hwnd_(hwnd), topLevel_(GetTopLevel(hwnd)), onNavigated_(std::move(onNavigated)) {
    CGtkNativeWindow* window = backend_.FindNativeWindow(topLevel_);
    if (window == nullptr) {
        return;
    }
    view_ = webkit_web_view_new();
    g_object_ref_sink(view_);  // kept until this object goes, even when its window went first
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "destroy", G_CALLBACK(OnDestroyed), this);
    window->AddOverlayChild(view_);
}

CGtkWebView::~CGtkWebView() {
    if (view_ == nullptr) {
        return;
    }
    g_signal_handlers_disconnect_by_data(view_, this);
    if (CGtkNativeWindow* window = backend_.FindNativeWindow(topLevel_)) {
        window->RemoveOverlayChild(view_);
    }
    g_object_unref(view_);
}

void CGtkWebView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    // The page's address is known once the navigation has committed, as a browser's "navigate
    // complete" reports it.
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    auto* webView = static_cast<CGtkWebView*>(self);
    const gchar* uri = webkit_web_view_get_uri(view);
    if (webView->onNavigated_) {
        // A null address is reported as an empty string.
        webView->onNavigated_(Utf8ToWide(uri != nullptr ? uri : ""));
    }
}

void CGtkWebView::OnDestroyed(GtkWidget*, gpointer self) {
    // The window went first and took the view's widget with it; only our reference is left.
    auto* webView = static_cast<CGtkWebView*>(self);
    g_signal_handlers_disconnect_by_data(webView->view_, webView);
    g_object_unref(webView->view_);
    webView->view_ = nullptr;
}

void CGtkWebView::Navigate(const std::wstring& url) {
    if (view_ != nullptr) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), WideToUtf8(url).c_str());
    }
}

void CGtkWebView::SetBounds(const RECT& client) {
    CGtkNativeWindow* window = backend_.FindNativeWindow(topLevel_);
    if (view_ == nullptr || window == nullptr) {
        return;
    }
    POINT origin;
    // The two client origins in screen coordinates differ by hwnd's offset inside the top level.
    // With hwnd's origin at (110,60) and the top level's at (100,40), the client rectangle
    // {0,0,200,100} is placed at {10,20,210,120}.
    ClientToScreen(hwnd_, origin);
    POINT topOrigin;
    ClientToScreen(topLevel_, topOrigin);
    window->PlaceOverlayChild(view_, client.Offset(origin.x - topOrigin.x, origin.y - topOrigin.y));
}

void CGtkWebView::SetVisible(bool visible) {
    if (view_ != nullptr) {
        gtk_widget_set_visible(view_, visible);
    }
}

}  // namespace UiLib
