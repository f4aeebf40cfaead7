// The client text: six fields joined by ";", built once even when threads ask at the same time.
#include "Modules/PlatformString.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/SystemInfo.h"
#include "tests/support/ServiceTestBed.h"

namespace {

// PlatformFields holds five values, and the builder inserts a fixed "pc" as the fourth field,
// between the MAC and the host.
TEST(PlatformString, JoinsTheSixFields) {
    PlatformFields fields{"0123456789abcdef0123456789abcdef", "1.2.3.4", "00:1A:2B:3C:4D:5E", "host",
                          "Debian GNU/Linux 12 (bookworm)"};
    EXPECT_EQ(
        BuildPlatformString(fields),
        "0123456789abcdef0123456789abcdef;1.2.3.4;00:1A:2B:3C:4D:5E;pc;host;Debian GNU/Linux 12 (bookworm)");
}

// Empty fields still get their separators, so a reader can split the text by position.
TEST(PlatformString, EmptyFieldsKeepTheirPlace) {
    PlatformFields fields{"id", "", "", "host", "unknown OperatingSystem."};
    EXPECT_EQ(BuildPlatformString(fields), "id;;;pc;host;unknown OperatingSystem.");
}

class PlatformStringOfTheProcess : public ServiceTestBed {};

TEST_F(PlatformStringOfTheProcess, IsBuiltOnceFromSettingsAndMachine) {
    // Eight threads ask at once; every one must get the same complete text.
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = GetPlatformString(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::string mac;
    GetMacAddressText(mac);
    std::string host;
    GetComputerNameText(host);
    const std::string expected =
        Service().Options().appId + ";1.0.0.0;" + mac + ";pc;" + host + ";" + GetOSProductName();
    for (const std::string& text : seen) {
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
