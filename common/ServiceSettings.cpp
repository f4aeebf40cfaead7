/*
 * Finds and checks the installation's service settings. LoadServiceSettings tries the candidate
 * files in order and reads only the first one that exists. LoadServiceSettingsFile reads every
 * required key through a table of field pointers, strips trailing slashes from the bases, demands
 * https on the token bases, resolves the CA file and parses the reply limit. GetServiceSettings
 * caches one successful result behind a mutex and hands its CA file to the transport.
 */
#include "common/ServiceSettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "common/IniFile.h"
#include "common/SecureTransport.h"
#include "platform/Paths.h"

namespace {

// Pairs a key name with a pointer to the field it fills, so one loop reads and assigns every
// required key.
struct RequiredKey {
    const char* name;
    std::string ServiceSettings::*field;
};

// The order here is the order of the checks, so it decides which missing key an error names.
const RequiredKey kRequiredKeys[] = {
    {kKeyApiBase, &ServiceSettings::apiBase},
    {kKeyUploadLookupBase, &ServiceSettings::uploadLookupBase},
    {kKeyUploadApiBase, &ServiceSettings::uploadApiBase},
    {kKeyWebDriveSite, &ServiceSettings::webDriveSite},
    {kKeyServiceWebSite, &ServiceSettings::serviceWebSite},
    {kKeyAccountSite, &ServiceSettings::accountSite},
    {kKeyShopSite, &ServiceSettings::shopSite},
    {kKeyAppId, &ServiceSettings::appId},
    {kKeySigningKey, &ServiceSettings::signingKey},
    {kKeyAccountSigningKey, &ServiceSettings::accountSigningKey},
    {kKeyCipherFallbackKey, &ServiceSettings::cipherFallbackKey},
};

std::mutex g_settingsLock;
// Shared pointer to const: callers keep their snapshot even after ResetServiceSettings drops this
// one.
std::shared_ptr<const ServiceSettings> g_settings;

bool FileExists(const std::string& path) {
    std::ifstream file(path);
    return file.good();
}

// The values of the required keys and the CA file; false when the file cannot be read.
bool ReadValues(const std::string& path, std::map<std::string, std::string>& values) {
    CIniFile file(path);
    if (!file.Load()) {
        return false;
    }
    for (const RequiredKey& key : kRequiredKeys) {
        // An absent key reads as empty text, which the caller treats as missing.
        values[key.name] = file.GetValue(kServiceSettingsSection, key.name, std::string());
    }
    // Optional keys go into the same map so later lookups find them, empty when absent.
    for (const char* optional : {kKeyCaFile, kKeyMaxReplyBytes}) {
        values[optional] = file.GetValue(kServiceSettingsSection, optional, std::string());
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/etc/OrvaneCloud/service.ini" gives "/etc/OrvaneCloud"; a bare "service.ini" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string StripTrailingSlash(std::string base) {
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

std::string KeyError(const std::string& path, const char* key, const char* problem) {
    return "service settings: \"" + path + "\" key \"" + key + "\" " + problem;
}

// The bases that receive tokens and session values: the service bases, the account service site (the
// signed web-login address carries the token in its query) and the web drive site (where that sign-in
// leads). Plain http would send them in clear.
bool TokenBasesAreHttps(const ServiceSettings& read, const std::string& path, std::string& error) {
    const std::pair<const char*, const std::string*> bases[] = {
        {kKeyApiBase, &read.apiBase},
        {kKeyUploadLookupBase, &read.uploadLookupBase},
        {kKeyUploadApiBase, &read.uploadApiBase},
        {kKeyAccountSite, &read.accountSite},
        {kKeyWebDriveSite, &read.webDriveSite}};
    for (const auto& [key, base] : bases) {
        if (!IsHttpsUrl(*base)) {
            error = KeyError(path, key, "must be an https:// address");
            return false;
        }
    }
    return true;
}

// An absent value keeps the default; otherwise a positive decimal number of bytes.
bool ReadReplyLimit(const std::string& text, std::uint64_t& bytes) {
    if (text.empty()) {
        return true;
    }
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or blanks, the whole text must be used, and overflow is an error,
    // so "10k", "-1", " 5" and "0" all fail.
    if (problem != std::errc() || end != text.data() + text.size() || value == 0) {
        return false;
    }
    // Written only on success, so an absent value leaves the struct's default.
    bytes = value;
    return true;
}

}  // namespace

std::vector<std::string> ServiceSettingsCandidates() {
    std::vector<std::string> candidates;
    const char* configured = std::getenv(kServiceSettingsEnvironment);
    // An empty variable counts as unset.
    if (configured != nullptr && *configured != '\0') {
        candidates.emplace_back(configured);
    }
    const std::string programFolder = GetProgramFolder();
    if (!programFolder.empty()) {
        candidates.push_back(programFolder + "/" + kServiceSettingsFileName);
    }
    candidates.emplace_back(kServiceSettingsSystemFile);
    return candidates;
}

bool LoadServiceSettingsFile(const std::string& path, ServiceSettings& settings, std::string& error) {
    std::map<std::string, std::string> values;
    // A missing file and one that cannot be read give the same error.
    if (!FileExists(path) || !ReadValues(path, values)) {
        error = "service settings: cannot read \"" + path + "\"";
        return false;
    }
    ServiceSettings read;
    for (const RequiredKey& key : kRequiredKeys) {
        auto found = values.find(key.name);
        if (found == values.end() || found->second.empty()) {
            error = "service settings: \"" + path + "\" has no value for key \"" + key.name +
                    "\" in section [" + kServiceSettingsSection + "]";
            return false;
        }
        read.*key.field = found->second;
    }
    // Only the address bases are stripped; ids and keys are taken as written.
    for (std::string* base : {&read.apiBase, &read.uploadLookupBase, &read.uploadApiBase, &read.webDriveSite,
                              &read.serviceWebSite, &read.accountSite, &read.shopSite}) {
        *base = StripTrailingSlash(*base);
    }
    if (!TokenBasesAreHttps(read, path, error)) {
        return false;
    }
    const std::string& caFile = values[kKeyCaFile];
    if (!caFile.empty()) {
        // A relative name is taken from the settings file's folder: "certs/ca.pem" in
        // /etc/OrvaneCloud/service.ini becomes /etc/OrvaneCloud/certs/ca.pem.
        read.caFile = caFile[0] == '/' ? caFile : FolderOf(path) + "/" + caFile;
        if (!FileExists(read.caFile)) {
            error = KeyError(path, kKeyCaFile, "names a file that cannot be read");
            return false;
        }
    }
    if (!ReadReplyLimit(values[kKeyMaxReplyBytes], read.maxReplyBytes)) {
        error = KeyError(path, kKeyMaxReplyBytes, "must be a positive number of bytes");
        return false;
    }
    read.sourceFile = path;
    // The caller's struct changes only here, after every check passed.
    settings = std::move(read);
    return true;
}

bool LoadServiceSettings(ServiceSettings& settings, std::string& error) {
    const std::vector<std::string> candidates = ServiceSettingsCandidates();
    for (const std::string& candidate : candidates) {
        // The first existing candidate decides the outcome; a broken file there is reported even
        // when a later candidate would load.
        if (FileExists(candidate)) {
            return LoadServiceSettingsFile(candidate, settings, error);
        }
    }
    error = std::string("service settings: no ") + kServiceSettingsFileName + " found (looked at";
    for (const std::string& candidate : candidates) {
        error += " \"" + candidate + "\"";
    }
    error += ")";
    return false;
}

std::shared_ptr<const ServiceSettings> GetServiceSettings(std::string* error) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    // Loading under the lock lets only one thread read the file; a failure is not cached, so the
    // next call tries again.
    if (!g_settings) {
        auto settings = std::make_shared<ServiceSettings>();
        std::string problem;
        if (!LoadServiceSettings(*settings, problem)) {
            if (error != nullptr) {
                *error = problem;
            }
            return nullptr;
        }
        // Set before the settings are published, so any caller that gets them also finds their CA
        // file in place.
        SetTrustedCaFile(settings->caFile);
        g_settings = std::move(settings);
    }
    return g_settings;
}

void ResetServiceSettings() {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    // Leaves the trusted CA file as it is.
    g_settings.reset();
}
