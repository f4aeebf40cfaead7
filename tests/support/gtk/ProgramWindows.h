#pragma once
// Watching and driving the windows of the real client program (another process) on the X server: found
// with xdotool by title and size, their controls located by building the same skin in a hidden window of
// this process, their paint seen in screenshots. Used by the journey test of tests/client_ui_gtk and the
// start-up benchmark. Header only, like GtkTestSupport.h.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/ui/SkinFolder.h"
#include "tests/support/gtk/GtkTestSupport.h"
#include "uilib/UiLib.h"

namespace gtk_test {

inline constexpr std::uint32_t kCaptionBlue = 0x2F7CF6;

// A top-level window of another program: its X id and its rectangle on the screen.
struct ForeignWindow {
    std::string id;
    UiLib::RECT rect;
};

// A skin of the program built in a hidden window of this process, so that the positions of its controls
// (client coordinates) are known. The program's own control classes become plain containers.
class SkinProbe : public UiLib::IWindowBase {
public:
    explicit SkinProbe(std::wstring skin) : m_skin(std::move(skin)) {
        Create(0, L"probe", UiLib::WS_POPUP, 0);
        GetPaintManager().UpdateLayout();
    }
    ~SkinProbe() override { DestroyWindow(); }
    std::wstring GetWindowClassName() const override { return L"SkinProbe"; }
    std::wstring GetSkinFolder() override { return ::GetSkinFolder(); }
    std::wstring GetSkinFile() override { return m_skin; }
    // Called for the classes the toolkit does not know (the program's own, such as IconView or FileTree).
    UiLib::CControlUI* CreateControl(const std::wstring&) override { return new UiLib::CHorizontalLayoutUI; }
    UiLib::RECT Rect(const wchar_t* name) {
        UiLib::CControlUI* control = GetPaintManager().FindControl(name);
        return control != nullptr ? control->GetPos() : UiLib::RECT{};
    }

private:
    std::wstring m_skin;
};

// The output lines of xdotool with the arguments.
inline std::vector<std::string> XdotoolLines(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProgram tool(argv);
    tool.WaitForExit();
    return tool.Lines();
}

// The visible window whose title matches the pattern (xdotool's regular expression) and that has this
// size (a width or height of 0: any), when there is one now.
inline bool FindForeignWindow(const std::string& title, int width, int height, ForeignWindow& found) {
    for (const std::string& id : XdotoolLines({"search", "--onlyvisible", "--name", title})) {
        std::map<std::string, int> values;
        for (const std::string& line : XdotoolLines({"getwindowgeometry", "--shell", id})) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
            }
        }
        const bool widthFits = width == 0 ? values["WIDTH"] > 0 : values["WIDTH"] == width;
        const bool heightFits = height == 0 ? values["HEIGHT"] > 0 : values["HEIGHT"] == height;
        if (widthFits && heightFits) {
            found = {
                id,
                {values["X"], values["Y"], values["X"] + values["WIDTH"], values["Y"] + values["HEIGHT"]}};
            return true;
        }
    }
    return false;
}

// The colour the screen shows at the point (0xRRGGBB).
inline std::uint32_t ColorAt(int x, int y) {
    auto shot = Screenshot({x, y, x + 1, y + 1});
    return PixelOf(shot.get(), 0, 0);
}

// Whether the screen shows the caption blue at the point.
inline bool BlueAt(int x, int y) {
    return ColorAt(x, y) == kCaptionBlue;
}

// Whether the screen area holds dark (text) pixels.
inline bool Inked(const UiLib::RECT& area) {
    auto shot = Screenshot(area);
    for (int y = 0; y < area.GetHeight(); ++y) {
        for (int x = 0; x < area.GetWidth(); ++x) {
            const std::uint32_t pixel = PixelOf(shot.get(), x, y);
            if (((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80) {
                return true;
            }
        }
    }
    return false;
}

// Real clicks at the centre of a control of the window (client coordinates).
inline void ClickInWindow(const ForeignWindow& window, const UiLib::RECT& control, int clicks = 1) {
    MoveMouse(window.rect.left + (control.left + control.right) / 2,
              window.rect.top + (control.top + control.bottom) / 2);
    Xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "80", "1"});
}

}  // namespace gtk_test
