/*
 * Maps skin element names to functions that allocate a new control of the matching class. One
 * function-local registry, guarded by one mutex, starts out holding the built-in classes. Register
 * adds a name or replaces the maker of an existing one, and Create looks a name up and calls its
 * maker. Create copies the maker out under the lock and calls it after the lock is released, so a
 * maker that itself creates or registers does not deadlock.
 */
#include "uilib/builder/ControlFactory.h"

#include <map>
#include <mutex>

#include "uilib/controls/Button.h"
#include "uilib/controls/Edit.h"
#include "uilib/controls/GifAnim.h"
#include "uilib/controls/Label.h"
#include "uilib/controls/List.h"
#include "uilib/controls/MenuElement.h"
#include "uilib/controls/Option.h"
#include "uilib/controls/Progress.h"
#include "uilib/controls/ScrollBar.h"
#include "uilib/controls/TreeView.h"
#include "uilib/controls/WebBrowser.h"
#include "uilib/layout/HorizontalLayout.h"
#include "uilib/layout/TabLayout.h"
#include "uilib/layout/TileLayout.h"
#include "uilib/layout/VerticalLayout.h"

namespace UiLib {

namespace {

// Each instantiation heap-allocates a default-constructed T and returns it as CControlUI*, so
// every listed class must derive from CControlUI. The caller owns the result.
template <typename T>
CControlUI* Make() {
    return new T;
}

// Keys are matched exactly, so "button" does not find "Button". The mutex guards every read and
// write of makers.
struct Registry {
    std::mutex mutex;
    std::map<std::wstring, CControlFactory::Maker> makers{
        {L"Control", Make<CControlUI>},
        {L"Container", Make<CContainerUI>},
        {L"VerticalLayout", Make<CVerticalLayoutUI>},
        {L"HorizontalLayout", Make<CHorizontalLayoutUI>},
        {L"TileLayout", Make<CTileLayoutUI>},
        {L"TabLayout", Make<CTabLayoutUI>},
        {L"Label", Make<CLabelUI>},
        {L"Text", Make<CTextUI>},
        {L"Button", Make<CButtonUI>},
        {L"Option", Make<COptionUI>},
        {L"CheckBox", Make<CCheckBoxUI>},
        {L"Edit", Make<CEditUI>},
        {L"Progress", Make<CProgressUI>},
        {L"ScrollBar", Make<CScrollBarUI>},
        {L"List", Make<CListUI>},
        {L"ListHeader", Make<CListHeaderUI>},
        {L"ListHeaderItem", Make<CListHeaderItemUI>},
        {L"ListLabelElement", Make<CListLabelElementUI>},
        {L"ListContainerElement", Make<CListContainerElementUI>},
        {L"TreeView", Make<CTreeViewUI>},
        {L"TreeNode", Make<CTreeNodeUI>},
        {L"GifAnim", Make<CGifAnimUI>},
        {L"WebBrowser", Make<CWebBrowserUI>},
        {L"Menu", Make<CMenuUI>},
        {L"MenuElement", Make<CMenuElementUI>},
    };
};

// As a function-local static, the registry is built on first use, and C++11 makes that
// construction thread-safe.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

CControlUI* CControlFactory::Create(const std::wstring& className) {
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(GetRegistry().mutex);
        auto it = GetRegistry().makers.find(className);
        if (it == GetRegistry().makers.end()) {
            return nullptr;
        }
        // Copying the std::function lets the lock go before the maker runs.
        maker = it->second;
    }
    return maker();
}

void CControlFactory::Register(const std::wstring& className, Maker maker) {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    // operator[] overwrites, so registering an existing name, built-in or not, replaces its maker.
    GetRegistry().makers[className] = std::move(maker);
}

}  // namespace UiLib
