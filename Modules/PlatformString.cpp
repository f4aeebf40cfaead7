/*
 * Builds the client platform text once and caches it behind a lock. GetPlatformString takes the
 * application id from the settings, collects the system fields and joins them.
 */
#include "Modules/PlatformString.h"

#include <mutex>

#include "common/ServiceSettings.h"
#include "common/SystemInfo.h"
#include "common/TextConvert.h"

namespace {

std::mutex g_platformLock;
// Empty means not yet built. It stays empty while the settings are unreadable, so a later call
// tries again.
std::string g_platform;

PlatformFields CollectPlatformFields(const std::string& appId) {
    PlatformFields fields;
    fields.appId = appId;
    fields.fileVersion = ORVANE_FILE_VERSION;
    // When the MAC lookup fails, the field is cleared so it reads empty.
    if (!GetMacAddressText(fields.macText)) {
        fields.macText.clear();
    }
    std::string computerName;
    GetComputerNameText(computerName);
    fields.computerName = AnsiToUtf8String(computerName);
    fields.osProductName = GetOSProductName();
    return fields;
}

}  // namespace

std::string BuildPlatformString(const PlatformFields& fields) {
    return fields.appId + ";" + fields.fileVersion + ";" + fields.macText + ";pc;" + fields.computerName +
           ";" + fields.osProductName;
}

std::string GetPlatformString() {
    std::lock_guard<std::mutex> lock(g_platformLock);
    if (g_platform.empty()) {
        const auto settings = GetServiceSettings();
        if (settings) {
            g_platform = BuildPlatformString(CollectPlatformFields(settings->appId));
        }
    }
    return g_platform;
}
