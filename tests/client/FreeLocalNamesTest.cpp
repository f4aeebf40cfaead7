// Free local names for one command: sanitized, counted before the extension, never handed out twice.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "client/FreeLocalNames.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test gets its own temporary folder, so names created by one test never collide with those
// of another.
class FreeLocalNamesTest : public ::testing::Test {
protected:
    // Writes an empty file, which is enough for the name to count as taken on disk.
    void Touch(const std::string& name) { folder.WriteFile(name, ""); }
    testsupport::TempFolder folder;
};

// On-disk entries of every kind count as taken. A directory, a dangling link and a regular file
// all push the counter. With summary.final.pdf and summary.final(1).pdf present, the counter lands
// at (2), before the last extension only. readme has no extension, so the counter is appended.
TEST_F(FreeLocalNamesTest, ExistingNamesGetTheFirstFreeCounter) {
    Touch("summary.final.pdf");
    Touch("summary.final(1).pdf");
    Touch("readme");
    ::mkdir((folder.Path() + "/Photos").c_str(), 0700);
    ::symlink("/nonexistent", (folder.Path() + "/dangling.txt").c_str());
    Touch("trailing.");
    const struct {
        const char* cloudName;
        const char* expected;
    } cases[] = {
        {"new.txt", "new.txt"},
        {"summary.final.pdf", "summary.final(2).pdf"},
        {"readme", "readme(1)"},
        {"Photos", "Photos(1)"},
        {"dangling.txt", "dangling(1).txt"},
        {"trailing.", "trailing(1)"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "_.."},
        {"", "_"},
    };
    CFreeLocalNames names(folder.Path());
    for (const auto& c : cases) {
        // Streaming the cloud name labels a failure with its input.
        EXPECT_EQ(names.Take(c.cloudName), c.expected) << c.cloudName;
    }
}

TEST_F(FreeLocalNamesTest, NamesHandedOutInOneCommandAreNeverRepeated) {
    CFreeLocalNames names(folder.Path() + "/");
    EXPECT_EQ(names.Take("a.txt"), "a.txt");
    // Nothing named a.txt is on disk, so this counter comes from names already handed out by this
    // object.
    EXPECT_EQ(names.Take("a.txt"), "a(1).txt");
    // a(1).txt was handed out, so a new counter is added after it rather than bumping it to
    // a(2).txt.
    EXPECT_EQ(names.Take("a(1).txt"), "a(1)(1).txt");
    // a(1).txt is taken, so the next free counter for a.txt is 2.
    EXPECT_EQ(names.Take("a.txt"), "a(2).txt");
    // A new command starts from what is on disk.
    EXPECT_EQ(CFreeLocalNames(folder.Path()).Take("a.txt"), "a.txt");
}

}  // namespace
