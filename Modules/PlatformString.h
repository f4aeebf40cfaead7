#pragma once
// The client text sent as "platform": application id; file version; MAC text; "pc"; computer name;
// operating-system name, joined by ";".
#include <string>

struct PlatformFields {
    std::string appId;
    std::string fileVersion;  // "%d.%d.%d.%d", empty without a version
    std::string macText;      // "%02X:..:%02X", empty without an adapter
    std::string computerName;
    std::string osProductName;
};

std::string BuildPlatformString(const PlatformFields& fields);

// The process's client text: built on first use (safe when several threads ask at once), then copied.
// Empty while the install settings cannot be read; it is built once they can.
std::string GetPlatformString();
