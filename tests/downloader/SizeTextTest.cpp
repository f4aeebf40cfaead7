// The size texts of the dialog and the rows, and the free-space line.
#include "downloader/SizeText.h"

#include <gtest/gtest.h>

namespace {

// The task format writes "Bytes", "M" and "G"; the polled format writes "B", "MB" and "GB". Both
// switch at 1024, 1048576 and 1073741824 bytes.
TEST(SizeTextTest, BothFormatsSwitchUnitsAtTheSameBounds) {
    struct Case {
        std::uint64_t bytes;
        const char* task;
        const char* polled;
    };
    const std::vector<Case> cases = {
        {0, "0Bytes", "0B"},
        {1023, "1023Bytes", "1023B"},
        {1024, "1.00KB", "1.00KB"},
        {1536, "1.50KB", "1.50KB"},
        {1048575, "1024.00KB", "1024.00KB"},  // just below 1 MiB, rounded in print
        {1048576, "1.00M", "1.00MB"},
        {5 * 1048576 + 524288, "5.50M", "5.50MB"},
        {1073741823, "1024.00M", "1024.00MB"},
        {1073741824, "1.00G", "1.00GB"},
        {3ULL * 1073741824 + 536870912, "3.50G", "3.50GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatTaskSize(c.bytes), c.task);
        EXPECT_EQ(FormatPolledSize(c.bytes), c.polled);
    }
}

// 12 GiB plus gib - 1 bytes shows 12.0G, so the value is cut down, not rounded; the one decimal
// shown is 0 in every case here.
TEST(SizeTextTest, FreeSpaceIsRoundedDownToWholeGibibytes) {
    const std::int64_t gib = 1073741824;
    EXPECT_EQ(FormatFreeSpace("/home", 12 * gib + gib - 1), "/home盘剩余空间: 12.0G");
    EXPECT_EQ(FormatFreeSpace("/", gib - 1), "/盘剩余空间: 0.0G");
    EXPECT_EQ(FormatFreeSpace("/", 0), "/盘剩余空间: 0.0G");
}

}  // namespace
