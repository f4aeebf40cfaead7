#pragma once
// CFileTree ("FileTree"): the folder tree of the folder chooser. Each node is a plain tree node whose tag
// names its folder (the owner keeps what the tag stands for); the root node has the style
// "treenoderoot", every other node "treenode". When a node is expanded the owner hears of it first, so
// that it can add the node's sub-folders, then the tree shows or hides the node's children.
// User-interface thread only.
#include <string>

#include "uilib/UiLib.h"

class IFileTreeOwner {
public:
    // The node is being expanded (its fold button was opened); its child nodes are shown afterwards.
    virtual void OnExpandNode(UiLib::CTreeNodeUI& node) = 0;

protected:
    ~IFileTreeOwner() = default;
};

class CFileTree : public UiLib::CTreeViewUI {
public:
    std::wstring GetClass() const override { return L"FileTree"; }
    void* GetInterface(const std::wstring& name) override;

    void SetOwner(IFileTreeOwner* owner) { m_pOwner = owner; }

    // Adds a folder node with the text and the tag: the root (parent null, style "treenoderoot") or a
    // child of the parent node (style "treenode"), after the parent's last descendant.
    UiLib::CTreeNodeUI* AddFolderNode(UiLib::CTreeNodeUI* parent, const std::wstring& text,
                                      UiLib::UINT_PTR tag);

    // A fold button was toggled: the owner hears of an expansion before the tree shows the children.
    bool OnFolderChanged(UiLib::TNotifyUI& msg) override;

private:
    IFileTreeOwner* m_pOwner = nullptr;
};
