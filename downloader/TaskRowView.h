#pragma once
// What a task row shows after a poll of its engine task: the state text and its colour, the bar and the
// cancel button. Fields left empty keep what the row shows already.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/TaskTypes.h"

// Status colours of task rows, the same in every program of the product.
constexpr std::uint32_t kRowFailedColour = 0xFFEA393A;
constexpr std::uint32_t kRowWaitingColour = 0xFFFB9200;
constexpr std::uint32_t kRowCompletedColour = 0xFF55C43F;
constexpr std::uint32_t kRowProgressColour = 0xFF373737;

struct stTaskRowView {
    std::optional<std::wstring> processText;
    std::uint32_t processColour = kRowProgressColour;
    std::optional<int> progressValue;  // 0 to 100
    bool hideButton = false;
};

// Failed (or more received than the total): red "下载失败" ("请求更新失败" for an expired upload token),
// no button. Waiting and paused: orange texts. Completed: green "下载完成" on an empty bar, no button.
// Otherwise the percent with two decimals in grey and the bar in whole percents; a row whose bytes have
// all arrived shows an empty bar and no button.
stTaskRowView DescribeTaskRow(_TASKDOWNLOADSTATE state, std::uint32_t errCode, std::uint64_t total,
                              std::uint64_t completed);
