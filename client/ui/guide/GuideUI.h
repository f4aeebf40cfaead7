#pragma once
// The guide for new users (skin class "Guide", skin "Guides.xml"), built by the main window's control
// factory and laid over the main window: three pages that the user goes through with one button
// ("BtnNext"). Each page is a background picture named with its page number before the dot
// ("res/guide0.png", "res/guide1.png", "res/guide2.png"); the button moves to its place on each page. The
// last page's button closes the guide.
#include <string>

#include "uilib/UiLib.h"

// The background image text for the next page: the page number right before the extension of the
// image's file name ("guide0.png" -> "guide1.png"); nothing else of the text changes. Unchanged when the
// file name does not end in the old number.
std::wstring NextGuideBackground(const std::wstring& imageText, int oldPage, int newPage);

class CGuideUI : public UiLib::CContainerUI {
public:
    static constexpr int kPages = 3;

    std::wstring GetClass() const override { return L"UIGuide"; }
    void* GetInterface(const std::wstring& name) override;
    // The base's initialisation; "BtnNext" and its click.
    void DoInit() override;
    // Puts the button where the page wants it (relative to the guide).
    virtual void PlaceNextButton(int page);
    // Where the button stands on a page; an empty rectangle for a page without a place of its own.
    static UiLib::RECT NextButtonPlace(int page);

    int GetPage() const { return m_page; }

private:
    bool OnBtnNext(UiLib::TNotifyUI& msg);

    UiLib::CControlUI* m_pBtnNext = nullptr;
    int m_page = 0;
    int m_pages = kPages;
};
