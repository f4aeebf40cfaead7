#pragma once
// The sign-in values kept in "settings.ini": section "setting" with the two check boxes ("savelogin",
// "autologin", 0 or 1) and section "info" with the remembered account, plain ("qorbacount") and
// enciphered ("qorba"), and the enciphered password ("qorbp"). The cipher is DES keyed by the adapter's
// address text, so the values only read back on the machine that wrote them.
#include <string>

struct RememberedLogin {
    bool saveLogin = false;  // "savelogin"
    bool autoLogin = false;  // "autologin"
    // Restored only when "savelogin" is set, both values decrypt and the account equals "qorbacount".
    std::string account;
    std::string password;

    bool Restored() const { return !account.empty() && !password.empty(); }
};

RememberedLogin ReadRememberedLogin(const std::string& settingsPath, const std::string& keyText);

// What a completed sign-in leaves in the file. The "info" values are written only when saveLogin is
// set and an account is given (a sign-in by token has none and leaves them as they are); they are never
// removed. False when the file could not be written.
struct SignInSettings {
    bool saveLogin = false;
    bool autoLogin = false;
    std::string account;
    std::string password;
};
bool WriteRememberedLogin(const std::string& settingsPath, const std::string& keyText,
                          const SignInSettings& values);

// Log out: "savelogin" and "autologin" become 0, so the next start asks for the account again; the
// remembered account stays. False when the file could not be read or written.
bool ForgetSignInChoices(const std::string& settingsPath);
