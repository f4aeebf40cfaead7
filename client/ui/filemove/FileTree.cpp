#include "client/ui/filemove/FileTree.h"

#include "uilib/core/UiBackend.h"

namespace {

constexpr wchar_t kRootStyle[] = L"treenoderoot";
constexpr wchar_t kNodeStyle[] = L"treenode";

// The node whose fold button sent the notification: the button's grand-parent.
UiLib::CTreeNodeUI* NodeOfFoldButton(UiLib::CControlUI* button) {
    if (button == nullptr || button->GetParent() == nullptr || button->GetParent()->GetParent() == nullptr) {
        return nullptr;
    }
    return static_cast<UiLib::CTreeNodeUI*>(button->GetParent()->GetParent()->GetInterface(L"TreeNode"));
}

}  // namespace

void* CFileTree::GetInterface(const std::wstring& name) {
    return name == L"FileTree" ? this : CTreeViewUI::GetInterface(name);
}

UiLib::CTreeNodeUI* CFileTree::AddFolderNode(UiLib::CTreeNodeUI* parent, const std::wstring& text,
                                             UiLib::UINT_PTR tag) {
    UI_THREAD_ONLY();
    auto* node = new UiLib::CTreeNodeUI;
    node->SetTag(tag);
    node->SetItemText(text);
    if (parent != nullptr) {
        parent->AddChildNode(node);
    } else {
        Add(node);
    }
    // After the node joined the tree: a style is looked up in the paint manager.
    node->SetAttribute(L"style", parent == nullptr ? kRootStyle : kNodeStyle);
    return node;
}

bool CFileTree::OnFolderChanged(UiLib::TNotifyUI& msg) {
    UiLib::CTreeNodeUI* node = NodeOfFoldButton(msg.pSender);
    auto* button = msg.pSender == nullptr
                       ? nullptr
                       : static_cast<UiLib::CCheckBoxUI*>(msg.pSender->GetInterface(L"CheckBox"));
    // The fold button is checked while the node is folded.
    if (node != nullptr && button != nullptr && !button->IsSelected() && m_pOwner != nullptr) {
        m_pOwner->OnExpandNode(*node);
    }
    return CTreeViewUI::OnFolderChanged(msg);
}
