/*
 * Checks run in a fixed order and the first failure's text is returned: account empty, account
 * 4–32 bytes, password empty, password 6–16 bytes. A 3-byte account therefore fails before the
 * password is examined.
 */
#include "client/ui/login/LoginFormCheck.h"

namespace {

bool LengthWithin(const std::string& text, std::size_t least, std::size_t most) {
    return text.size() >= least && text.size() <= most;
}

}  // namespace

std::wstring CheckLoginForm(const std::string& account, const std::string& password) {
    if (account.empty()) {
        return kTextAccountEmpty;
    }
    if (!LengthWithin(account, 4, 32)) {
        return kTextAccountLength;
    }
    if (password.empty()) {
        return kTextPasswordEmpty;
    }
    if (!LengthWithin(password, 6, 16)) {
        return kTextPasswordLength;
    }
    return {};
}
