/*
 * Paging of the new-user guide. Each click on "BtnNext" either advances m_page, moves the button
 * to that page's place and rewrites the number in the background's file name, or, on the last
 * page, removes the guide from its parent. The page count starts at kPages and m_page starts at 0.
 */
#include "client/ui/guide/GuideUI.h"

#include <cwctype>

#include "client/ui/guide/RemoveSelf.h"

// Example: "res/guide0.png", old 0, new 1. The file is the same text, fileAt 0, dot 9, slash 3,
// nameStart 4; the scan stops at 'e', so digits = 8. The substring "0" matches, and replacing 1
// character at 8 gives "res/guide1.png".
std::wstring NextGuideBackground(const std::wstring& imageText, int oldPage, int newPage) {
    const std::wstring file = UiLib::ParseImageString(imageText).file;
    // The first occurrence of the parsed file in the text; offsets inside the file are added to
    // it.
    const std::size_t fileAt = file.empty() ? std::wstring::npos : imageText.find(file);
    const std::size_t dot = file.rfind(L'.');
    const std::size_t slash = file.find_last_of(L"/\\");
    // Nothing to rewrite when there is no file, no dot, or the last dot lies in a folder name.
    if (fileAt == std::wstring::npos || dot == std::wstring::npos ||
        (slash != std::wstring::npos && dot < slash)) {
        return imageText;
    }
    // The digits right before the extension's dot, within the last path component.
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t digits = dot;
    while (digits > nameStart && std::iswdigit(file[digits - 1])) {
        --digits;
    }
    // Compared as text: "guide10.png" with old page 0 reads "10" and stays unchanged.
    if (file.substr(digits, dot - digits) != std::to_wstring(oldPage)) {
        return imageText;
    }
    std::wstring next = imageText;
    // The number's length may change, e.g. 9 to 10 inserts one character.
    next.replace(fileAt + digits, dot - digits, std::to_wstring(newPage));
    return next;
}

void* CGuideUI::GetInterface(const std::wstring& name) {
    return name == L"UIGuide" ? this : CContainerUI::GetInterface(name);
}

void CGuideUI::DoInit() {
    CContainerUI::DoInit();
    m_pBtnNext = FindSubControl(L"BtnNext");
    if (m_pBtnNext != nullptr) {
        m_pBtnNext->OnNotify += UiLib::MakeDelegate(this, &CGuideUI::OnBtnNext, L"click");
    }
}

UiLib::RECT CGuideUI::NextButtonPlace(int page) {
    switch (page) {
        case 1:
            return {450, 290, 530, 325};
        case 2:
            return {715, 540, 795, 575};
        default:
            // Page 0 and any page above 2 fall here; OnBtnNext only passes pages 1 and 2.
            return {};
    }
}

void CGuideUI::PlaceNextButton(int page) {
    if (m_pBtnNext != nullptr) {
        m_pBtnNext->SetFloatPos(NextButtonPlace(page));
        NeedUpdate();
    }
}

bool CGuideUI::OnBtnNext(UiLib::TNotifyUI&) {
    // m_page runs 0..m_pages-1, so the click on page 2 of 3 closes the guide.
    if (m_page >= m_pages - 1) {
        RemoveFromParent(*this);  // deleted once this click is over; nothing of it is touched after
        return true;
    }
    ++m_page;
    PlaceNextButton(m_page);
    // m_page - 1 is the page just left, whose number the current file name carries.
    SetBkImage(NextGuideBackground(GetBkImage(), m_page - 1, m_page));
    return true;
}
