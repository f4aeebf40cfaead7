// The table of uploads in progress: a name is refused a second time for the same folder, in any case of
// its letters, until its upload ends; other folders are separate.
#include "client/ui/view/UploadingTable.h"

#include <gtest/gtest.h>

#include <mutex>

#include "common/Trace.h"

namespace {

TEST(UploadingTableTest, ANameIsMarkedOncePerFolderWithoutRegardToCase) {
    CUploadingTable table;
    EXPECT_FALSE(table.Mark("dir1", "Report.PDF"));
    EXPECT_TRUE(table.Mark("dir1", "report.pdf"));
    EXPECT_FALSE(table.Mark("dir2", "report.pdf"));
    EXPECT_FALSE(table.Mark("dir1", "other.pdf"));

    table.Clear("dir1", "REPORT.pdf");
    EXPECT_FALSE(table.IsMarked("dir1", "Report.PDF"));
    EXPECT_TRUE(table.IsMarked("dir1", "other.pdf"));
    EXPECT_FALSE(table.Mark("dir1", "report.pdf"));  // may start again
}

TEST(UploadingTableTest, ClearingAnUnknownMarkOnlyTracesAndClearAllEmptiesEveryFolder) {
    std::vector<std::string> traces;
    SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    CUploadingTable table;
    table.Mark("dir1", "a.txt");
    table.Clear("dir9", "a.txt");
    table.Clear("dir1", "b.txt");  // a known folder without that name: nothing
    SetTraceSink(nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{
                          "CIconViewUI::ClearFileUploadingState for file[a.txt] is dir uploading?"});
    EXPECT_TRUE(table.IsMarked("dir1", "a.txt"));

    table.Mark("dir2", "c.txt");
    table.ClearAll();
    EXPECT_FALSE(table.IsMarked("dir1", "a.txt"));
    EXPECT_FALSE(table.Mark("dir2", "c.txt"));
}

}  // namespace
