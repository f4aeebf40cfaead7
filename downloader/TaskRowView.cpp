/*
 * Turns a polled task's state, error code and byte counts into what its row shows. A failed state
 * or a received count above the total is checked first and wins over every state. Waiting, paused
 * and completed give fixed texts, and any other state falls through to Progress, which derives the
 * bar and percent text from the two sizes. Text sets only the text and colour and leaves the bar
 * empty, so the row keeps its bar.
 */
#include "downloader/TaskRowView.h"

#include "common/StringUtil.h"
#include "common/TextConvert.h"

namespace {

// With total 0 the percent stays 0 and the text reads "0.00%". When every byte has arrived, no
// text is set, so the row keeps its current text while the bar empties and the button hides.
stTaskRowView Progress(std::uint64_t total, std::uint64_t completed) {
    stTaskRowView view;
    if (total != 0 && completed == total) {
        view.progressValue = 0;
        view.hideButton = true;
        return view;
    }
    float percent = 0.0f;
    if (total != 0) {
        // Single precision, as in SizeText.h: 512 of 2048 gives 25.0, so the bar shows 25 and the
        // text shows "25.00%".
        percent = static_cast<float>(completed) * 100.0f / static_cast<float>(total);
    }
    // The cast truncates while %0.2f rounds: 33.339 puts the bar at 33 and the text at "33.34%".
    view.progressValue = static_cast<int>(percent);
    view.processText = StringToWString(FormatString("%0.2f%%", static_cast<double>(percent)));
    view.processColour = kRowProgressColour;
    return view;
}

stTaskRowView Text(std::uint32_t colour, const wchar_t* text) {
    stTaskRowView view;
    view.processText = text;
    view.processColour = colour;
    return view;
}

}  // namespace

stTaskRowView DescribeTaskRow(_TASKDOWNLOADSTATE state, std::uint32_t errCode, std::uint64_t total,
                              std::uint64_t completed) {
    if (state == TDS_FAILED || completed > total) {
        stTaskRowView view =
            Text(kRowFailedColour, errCode == ERRCODE_TOKEN_INVALID ? L"请求更新失败" : L"下载失败");
        view.hideButton = true;
        return view;
    }
    switch (state) {
        case TDS_WAITING:
            return Text(kRowWaitingColour, L"等待下载");
        case TDS_PAUSED:
            return Text(kRowWaitingColour, L"暂停下载");
        case TDS_COMPLETED: {
            // Finished is finished, whatever the sizes say (a file of unknown size included): the state
            // stays on an empty bar and the row can no longer be cancelled.
            stTaskRowView view = Text(kRowCompletedColour, L"下载完成");
            view.progressValue = 0;
            view.hideButton = true;
            return view;
        }
        default:
            return Progress(total, completed);
    }
}
