/*
 * Reads, writes and clears the sign-in values of the settings file through CIniFile. The account
 * and password are enciphered with DesEncrypt under the caller's key text. ReadRememberedLogin
 * restores an account only when the deciphered account equals the plain copy stored beside it, so
 * a different key or an edited file gives no account rather than wrong text. WriteRememberedLogin
 * and ForgetSignInChoices write nothing when the file fails to load, and neither deletes a key.
 */
#include "client/ui/login/RememberedLogin.h"

#include "common/DesCipher.h"
#include "common/IniFile.h"

namespace {

constexpr char kSectionSetting[] = "setting";
constexpr char kSectionInfo[] = "info";
constexpr char kKeySaveLogin[] = "savelogin";
constexpr char kKeyAutoLogin[] = "autologin";
constexpr char kKeyAccountPlain[] = "qorbacount";
constexpr char kKeyAccount[] = "qorba";
constexpr char kKeyPassword[] = "qorbp";

}  // namespace

RememberedLogin ReadRememberedLogin(const std::string& settingsPath, const std::string& keyText) {
    RememberedLogin remembered;
    if (settingsPath.empty()) {
        return remembered;
    }
    CIniFile ini(settingsPath);
    ini.Load();
    // Both flags come back even when the account below is not restored.
    remembered.saveLogin = ini.GetInt(kSectionSetting, kKeySaveLogin) != 0;
    remembered.autoLogin = ini.GetInt(kSectionSetting, kKeyAutoLogin) != 0;
    if (!remembered.saveLogin) {
        return remembered;
    }
    const std::string plainAccount = ini.GetValue(kSectionInfo, kKeyAccountPlain, "");
    const std::string cipheredAccount = ini.GetValue(kSectionInfo, kKeyAccount, "");
    const std::string cipheredPassword = ini.GetValue(kSectionInfo, kKeyPassword, "");
    // A missing enciphered value ends the read here, with the flags kept and no account.
    if (cipheredAccount.empty() || cipheredPassword.empty()) {
        return remembered;
    }
    const std::string account = DesDecrypt(cipheredAccount, keyText);
    if (account.empty() || account != plainAccount) {
        return remembered;  // another machine, another adapter, or a changed file
    }
    // A password that deciphers to empty leaves both account and password empty, so Restored() is
    // false.
    const std::string password = DesDecrypt(cipheredPassword, keyText);
    if (!password.empty()) {
        remembered.account = account;
        remembered.password = password;
    }
    return remembered;
}

bool WriteRememberedLogin(const std::string& settingsPath, const std::string& keyText,
                          const SignInSettings& values) {
    if (settingsPath.empty()) {
        return false;
    }
    CIniFile ini(settingsPath);
    if (!ini.Load()) {
        return false;
    }
    ini.SetInt(kSectionSetting, kKeySaveLogin, values.saveLogin ? 1 : 0);
    // Example: saveLogin false writes savelogin=0 and then autologin only. The enciphered account
    // from an earlier save stays in the file, and ReadRememberedLogin ignores it because savelogin
    // is now 0.
    if (values.saveLogin && !values.account.empty()) {
        ini.SetValue(kSectionInfo, kKeyAccountPlain, values.account);
        ini.SetValue(kSectionInfo, kKeyAccount, DesEncrypt(values.account, keyText));
        ini.SetValue(kSectionInfo, kKeyPassword, DesEncrypt(values.password, keyText));
    }
    ini.SetInt(kSectionSetting, kKeyAutoLogin, values.autoLogin ? 1 : 0);
    // The result is Save's, so false also covers a write that fails after a successful load.
    return ini.Save();
}

bool ForgetSignInChoices(const std::string& settingsPath) {
    if (settingsPath.empty()) {
        return false;
    }
    CIniFile ini(settingsPath);
    if (!ini.Load()) {
        return false;
    }
    ini.SetInt(kSectionSetting, kKeySaveLogin, 0);
    ini.SetInt(kSectionSetting, kKeyAutoLogin, 0);
    return ini.Save();
}
