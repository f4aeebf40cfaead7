#pragma once
// The settings supplied with the installation (service.ini): the service's addresses, the application id,
// the signing keys, the cipher fallback key and an optional CA file. Looked up at $ORVANE_SERVICE_CONFIG,
// then beside the program, then /etc/OrvaneCloud/service.ini. Values are never logged or shown; errors
// name only the file and the key. The file is read with CIniFile: section [service], "key=value" lines;
// a "#" starts a comment, so no value may hold one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/HttpClient.h"

inline constexpr char kServiceSettingsFileName[] = "service.ini";
inline constexpr char kServiceSettingsEnvironment[] = "ORVANE_SERVICE_CONFIG";
inline constexpr char kServiceSettingsSystemFile[] = "/etc/OrvaneCloud/service.ini";
inline constexpr char kServiceSettingsSection[] = "service";

inline constexpr char kKeyApiBase[] = "api_base";
inline constexpr char kKeyUploadLookupBase[] = "upload_lookup_base";
inline constexpr char kKeyUploadApiBase[] = "upload_api_base";
inline constexpr char kKeyWebDriveSite[] = "web_drive_site";
inline constexpr char kKeyServiceWebSite[] = "service_web_site";
inline constexpr char kKeyAccountSite[] = "account_site";
inline constexpr char kKeyShopSite[] = "shop_site";
inline constexpr char kKeyAppId[] = "app_id";
inline constexpr char kKeySigningKey[] = "signing_key";
inline constexpr char kKeyAccountSigningKey[] = "account_signing_key";
inline constexpr char kKeyCipherFallbackKey[] = "cipher_fallback_key";
inline constexpr char kKeyCaFile[] = "ca_file";
inline constexpr char kKeyMaxReplyBytes[] = "max_reply_bytes";

struct ServiceSettings {
    std::string apiBase;            // HTTPS base of the service API (no trailing "/")
    std::string uploadLookupBase;   // base of the upload-server lookup service
    std::string uploadApiBase;      // base of the API host used by the engine's upload-token refresh
    std::string webDriveSite;       // HTTPS base of the web drive site
    std::string serviceWebSite;     // base of the service web site (share and invite links)
    std::string accountSite;        // HTTPS base of the account service site
    std::string shopSite;           // HTTPS base of the shop
    std::string appId;              // 32 lower-case hexadecimal digits
    std::string signingKey;         // signs the sign-in service calls
    std::string accountSigningKey;  // signs the account service's web-login address
    std::string cipherFallbackKey;  // key of the remembered account when no adapter address exists
    std::string caFile;             // optional: CA file that replaces the system trust store
    std::uint64_t maxReplyBytes = kDefaultReplyLimitBytes;  // optional: largest service reply taken
    std::string sourceFile;                                 // the file these values were read from
};

// The files looked at, in order.
std::vector<std::string> ServiceSettingsCandidates();

// Reads one file. False with one clear error naming the file and the first missing key, or the first key
// whose value cannot be used: the bases that carry tokens (api_base, upload_lookup_base, upload_api_base,
// account_site, web_drive_site) must be https:// addresses; max_reply_bytes must be a positive number.
bool LoadServiceSettingsFile(const std::string& path, ServiceSettings& settings, std::string& error);

// Reads the first candidate that exists. False with an error naming the files looked at, or the file and key.
bool LoadServiceSettings(ServiceSettings& settings, std::string& error);

// The process's settings, read once on first use; null (with `error`) when they cannot be read. A
// successful read hands the CA file to the transport (SetTrustedCaFile).
std::shared_ptr<const ServiceSettings> GetServiceSettings(std::string* error = nullptr);

// Forgets the process's settings so that the next GetServiceSettings reads them again (tests).
void ResetServiceSettings();
