/*
 * Gathers host facts: network adapters, a MAC address chosen from them, the host name, an
 * operating system name, file sizes and the local time as text. ListNetworkAdapters folds the
 * getifaddrs entries into one NetworkAdapter per interface name; SelectLocalMacString and
 * FormatFirstMacAddress pick an address from that list by different rules. The MAC text and host
 * name are cached process-wide under one mutex once found, and the OS name comes from the
 * PRETTY_NAME line of os-release.
 */
#include "common/SystemInfo.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "common/StringUtil.h"

const char kMacFallbackText[] = "ovnkq";
const char kUnknownOperatingSystem[] = "unknown OperatingSystem.";

namespace {

constexpr std::size_t kHardwareAddressLength = 6;
// Longer host names are cut to this many bytes.
constexpr std::size_t kComputerNameLength = 15;

// Linear search by name; an unseen name is appended, so adapters keep their first-seen order.
NetworkAdapter& AdapterNamed(std::vector<NetworkAdapter>& adapters, const std::string& name) {
    auto found = std::find_if(adapters.begin(), adapters.end(),
                              [&name](const NetworkAdapter& adapter) { return adapter.name == name; });
    if (found != adapters.end()) {
        return *found;
    }
    adapters.push_back(NetworkAdapter{name, {}, {}, false});
    return adapters.back();
}

bool IsZero(const std::array<unsigned char, 4>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char byte) { return byte == 0; });
}

void AddInterfaceEntry(const ifaddrs& entry, std::vector<NetworkAdapter>& adapters) {
    NetworkAdapter& adapter = AdapterNamed(adapters, entry.ifa_name);
    adapter.loopback = (entry.ifa_flags & IFF_LOOPBACK) != 0;
    // An entry without an address still registers the adapter.
    if (entry.ifa_addr == nullptr) {
        return;
    }
    if (entry.ifa_addr->sa_family == AF_PACKET) {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
        // sll_halen is clamped to the size of sll_addr before copying.
        std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof(link->sll_addr));
        adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
    } else if (entry.ifa_addr->sa_family == AF_INET && IsZero(adapter.ipv4)) {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
        std::memcpy(adapter.ipv4.data(), &inet->sin_addr, adapter.ipv4.size());
    }
}

// The IPv4 address as the 32-bit number that its bytes make on a little-endian machine.
std::uint32_t LittleEndianKey(const std::array<unsigned char, 4>& bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string HexDigits(const std::vector<unsigned char>& bytes, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += FormatString("%02X", bytes[i]);
    }
    return text;
}

// Process-wide caches, filled on first success; any thread may ask.
std::mutex g_cacheMutex;
// Empty means not yet found; a failed lookup is not cached, so later calls try again.
std::string g_macAddressText;
std::string g_computerName;

}  // namespace

std::vector<NetworkAdapter> ListNetworkAdapters() {
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return adapters;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name != nullptr) {
            AddInterfaceEntry(*entry, adapters);
        }
    }
    freeifaddrs(list);
    return adapters;
}

bool IsUsableHardwareAddress(const NetworkAdapter& adapter) {
    const std::vector<unsigned char>& address = adapter.hardwareAddress;
    // Loopback adapters, addresses of other lengths and all-zero addresses are refused.
    return !adapter.loopback && address.size() == kHardwareAddressLength &&
           std::any_of(address.begin(), address.end(), [](unsigned char byte) { return byte != 0; });
}

std::string SelectLocalMacString(const std::vector<NetworkAdapter>& adapters, const std::string& fallback) {
    std::map<std::uint32_t, const NetworkAdapter*> byAddress;
    for (const NetworkAdapter& adapter : adapters) {
        // Adapters without an IPv4 address are skipped; a later adapter with the same key replaces
        // an earlier one.
        if (IsUsableHardwareAddress(adapter) && !IsZero(adapter.ipv4)) {
            byAddress[LittleEndianKey(adapter.ipv4)] = &adapter;
        }
    }
    if (byAddress.empty()) {
        return fallback;
    }
    return HexDigits(byAddress.begin()->second->hardwareAddress, "");
}

std::string GetLocalMacString(const std::string& fallback) {
    return SelectLocalMacString(ListNetworkAdapters(), fallback);
}

bool FormatFirstMacAddress(const std::vector<NetworkAdapter>& adapters, std::string& out) {
    for (const NetworkAdapter& adapter : adapters) {
        // Unlike SelectLocalMacString, no IPv4 address is needed and listing order decides; the
        // result looks like 00:1A:2B:3C:4D:5E.
        if (IsUsableHardwareAddress(adapter)) {
            out = HexDigits(adapter.hardwareAddress, ":");
            return true;
        }
    }
    return false;
}

bool GetMacAddressText(std::string& out) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_macAddressText.empty() && !FormatFirstMacAddress(ListNetworkAdapters(), g_macAddressText)) {
        return false;
    }
    out = g_macAddressText;
    return true;
}

bool GetComputerNameText(std::string& out) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_computerName.empty()) {
        char name[256] = {};
        // One byte is held back and the buffer starts zeroed, so the name stays NUL-terminated
        // even if truncated.
        if (gethostname(name, sizeof(name) - 1) == 0) {
            g_computerName.assign(name, strnlen(name, kComputerNameLength));
        }
    }
    out = g_computerName;
    // Returns true even when gethostname failed; out is then empty.
    return true;
}

std::string WindowsProductName(const WindowsVersionRecord& v) {
    struct Row {
        unsigned int major, minor;
        const char* name;
    };
    // Version 4.0: platformId 2 gives NT 4.0, 1 gives 95, anything else the unknown text.
    if (v.major == 4 && v.minor == 0) {
        if (v.platformId == 2) {
            return "Microsoft Windows NT 4.0";
        }
        return v.platformId == 1 ? "Microsoft Windows 95" : kUnknownOperatingSystem;
    }
    if (v.major == 5 && v.minor == 2) {
        // Version 5.2 splits on flags: a 64-bit workstation is XP x64, otherwise Server 2003 or
        // its R2.
        if (v.workstation && v.x64Processor) {
            return "Microsoft Windows XP Professional x64 Edition";
        }
        return v.serverR2 ? "Microsoft Windows Server 2003 R2" : "Microsoft Windows Server 2003";
    }
    if (v.major == 6 && v.minor == 0) {
        return v.workstation ? "Microsoft Windows Vista" : "Microsoft Windows Server 2008";
    }
    if (v.major == 6 && v.minor == 1) {
        return v.workstation ? "Microsoft Windows 7" : "Microsoft Windows Server 2008 R2";
    }
    static const Row kPlainRows[] = {{4, 10, "Microsoft Windows 98"},
                                     {4, 90, "Microsoft Windows Me"},
                                     {5, 0, "Microsoft Windows 2000"},
                                     {5, 1, "Microsoft Windows XP"}};
    for (const Row& row : kPlainRows) {
        if (v.major == row.major && v.minor == row.minor) {
            return row.name;
        }
    }
    return kUnknownOperatingSystem;
}

std::string PrettyNameFromOsRelease(const std::string& osRelease) {
    const std::string prefix = "PRETTY_NAME=";
    for (std::string line : SplitString(osRelease, "\n")) {
        TrimRight(TrimLeft(line));
        // Only a line starting with the key exactly, after trimming, counts.
        if (line.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        // Quotes are removed only when the same kind opens and closes the value: "My OS 1" becomes
        // My OS 1.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the next byte kept as is, so a\"b becomes a"b; a final
            // lone backslash stays.
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            unescaped += value[i];
        }
        return unescaped;
    }
    return std::string();
}

std::string GetOSProductName() {
    // /etc/os-release first; the second file is tried when the first is unreadable or has no name.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::string text;
        if (ReadFileToString(path, text)) {
            std::string name = PrettyNameFromOsRelease(text);
            if (!name.empty()) {
                return name;
            }
        }
    }
    return kUnknownOperatingSystem;
}

std::uint64_t GetFileSize64(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    // Non-blocking: opening a pipe without a writer would otherwise wait for one.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    struct stat info {};
    // Directories, devices, pipes and failed opens all give 0, so 0 also means unknown.
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::string FormatLocalTime(const std::tm& time) {
    // No padding; tm_year counts from 1900 and tm_mon from 0, so a time of 09:07:02 is written
    // 9:7:2.
    return FormatString("%d.%d.%d %d:%d:%d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
                        time.tm_min, time.tm_sec);
}

std::string GetLocalTimeString() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one, so threads don't race.
    localtime_r(&now, &local);
    return FormatLocalTime(local);
}
