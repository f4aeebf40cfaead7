#pragma once
// The toolkit's own control classes by the names skins use ("Button", "VerticalLayout", ...).
#include <functional>
#include <string>

namespace UiLib {

class CControlUI;

class CControlFactory {
public:
    using Maker = std::function<CControlUI*()>;
    // A new control of a built-in class, or nullptr for a name the toolkit does not know.
    static CControlUI* Create(const std::wstring& className);
    static void Register(const std::wstring& className, Maker maker);
};

}  // namespace UiLib
