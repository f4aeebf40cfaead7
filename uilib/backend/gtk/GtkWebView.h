#pragma once
// A web page inside a toolkit window, shown by WebKitGTK over the window's drawing area.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "uilib/core/UiBackend.h"

namespace UiLib {

class CGtkBackend;

class CGtkWebView : public IWebView {
public:
    CGtkWebView(CGtkBackend& backend, HWND hwnd, std::function<void(const std::wstring&)> onNavigated);
    ~CGtkWebView() override;

    void Navigate(const std::wstring& url) override;
    void SetBounds(const RECT& client) override;
    void SetVisible(bool visible) override;

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnDestroyed(GtkWidget*, gpointer self);

    CGtkBackend& backend_;
    HWND hwnd_;      // the window whose client area holds the page
    HWND topLevel_;  // the GTK window it lies in
    GtkWidget* view_ = nullptr;
    std::function<void(const std::wstring&)> onNavigated_;
};

}  // namespace UiLib
