#pragma once
// The sign-in form's checks, in the order the user sees their texts. Lengths are bytes of the UTF-8
// text (a Chinese character counts three), taken after the account was trimmed of white space at both
// ends; the password is taken as typed.
#include <string>

inline constexpr wchar_t kTextAccountEmpty[] = L"请输入通行证账号";
inline constexpr wchar_t kTextAccountLength[] = L"通行证长度为4-32位";
inline constexpr wchar_t kTextPasswordEmpty[] = L"请输入密码";
inline constexpr wchar_t kTextPasswordLength[] = L"密码长度为6-16位";

// The text of the first check that fails; empty when the form may be sent.
std::wstring CheckLoginForm(const std::string& account, const std::string& password);
