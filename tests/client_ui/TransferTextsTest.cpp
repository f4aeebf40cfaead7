// The numbers of a task row: size and speed texts at the unit edges, the smoothed speed (also when a
// transfer starts again) and the progress bar's value and label.
#include <gtest/gtest.h>

#include "client/ui/tasks/TransferTexts.h"
#include "uilib/UiLib.h"

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = KiB * 1024;
constexpr std::uint64_t GiB = MiB * 1024;

TEST(TransferTextsTest, SizeAndSpeedTextsPickTheUnitAtEachEdge) {
    const struct {
        std::uint64_t value;
        const wchar_t* size;
        const wchar_t* speed;
    } cases[] = {
        {0, L"0B", L"0B/s "},
        {1023, L"1023B", L"1023B/s "},
        {1024, L"1.00KB", L"1.00KB/s"},
        {1536, L"1.50KB", L"1.50KB/s"},
        {MiB - 1, L"1024.00KB", L"1024.00KB/s"},  // single precision rounds up below the edge
        {MiB, L"1.00MB", L"1.00MB/s"},
        {GiB - 1, L"1024.00MB", L"1024.00MB/s"},
        {GiB, L"1.00GB", L"1.00GB/s"},
        {5 * GiB, L"5.00GB", L"5.00GB/s"},
        {2048 * GiB, L"2048.00GB", L"2048.00GB/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatSizeText(c.value), c.size);
        EXPECT_EQ(FormatSpeedText(c.value), c.speed);
    }
}

TEST(TransferTextsTest, SpeedIsSmoothedAndARestartCountsAsNoProgress) {
    // completed and previous as the engine hands them out, one second apart.
    const struct {
        std::uint64_t completed, previous, speed;
    } polls[] = {
        {4000, 0, 1000},     // 0 * 3/4 + 4000/4
        {8000, 4000, 1750},  // 750 + 1000
        {8000, 8000, 1312},  // stalled: 1750 * 3/4, truncated
        {1000, 8000, 984},   // started again from the beginning: no progress, no wrap
        {5000, 1000, 1738},  // 738 + 1000
    };
    std::uint64_t speed = 0;
    for (const auto& poll : polls) {
        SCOPED_TRACE(poll.completed);
        speed = NextSpeed(speed, poll.completed, poll.previous);
        EXPECT_EQ(speed, poll.speed);
    }
}

TEST(TransferTextsTest, ProgressValueAndLabel) {
    const struct {
        std::uint64_t total, completed;
        int value;
        const wchar_t* label;
        bool done;
    } cases[] = {
        {0, 0, 0, L"0B (0B/s )", false},  // a total of 0: the length is unknown
        {0, 500, 0, L"500B (0B/s )", false},
        {0, 3 * MiB / 2, 0, L"1.50MB (0B/s )", false},
        {1000, 0, 0, L"0.00% (0B/s )", false},
        {1000, 999, 99, L"99.90% (0B/s )", false},
        {1000, 1000, 100, L"100%", true},
        {1000, 1500, 100, L"100.00% (0B/s )", false},  // more than the total is still 100 %
        {3, 1, 33, L"33.33% (0B/s )", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + "/" + std::to_string(c.total));
        const ProgressView view = MakeProgressView(c.total, c.completed, FormatSpeedText(0));
        EXPECT_EQ(view.value, c.value);
        EXPECT_EQ(view.label, c.label);
        EXPECT_EQ(view.done, c.done);
    }
    EXPECT_EQ(MakeProgressView(4 * GiB, GiB, L"2.50MB/s").label, L"25.00% (2.50MB/s)");
}

}  // namespace
