#pragma once
// The machine's description for the service (adapter address, computer name, system product name), the
// adapter address used as key material for remembered sign-in values, file sizes and the local time text.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One network interface as the system lists it.
struct NetworkAdapter {
    std::string name;
    std::vector<unsigned char> hardwareAddress;
    // First IPv4 address in network byte order as the bytes lie in memory; all zero when none.
    std::array<unsigned char, 4> ipv4{};
    bool loopback = false;
};

// Five lower-case letters that stand in for the adapter address when no adapter qualifies. Remembered
// passwords are enciphered with it, so it never changes between versions.
extern const char kMacFallbackText[];

// The interfaces of this machine in the system's order (getifaddrs).
std::vector<NetworkAdapter> ListNetworkAdapters();

// True for a 6-byte address that is not all zero, on an interface that is not the loopback.
bool IsUsableHardwareAddress(const NetworkAdapter& adapter);

// Key material: among usable adapters with a non-zero IPv4 address, the one whose address, read as a
// little-endian 32-bit number (so the last octet weighs most), is smallest; a later adapter with the same
// number replaces an earlier one. 12 upper-case hexadecimal digits, or the fallback when none qualifies.
// The installation's settings may supply the fallback; it must then hold the same letters.
std::string SelectLocalMacString(const std::vector<NetworkAdapter>& adapters, const std::string& fallback);
std::string GetLocalMacString(const std::string& fallback = kMacFallbackText);

// "%02X:%02X:%02X:%02X:%02X:%02X" of the first usable adapter in list order; false when there is none.
bool FormatFirstMacAddress(const std::vector<NetworkAdapter>& adapters, std::string& out);
// The same for this machine, cached after the first success; the output is untouched on failure.
bool GetMacAddressText(std::string& out);

// The host name cut to 15 characters, cached. Always true.
bool GetComputerNameText(std::string& out);

// The Windows version record that the product name table reads.
struct WindowsVersionRecord {
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned int platformId = 0;
    bool workstation = false;
    bool x64Processor = false;
    bool serverR2 = false;
};
// "Microsoft Windows ..." for the known versions, "unknown OperatingSystem." otherwise.
std::string WindowsProductName(const WindowsVersionRecord& version);

extern const char kUnknownOperatingSystem[];

// PRETTY_NAME of an os-release text with its quotes and escapes removed; empty when absent.
std::string PrettyNameFromOsRelease(const std::string& osRelease);
// This system's product name (os-release); "unknown OperatingSystem." when it cannot be read.
std::string GetOSProductName();

// Size of the regular file; 0 when it cannot be opened or is no regular file.
std::uint64_t GetFileSize64(const char* path);

// "%d.%d.%d %d:%d:%d" (year, month, day, hour, minute, second, no leading zeros).
std::string FormatLocalTime(const std::tm& time);
std::string GetLocalTimeString();
