#pragma once
// The icon of a shared item in the share-result box and the share list: the file-type picture of the
// item's extension ("folderextension" for a folder), fitted into 40 x 40 pixels at 10, 2 inside the
// control; no background or border of its own.
#include <string>

#include "uilib/UiLib.h"

// The file-type picture key of a shared item: "folderextension" for a folder; for a file its name from the
// last "." on, or the whole name when it has no ".".
std::string SharedItemIconKey(const std::string& name, bool isFolder);
// Where a picture of this size is drawn in a square box whose corner lies at (left, top) inside rc: a
// larger picture is scaled down to fit (truncated), and it is centred in the box.
UiLib::RECT FitIconInBox(const UiLib::RECT& rc, int width, int height, int box, int left, int top);

class CSharedIconItem : public UiLib::CControlUI {
public:
    CSharedIconItem(std::string name, int kind) : m_name(std::move(name)), m_kind(kind) {}

    // The lookup key: the name from its last "." for a file (kind 1), the whole name without a dot,
    // "folderextension" for anything else.
    std::string GetIconKey() const;
    // Where a picture of this size is drawn, inside a control at rc.
    static UiLib::RECT FitIcon(const UiLib::RECT& rc, int width, int height);

    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;

private:
    std::string m_name;
    int m_kind;
};
