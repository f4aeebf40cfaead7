// What a task row shows for each state its engine task reports.
#include "downloader/TaskRowView.h"

#include <gtest/gtest.h>

namespace {

// In a case, an empty `text` means no process text is set and an empty `bar` means the bar value
// is left unset.
TEST(TaskRowViewTest, EachStateShowsItsTextColourBarAndButton) {
    struct Case {
        const char* name;
        _TASKDOWNLOADSTATE state;
        std::uint32_t errCode;
        std::uint64_t total;
        std::uint64_t completed;
        std::optional<std::wstring> text;
        std::uint32_t colour;
        std::optional<int> bar;
        bool hideButton;
    };
    // 1000 of 3000 gives "33.33%" and a bar of 33, the percent cut to a whole number. A completed
    // count above the total counts as a failure. The token error code gets its own text. TDS_NONE
    // keeps the running percent, e.g. 1500 of 3000 gives 50.
    const std::vector<Case> cases = {
        {"running", TDS_RUNNING, 0, 3000, 1000, L"33.33%", kRowProgressColour, 33, false},
        {"running, nothing yet", TDS_RUNNING, 0, 3000, 0, L"0.00%", kRowProgressColour, 0, false},
        {"running, size unknown", TDS_RUNNING, 0, 0, 0, L"0.00%", kRowProgressColour, 0, false},
        {"all bytes in, not finished yet", TDS_RUNNING, 0, 3000, 3000, std::nullopt, kRowProgressColour, 0,
         true},
        {"waiting", TDS_WAITING, 0, 3000, 0, L"等待下载", kRowWaitingColour, std::nullopt, false},
        {"paused", TDS_PAUSED, 0, 3000, 10, L"暂停下载", kRowWaitingColour, std::nullopt, false},
        {"finished", TDS_COMPLETED, 0, 3000, 3000, L"下载完成", kRowCompletedColour, 0, true},
        {"finished, size unknown", TDS_COMPLETED, 0, 0, 0, L"下载完成", kRowCompletedColour, 0, true},
        {"failed", TDS_FAILED, 28, 3000, 100, L"下载失败", kRowFailedColour, std::nullopt, true},
        {"failed on an expired token", TDS_FAILED, ERRCODE_TOKEN_INVALID, 3000, 100, L"请求更新失败",
         kRowFailedColour, std::nullopt, true},
        {"more received than the total", TDS_RUNNING, 0, 3000, 3001, L"下载失败", kRowFailedColour,
         std::nullopt, true},
        {"cancelled: no longer in the engine", TDS_NONE, 0, 3000, 1500, L"50.00%", kRowProgressColour, 50,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stTaskRowView view = DescribeTaskRow(c.state, c.errCode, c.total, c.completed);
        EXPECT_EQ(view.processText, c.text);
        // The colour is compared only when there is a text for it to colour.
        if (c.text) {
            EXPECT_EQ(view.processColour, c.colour);
        }
        EXPECT_EQ(view.progressValue, c.bar);
        EXPECT_EQ(view.hideButton, c.hideButton);
    }
}

}  // namespace
