#pragma once
// The toolkit's pieces of its tests on a real X server, beside the shared ones.
#include "tests/support/gtk/GtkTestSupport.h"
#include "tests/uilib/UiTestSupport.h"

namespace gtk_test {

// A top-level window that paints a white ground with a blue block and records its messages.
class TestWindow : public uilib_test::RecordingWindow {
public:
    static constexpr UiLib::RECT kBlock{20, 20, 120, 60};

    int paints = 0;
    std::atomic<int> timers{0};  // read by other threads of a test

    std::vector<Message> Of(UINT msg) const {
        std::vector<Message> found;
        for (auto& m : messages) {
            if (m.msg == msg) {
                found.push_back(m);
            }
        }
        return found;
    }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == UiLib::WM_PAINT) {
            auto* cr = reinterpret_cast<cairo_t*>(wParam);
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_rectangle(cr, kBlock.left, kBlock.top, kBlock.GetWidth(), kBlock.GetHeight());
            cairo_fill(cr);
            ++paints;
            return 0;
        }
        if (uMsg == UiLib::WM_TIMER) {
            ++timers;
        }
        return RecordingWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

}  // namespace gtk_test
