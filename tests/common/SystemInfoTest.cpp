/*
 * Tests the machine information helpers. Adapter lists are built by hand, so MAC selection and
 * formatting run on fixed input. Tests on the real machine check only the shape of what the
 * lookups return. Also covered are the cut host name, a Windows version-to-name table, parsing of
 * PRETTY_NAME from os-release text, file sizes past 4 GiB and on a pipe, and local time written
 * without leading zeros.
 */
#include "common/SystemInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <future>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;
using Adapters = std::vector<NetworkAdapter>;

// Every adapter here is named "eth". An IPv4 address of all zeros stands for an adapter with no
// IPv4 address.
NetworkAdapter Adapter(std::vector<unsigned char> mac, std::array<unsigned char, 4> ipv4,
                       bool loopback = false) {
    return NetworkAdapter{"eth", std::move(mac), ipv4, loopback};
}

const std::vector<unsigned char> kMacA = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const std::vector<unsigned char> kMacB = {0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56};
const std::vector<unsigned char> kMacC = {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02};

TEST(MacSelection, FallbackLettersNeverChange) {
    // Remembered passwords of machines without a usable adapter are enciphered with these letters.
    EXPECT_STREQ(kMacFallbackText, "ovnkq");
}

TEST(MacSelection, PicksTheAdapterWhoseAddressIsSmallestWithTheLastOctetWeighingMost) {
    struct Case {
        const char* what;
        Adapters adapters;
        std::string expected;
    };
    const Case cases[] = {
        {"no adapters", {}, "ovnkq"},
        {"loopback only", {Adapter({1, 2, 3, 4, 5, 6}, {127, 0, 0, 1}, true)}, "ovnkq"},
        {"all-zero address", {Adapter({0, 0, 0, 0, 0, 0}, {10, 0, 0, 5})}, "ovnkq"},
        {"no IPv4 address", {Adapter(kMacA, {0, 0, 0, 0})}, "ovnkq"},
        {"address of another length", {Adapter({1, 2, 3, 4, 5, 6, 7, 8}, {10, 0, 0, 5})}, "ovnkq"},
        {"single adapter", {Adapter(kMacA, {192, 168, 1, 20})}, "001A2B3C4D5E"},
        {"last octet 5 beats last octet 20",
         {Adapter(kMacA, {192, 168, 1, 20}), Adapter(kMacB, {10, 0, 0, 5})},
         "F0DEBC9A7856"},
        {"192.168.1.2 beats 10.0.0.9 although its first octet is larger",
         {Adapter(kMacA, {10, 0, 0, 9}), Adapter(kMacB, {192, 168, 1, 2})},
         "F0DEBC9A7856"},
        {"a later adapter with the same address replaces the earlier",
         {Adapter(kMacA, {10, 0, 0, 5}), Adapter(kMacC, {10, 0, 0, 5})},
         "0242AC110002"},
        {"unusable adapters are passed over",
         {Adapter(kMacB, {0, 0, 0, 1}, true), Adapter(kMacA, {10, 0, 0, 200})},
         "001A2B3C4D5E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectLocalMacString(c.adapters, kMacFallbackText), c.expected) << c.what;
    }
    // The fallback is whatever text the caller passes, not a fixed value.
    EXPECT_EQ(SelectLocalMacString({}, "other"), "other");
}

TEST(MacAddressText, FirstUsableAdapterInListOrder) {
    std::string out = "kept";
    // Takes the first adapter in list order that is not loopback and has a non-zero MAC, and
    // writes it as colon-separated uppercase hex. When none qualifies, the output is left alone
    // and false is returned.
    EXPECT_FALSE(
        FormatFirstMacAddress({Adapter(kMacA, {127, 0, 0, 1}, true), Adapter({0, 0, 0, 0, 0, 0}, {})}, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(
        FormatFirstMacAddress({Adapter(kMacB, {}, true), Adapter(kMacA, {}), Adapter(kMacC, {})}, out));
    EXPECT_EQ(out, "00:1A:2B:3C:4D:5E") << "no IPv4 address is needed";
}

TEST(MacAddressText, ThisMachineGivesTwelveDigitsOrTheFallback) {
    std::string mac = GetLocalMacString();
    // Only the form is checked, since the real adapters differ from machine to machine.
    if (mac != kMacFallbackText) {
        ASSERT_EQ(mac.size(), 12u);
        for (char c : mac) {
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) &&
                        !std::islower(static_cast<unsigned char>(c)));
        }
    }
    for (const NetworkAdapter& adapter : ListNetworkAdapters()) {
        EXPECT_FALSE(adapter.name.empty());
    }
}

TEST(ComputerName, HostNameCutToFifteenCharacters) {
    char host[256] = {};
    // Keeps one byte back, so the buffer stays NUL-terminated even if the name fills it.
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    std::string name;
    EXPECT_TRUE(GetComputerNameText(name));
    // substr stops at the end of the string, so names shorter than 15 characters are kept whole.
    EXPECT_EQ(name, std::string(host).substr(0, 15));
}

TEST(WindowsProductName, VersionTable) {
    struct Case {
        WindowsVersionRecord version;
        const char* name;
    };
    // Each record gives major, minor and platform, then up to three flags that choose between the
    // client and server names for 5.2 and 6.x. With platform 2, 4.0 is NT 4.0, but with platform 1
    // it is 95. Anything past 6.1, or with platform 0, gives the unknown text.
    const Case cases[] = {
        {{4, 0, 2}, "Microsoft Windows NT 4.0"},
        {{4, 0, 1}, "Microsoft Windows 95"},
        {{4, 10, 1}, "Microsoft Windows 98"},
        {{4, 90, 1}, "Microsoft Windows Me"},
        {{5, 0, 2}, "Microsoft Windows 2000"},
        {{5, 1, 2, true}, "Microsoft Windows XP"},
        {{5, 2, 2, true, true}, "Microsoft Windows XP Professional x64 Edition"},
        {{5, 2, 2, true, false, true}, "Microsoft Windows Server 2003 R2"},
        {{5, 2, 2, false, true, false}, "Microsoft Windows Server 2003"},
        {{6, 0, 2, true}, "Microsoft Windows Vista"},
        {{6, 0, 2, false}, "Microsoft Windows Server 2008"},
        {{6, 1, 2, true}, "Microsoft Windows 7"},
        {{6, 1, 2, false}, "Microsoft Windows Server 2008 R2"},
        {{6, 2, 2, true}, "unknown OperatingSystem."},
        {{10, 0, 2, true}, "unknown OperatingSystem."},
        {{4, 0, 0}, "unknown OperatingSystem."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsProductName(c.version), c.name) << c.version.major << "." << c.version.minor;
    }
}

TEST(OsRelease, PrettyNameIsUnquotedAndUnescaped) {
    EXPECT_EQ(PrettyNameFromOsRelease(
                  "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(PrettyNameFromOsRelease("PRETTY_NAME='Single quoted'"), "Single quoted");
    EXPECT_EQ(PrettyNameFromOsRelease("PRETTY_NAME=Bare"), "Bare");
    EXPECT_EQ(PrettyNameFromOsRelease("PRETTY_NAME=\"Say \\\"hi\\\" \\\\ now\""), "Say \"hi\" \\ now");
    // Text without a PRETTY_NAME line gives an empty name.
    EXPECT_EQ(PrettyNameFromOsRelease("NAME=Only\n"), "");
    EXPECT_FALSE(GetOSProductName().empty());
}

TEST(GetFileSize64, SizeOfRegularFilesOnly) {
    TempFolder temp;
    EXPECT_EQ(GetFileSize64(temp.WriteFile("five", "12345").c_str()), 5u);
    EXPECT_EQ(GetFileSize64(temp.WriteFile("empty", "").c_str()), 0u);
    EXPECT_EQ(GetFileSize64((temp / "missing").c_str()), 0u);
    EXPECT_EQ(GetFileSize64(temp.Path().c_str()), 0u);
    // A missing file, a folder and a null path all give 0.
    EXPECT_EQ(GetFileSize64(nullptr), 0u);
    // Past 4 GiB: a sparse file takes no disk space.
    std::string big = temp.WriteFile("big", "");
    // 5ull << 30 is 5 GiB, more than a 32-bit size can hold.
    const std::uint64_t fiveGiB = 5ull << 30;
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(fiveGiB)), 0);
    EXPECT_EQ(GetFileSize64(big.c_str()), fiveGiB);
}

TEST(GetFileSize64, PipeWithoutAWriterGivesZeroWithoutWaiting) {
    TempFolder temp;
    std::string pipe = temp / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Runs on another thread, so an open that blocks on the FIFO cannot hang the test past the
    // 30-second wait.
    auto size = std::async(std::launch::async, [&pipe] { return GetFileSize64(pipe.c_str()); });
    if (size.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Release the reader blocked in open so that the test can end.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "GetFileSize64 waited for a writer of the pipe";
    }
    EXPECT_EQ(size.get(), 0u);
}

std::tm Time(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(LocalTime, NoLeadingZeros) {
    EXPECT_EQ(FormatLocalTime(Time(2024, 3, 5, 7, 8, 9)), "2024.3.5 7:8:9");
    EXPECT_EQ(FormatLocalTime(Time(2024, 12, 31, 23, 59, 0)), "2024.12.31 23:59:0");
    // The time of day varies, so only a lower bound of fourteen characters, the shortest possible
    // form, is checked.
    EXPECT_GE(GetLocalTimeString().size(), std::string("2024.1.1 0:0:0").size());
}

}  // namespace
