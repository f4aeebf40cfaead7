/*
 * Checks that errno values map to the expected numeric error codes.
 */
#include "platform/Win32Error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Win32ErrorFromErrno, MapsTheErrorsThatTheProgramsShow) {
    struct Case {
        int error;
        unsigned long expected;
    };
    const Case cases[] = {
        {0, 0},        {ENOENT, 2},   {ENOTDIR, 3},        {EACCES, 5},  {EPERM, 5},
        {ENOSPC, 112}, {EEXIST, 183}, {ENAMETOOLONG, 206}, {EINVAL, 87}, {EXDEV, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Win32ErrorFromErrno(c.error), c.expected) << "errno " << c.error;
    }
}

}  // namespace
