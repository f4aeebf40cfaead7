#pragma once
// Builds controls from an XML skin. A window's skin is
//
//   <Window size="505,260" caption="0,0,0,40" escclose="true">
//     <Font id="0" name="WenQuanYi Zen Hei" size="12" default="true" />
//     <Default name="Button" value="textcolor=&quot;#FF333333&quot;" />
//     <Style name="treenode" value="height=&quot;24&quot;" />
//     <Include source="Theme.xml" />   (the settings of a shared theme file, whose root holds
//                                       Font, Default, Style and Image elements)
//     <VerticalLayout bkcolor="#FFFFFFFF"> ... </VerticalLayout>
//   </Window>
//
// and a part (a row, a tile) is a file whose root element is a control. Element names are
// class names: the toolkit's own first, then the callback's. Attributes go to SetAttribute.
// The controls come back without a manager; attaching them (AttachDialog, Add) initialises
// them. A parsed file is kept, so building the same file again does not read or parse it again.
// A skin nested deeper than 256 levels builds nothing (GetLastError says why).
#include <memory>
#include <string>

#include "uilib/core/UiEvents.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace UiLib {

class CControlUI;
class CPaintManagerUI;

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // xml is a skin file name or, when it starts with "<", the XML text itself.
    CControlUI* Create(const std::wstring& xml, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds the file loaded by the last Create again.
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);
    const std::wstring& GetLastError() const { return lastError_; }

private:
    bool Load(const std::wstring& xml);
    void ApplyWindowSettings(const pugi::xml_node& window, CPaintManagerUI* manager);
    void ApplySettingElements(const pugi::xml_node& holder, CPaintManagerUI* manager, int& nextFontId,
                              bool followIncludes);
    void ApplyIncludedSettings(const std::wstring& source, CPaintManagerUI* manager, int& nextFontId);
    CControlUI* Parse(const pugi::xml_node& node, CControlUI* parent, IDialogBuilderCallback* callback,
                      CPaintManagerUI* manager, int depth);

    std::shared_ptr<pugi::xml_document> document_;
    std::wstring lastError_;
    bool tooDeep_ = false;  // the skin nests too deeply: the build is abandoned
};

}  // namespace UiLib
