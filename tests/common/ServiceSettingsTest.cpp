// service.ini: lookup order, required keys, the optional CA file, and errors that never carry a value.
#include "common/ServiceSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "common/SecureTransport.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempFolder;

// Every required key has a usable value here. The three key values begin with SECRET, so a test
// can search error text for that word to prove no value leaked.
const std::map<std::string, std::string> kCompleteValues = {
    {kKeyApiBase, "https://api.example.test/"},
    {kKeyUploadLookupBase, "https://lookup.example.test"},
    {kKeyUploadApiBase, "https://upload.example.test"},
    {kKeyWebDriveSite, "https://drive.example.test"},
    {kKeyServiceWebSite, "http://www.example.test"},
    {kKeyAccountSite, "https://account.example.test"},
    {kKeyShopSite, "https://shop.example.test"},
    {kKeyAppId, "0123456789abcdef0123456789abcdef"},
    {kKeySigningKey, "SECRET-signing-key-value-000000000000000"},
    {kKeyAccountSigningKey, "SECRET-account16"},
    {kKeyCipherFallbackKey, "SECRETfallback"},
};

// The [other] section also sets app_id, so a loader that ignored sections would pick up the wrong
// value. Keys are indented and padded around '=' to exercise trimming. std::map writes the keys in
// sorted order, not in the order listed.
std::string WriteIni(const TempFolder& folder, const std::map<std::string, std::string>& values,
                     const std::string& name = "service.ini") {
    std::string text = "# install settings\n[other]\napp_id=not-this-one\n\n[service]\n";
    for (const auto& [key, value] : values) {
        text += "  " + key + " = " + value + "\n";
    }
    return folder.WriteFile(name, text);
}

TEST(ServiceSettings, ReadsEveryValueOfTheServiceSection) {
    TempFolder folder;
    // Only needs to exist and be readable, since its content does not matter to the loader here.
    folder.WriteFile("ca.pem", "not checked here");
    // Copies the shared map, so adding ca_file leaves it unchanged for the other tests.
    auto values = kCompleteValues;
    // A relative CA path is resolved against the folder of the settings file, as the check on
    // caFile shows.
    values[kKeyCaFile] = "ca.pem";
    const std::string path = WriteIni(folder, values);
    ServiceSettings settings;
    std::string error;
    ASSERT_TRUE(LoadServiceSettingsFile(path, settings, error)) << error;
    EXPECT_EQ(settings.apiBase, "https://api.example.test");  // no trailing "/"
    EXPECT_EQ(settings.serviceWebSite, "http://www.example.test");
    EXPECT_EQ(settings.appId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.signingKey, kCompleteValues.at(kKeySigningKey));
    EXPECT_EQ(settings.accountSigningKey, kCompleteValues.at(kKeyAccountSigningKey));
    EXPECT_EQ(settings.cipherFallbackKey, kCompleteValues.at(kKeyCipherFallbackKey));
    EXPECT_EQ(settings.caFile, folder / "ca.pem");  // relative to the settings file
    EXPECT_EQ(settings.sourceFile, path);
}

// Each instance removes one required key from an otherwise complete file.
class ServiceSettingsMissingKey : public ::testing::TestWithParam<const char*> {};

TEST_P(ServiceSettingsMissingKey, NamesTheFileAndTheKeyAndNoValue) {
    TempFolder folder;
    auto values = kCompleteValues;
    values.erase(GetParam());
    const std::string path = WriteIni(folder, values);
    ServiceSettings settings;
    std::string error;
    ASSERT_FALSE(LoadServiceSettingsFile(path, settings, error));
    // The error must name both the file path and the quoted key, and must contain none of the
    // SECRET values.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("\"") + GetParam() + "\""), std::string::npos) << error;
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
}

// One test runs for each listed key.
INSTANTIATE_TEST_SUITE_P(Keys, ServiceSettingsMissingKey,
                         ::testing::Values(kKeyApiBase, kKeyUploadLookupBase, kKeyAppId, kKeySigningKey,
                                           kKeyAccountSigningKey, kKeyCipherFallbackKey, kKeyShopSite));

TEST(ServiceSettings, AnEmptyValueCountsAsMissing) {
    TempFolder folder;
    auto values = kCompleteValues;
    // Written as "app_id = " with nothing after it, which the loader must treat like an absent
    // key.
    values[kKeyAppId] = "";
    ServiceSettings settings;
    std::string error;
    EXPECT_FALSE(LoadServiceSettingsFile(WriteIni(folder, values), settings, error));
    EXPECT_NE(error.find("\"app_id\""), std::string::npos) << error;
}

TEST(ServiceSettings, ACaFileThatCannotBeReadIsAnError) {
    TempFolder folder;
    auto values = kCompleteValues;
    // An absolute path to a file that is never created.
    values[kKeyCaFile] = folder / "missing.pem";
    ServiceSettings settings;
    std::string error;
    EXPECT_FALSE(LoadServiceSettingsFile(WriteIni(folder, values), settings, error));
    EXPECT_NE(error.find("\"ca_file\""), std::string::npos) << error;
}

// Values that cannot be used: the file and the key are named, the value is not.
TEST(ServiceSettings, UnusableValuesAreRefusedByKey) {
    struct Case {
        const char* key;
        const char* value;
        const char* problem;  // empty: accepted
    };
    const Case cases[] = {
        {kKeyApiBase, "http://api.example.test", "must be an https:// address"},
        {kKeyUploadLookupBase, "http://lookup.example.test", "must be an https:// address"},
        {kKeyUploadApiBase, "ftp://upload.example.test", "must be an https:// address"},
        {kKeyApiBase, "api.example.test", "must be an https:// address"},
        {kKeyApiBase, "HTTPS://api.example.test", ""},
        // The signed web-login address carries the token in its query, and leads to the web drive site.
        {kKeyAccountSite, "http://account.example.test", "must be an https:// address"},
        {kKeyWebDriveSite, "http://drive.example.test", "must be an https:// address"},
        {kKeyMaxReplyBytes, "0", "must be a positive number of bytes"},
        {kKeyMaxReplyBytes, "-1", "must be a positive number of bytes"},
        {kKeyMaxReplyBytes, "64 MiB", "must be a positive number of bytes"},
        {kKeyMaxReplyBytes, "99999999999999999999999", "must be a positive number of bytes"},
        {kKeyMaxReplyBytes, "1048576", ""},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        auto values = kCompleteValues;
        values[test.key] = test.value;
        const std::string path = WriteIni(folder, values);
        ServiceSettings settings;
        std::string error;
        // A case with an empty problem must load, and any other case must fail.
        EXPECT_EQ(LoadServiceSettingsFile(path, settings, error), *test.problem == '\0')
            << test.key << test.value;
        if (*test.problem != '\0') {
            // The whole error text is compared, so it must be exactly file, key and problem, and a
            // value appearing in it would be a mismatch.
            EXPECT_EQ(error, "service settings: \"" + path + "\" key \"" + test.key + "\" " + test.problem);
        }
    }
}

TEST(ServiceSettings, TheReplyLimitIsSixtyFourMebibytesUnlessSet) {
    TempFolder folder;
    auto values = kCompleteValues;
    ServiceSettings settings;
    std::string error;
    ASSERT_TRUE(LoadServiceSettingsFile(WriteIni(folder, values), settings, error)) << error;
    // With no max_reply_bytes key the limit is 64 * 1024 * 1024 = 67108864 bytes.
    EXPECT_EQ(settings.maxReplyBytes, 64u * 1024 * 1024);
    values[kKeyMaxReplyBytes] = "1048576";
    // The same settings object is loaded again, so the second load must overwrite the earlier
    // limit.
    ASSERT_TRUE(LoadServiceSettingsFile(WriteIni(folder, values), settings, error)) << error;
    EXPECT_EQ(settings.maxReplyBytes, 1048576u);
}

TEST(ServiceSettings, TheEnvironmentVariableIsLookedAtFirst) {
    TempFolder folder;
    ScopedEnvironment environment;
    const std::string path = WriteIni(folder, kCompleteValues, "custom.ini");
    // ScopedEnvironment restores the variable when the test ends.
    environment.Set(kServiceSettingsEnvironment, path);
    const auto candidates = ServiceSettingsCandidates();
    // The environment path comes first and the fixed system file last, and other places may lie
    // between them.
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates.front(), path);
    EXPECT_EQ(candidates.back(), kServiceSettingsSystemFile);
    ServiceSettings settings;
    std::string error;
    ASSERT_TRUE(LoadServiceSettings(settings, error)) << error;
    EXPECT_EQ(settings.sourceFile, path);
}

TEST(ServiceSettings, NoFileAnywhereNamesEveryPlaceLookedAt) {
    TempFolder folder;
    ScopedEnvironment environment;
    environment.Set(kServiceSettingsEnvironment, folder / "absent.ini");
    ServiceSettings settings;
    std::string error;
    // Skips rather than fails on such a machine, because the loader would succeed from that file.
    if (std::ifstream(kServiceSettingsSystemFile).good()) {
        GTEST_SKIP() << "this machine has " << kServiceSettingsSystemFile;
    }
    ASSERT_FALSE(LoadServiceSettings(settings, error));
    // Every place that was looked at must be named in the error.
    for (const std::string& candidate : ServiceSettingsCandidates()) {
        EXPECT_NE(error.find(candidate), std::string::npos) << error;
    }
}

TEST(ServiceSettings, TheProcessSettingsHandTheirCaFileToTheTransport) {
    TempFolder folder;
    ScopedEnvironment environment;
    folder.WriteFile("ca.pem", "pem");
    auto values = kCompleteValues;
    values[kKeyCaFile] = folder / "ca.pem";
    environment.Set(kServiceSettingsEnvironment, WriteIni(folder, values));
    // The process-wide settings are read once and cached. The cache is cleared here so this file
    // is read, and cleared again at the end so it does not leak into other tests.
    ResetServiceSettings();
    std::string error;
    auto settings = GetServiceSettings(&error);
    ASSERT_NE(settings, nullptr) << error;
    // Loading the process settings also hands the CA path to the secure transport.
    EXPECT_EQ(GetTrustedCaFile(), folder / "ca.pem");
    EXPECT_EQ(GetServiceSettings().get(), settings.get());  // read once
    ResetServiceSettings();
    // Clears the transport's CA path that the load set.
    SetTrustedCaFile("");
}

}  // namespace
