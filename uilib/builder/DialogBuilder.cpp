/*
 * Turns an XML skin into a tree of controls. Load resolves a file name or inline text to a parsed
 * pugixml document, and shares parsed files through a process-wide cache. Create applies a root
 * Window's attributes and setting elements (fonts, defaults, styles, images, includes) to the
 * paint manager, then hands the tree to Parse. Parse recurses element by element: it creates each
 * control through CControlFactory or the callback, applies defaults, styles and attributes, and
 * adds the control to its parent. lastError_ and tooDeep_ carry one build's state across these
 * calls.
 */
#include "uilib/builder/DialogBuilder.h"

#include <pugixml.hpp>

#include <map>
#include <mutex>

#include "uilib/builder/ControlFactory.h"
#include "uilib/builder/SkinResources.h"
#include "uilib/core/UiString.h"
#include "uilib/layout/Container.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

namespace {

// Documents are held by shared_ptr, so a builder's document_ stays alive even if another load
// replaces the cache entry.
struct DocumentCache {
    std::mutex mutex;
    std::map<std::wstring, std::shared_ptr<pugi::xml_document>> documents;
};

DocumentCache& Cache() {
    static DocumentCache cache;
    return cache;
}

// A missing attribute gives pugixml's empty value, so the result is an empty string rather than an
// error.
std::wstring Attr(const pugi::xml_node& node, const char* name) {
    return Utf8ToWide(node.attribute(name).value());
}

// Far deeper than any skin needs; a deeper file would exhaust the stack here and in every pass
// over the control tree (layout, painting, destruction).
constexpr int kMaxNesting = 256;

// These elements configure the manager and are handled by ApplySettingElements; Parse skips them
// so they never become controls.
bool IsSettingElement(const std::string& name) {
    return name == "Font" || name == "Default" || name == "Style" || name == "Image" || name == "Include";
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

// Text starting with '<' is parsed directly and never cached. Anything else is a name read through
// CSkinResources. lastError_ is cleared first, so it only ever describes this build.
bool CDialogBuilder::Load(const std::wstring& xml) {
    lastError_.clear();
    bool isText = !xml.empty() && xml[0] == L'<';
    if (!isText) {
        std::lock_guard<std::mutex> lock(Cache().mutex);
        // The key includes the current skin folder, so after SetFolder the same name is a
        // different entry and is read again.
        auto it = Cache().documents.find(CSkinResources::GetFolder() + L"|" + xml);
        if (it != Cache().documents.end()) {
            document_ = it->second;
            return true;
        }
    }
    std::string bytes;
    if (isText) {
        bytes = WideToUtf8(xml);
    } else if (!CSkinResources::Read(xml, bytes)) {
        lastError_ = L"cannot read skin " + xml;
        // Dropping document_ makes a later parameterless Create return nullptr instead of
        // rebuilding an earlier file.
        document_.reset();
        return false;
    }
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer copies the bytes into the document, so the local string may go out of scope.
    pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size());
    if (!result) {
        lastError_ = L"bad XML in " + (isText ? std::wstring(L"text") : xml) + L": " +
                     Utf8ToWide(result.description());
        document_.reset();
        return false;
    }
    document_ = document;
    if (!isText) {
        std::lock_guard<std::mutex> lock(Cache().mutex);
        // Two builders loading the same name at once may both parse it; the later store replaces
        // the entry, while the first builder keeps its own copy through document_.
        Cache().documents[CSkinResources::GetFolder() + L"|" + xml] = document;
    }
    return true;
}

CControlUI* CDialogBuilder::Create(const std::wstring& xml, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    if (!Load(xml)) {
        return nullptr;
    }
    return Create(callback, manager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    if (!document_) {
        return nullptr;
    }
    pugi::xml_node root = document_->document_element();
    // A root named Window has its settings applied and its children parsed as controls. Any other
    // root is itself a control, so Parse starts at the document node, whose element child is that
    // root.
    bool isWindow = std::string(root.name()) == "Window";
    if (isWindow && manager != nullptr) {
        ApplyWindowSettings(root, manager);
    }
    tooDeep_ = false;
    // The top level of the skin is parsed at depth 0; the depth grows by one for each level of
    // child elements.
    CControlUI* first = Parse(isWindow ? root : document_->root(), parent, callback, manager, 0);
    if (tooDeep_) {
        if (parent == nullptr) {
            delete first;  // with a parent, what was built belongs to it
        }
        return nullptr;
    }
    return first;
}

// size, caption and mininfo are parsed into manager state, and every attribute, those three
// included, is also handed to SetWindowAttribute. Font ids restart from 0 for each window.
void CDialogBuilder::ApplyWindowSettings(const pugi::xml_node& window, CPaintManagerUI* manager) {
    for (auto attribute : window.attributes()) {
        std::string name = attribute.name();
        std::wstring value = Utf8ToWide(attribute.value());
        if (name == "size") {
            SIZE size = ParseSize(value);
            manager->SetInitSize(size.cx, size.cy);
        } else if (name == "caption") {
            manager->SetCaptionRect(ParseRect(value));
        } else if (name == "mininfo") {
            SIZE size = ParseSize(value);
            manager->SetMinInfo(size.cx, size.cy);
        }
        manager->SetWindowAttribute(Utf8ToWide(name), value);
    }
    int nextFontId = 0;
    ApplySettingElements(window, manager, nextFontId, true);
}

// Fonts, defaults, styles and images of a window, in file order. An <Include source="Theme.xml" />
// applies the setting elements of another skin file at that point, so the windows of a program can
// share one theme; an included file's own includes are not followed.
void CDialogBuilder::ApplySettingElements(const pugi::xml_node& holder, CPaintManagerUI* manager,
                                          int& nextFontId, bool followIncludes) {
    for (auto node : holder.children()) {
        std::string name = node.name();
        if (name == "Font") {
            // A font without an id takes the number after the previous font. For example, a font
            // with id 3 followed by one without an id gives 4, while an explicit lower id restarts
            // the count from there.
            int id = node.attribute("id") ? node.attribute("id").as_int() : nextFontId;
            nextFontId = id + 1;
            manager->AddFont(id, Attr(node, "name"), node.attribute("size").as_int(12),
                             node.attribute("bold").as_bool(), node.attribute("underline").as_bool(),
                             node.attribute("italic").as_bool(), node.attribute("default").as_bool());
        } else if (name == "Default") {
            manager->AddDefaultAttributeList(Attr(node, "name"), Attr(node, "value"));
        } else if (name == "Style") {
            manager->AddStyle(Attr(node, "name"), Attr(node, "value"));
        } else if (name == "Image") {
            // The returned image is discarded; the call is made only for the manager's side
            // effect.
            manager->GetImage(Attr(node, "name"));
        } else if (name == "Include" && followIncludes) {
            ApplyIncludedSettings(Attr(node, "source"), manager, nextFontId);
        }
    }
}

// A failure here only records lastError_. Settings applied before the Include stay, and the window
// still builds. The included file is not cached, so it is read again for each window.
void CDialogBuilder::ApplyIncludedSettings(const std::wstring& source, CPaintManagerUI* manager,
                                           int& nextFontId) {
    std::string bytes;
    pugi::xml_document included;
    if (source.empty() || !CSkinResources::Read(source, bytes)) {
        lastError_ = L"cannot read included skin " + source;
        return;
    }
    if (!included.load_buffer(bytes.data(), bytes.size())) {
        lastError_ = L"bad XML in included skin " + source;
        return;
    }
    ApplySettingElements(included.document_element(), manager, nextFontId, false);
}

CControlUI* CDialogBuilder::Parse(const pugi::xml_node& node, CControlUI* parent,
                                  IDialogBuilderCallback* callback, CPaintManagerUI* manager, int depth) {
    // With kMaxNesting 256, the call at depth 256 refuses, and the raised tooDeep_ makes every
    // caller up the chain unwind.
    if (depth >= kMaxNesting) {
        tooDeep_ = true;
        lastError_ = L"skin nested deeper than " + std::to_wstring(kMaxNesting) + L" levels";
        return nullptr;
    }
    CControlUI* first = nullptr;
    for (auto element : node.children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        std::string elementName = element.name();
        if (IsSettingElement(elementName)) {
            continue;
        }
        std::wstring className = Utf8ToWide(elementName);
        // The factory is asked first, so a callback cannot replace a built-in class name.
        CControlUI* control = CControlFactory::Create(className);
        if (control == nullptr && callback != nullptr) {
            control = callback->CreateControl(className);
        }
        // An unknown element is skipped together with its whole subtree. The build goes on, and
        // lastError_ keeps only the most recent such name.
        if (control == nullptr) {
            lastError_ = L"unknown control class " + className;
            continue;
        }
        // Class defaults are applied before the element's own attributes, so the element's
        // attributes win.
        if (manager != nullptr) {
            std::wstring defaults = manager->GetDefaultAttributeList(className);
            if (!defaults.empty()) {
                control->SetAttributeList(defaults);
            }
        }
        for (auto attribute : element.attributes()) {
            std::wstring name = Utf8ToWide(attribute.name());
            std::wstring value = Utf8ToWide(attribute.value());
            // A style is applied where it appears in attribute order: attributes after it override
            // the style, and attributes before it are overridden by it.
            if (name == L"style" && manager != nullptr) {
                control->SetAttributeList(manager->GetStyle(value));
            } else {
                control->SetAttribute(name, value);
            }
        }
        if (element.first_child()) {
            // Children are built into this control before it joins its own parent.
            Parse(element, control, callback, manager, depth + 1);
            // Each level deletes its own control, which is not yet attached, and returns, until
            // Create sees the flag.
            if (tooDeep_) {
                delete control;  // what was added before belongs to the parents, which the caller deletes
                return first;
            }
        }
        if (parent != nullptr) {
            // A child can only join a parent that exposes the Container interface; under a
            // non-container parent, the child and its subtree are deleted.
            auto* container = static_cast<CContainerUI*>(parent->GetInterface(L"Container"));
            if (container == nullptr || !container->Add(control)) {
                delete control;
                continue;
            }
        }
        // With a parent, every control is added to it and the first one is returned.
        if (first == nullptr) {
            first = control;
        } else if (parent == nullptr) {
            delete control;  // only one control can come back without a parent to hold the others
        }
    }
    return first;
}

}  // namespace UiLib
