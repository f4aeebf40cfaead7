#pragma once
// Messages that the session's verification-code and phone threads send (SendMessage) to the phone dialog;
// the records they point at live only for the call.
#include "platform/WindowTypes.h"

// wParam: the verification-code reply (stGetIdeCodeResp*), lParam: 0. Sent only when the request failed.
constexpr UINT WM_IDENCODE_FAILED = WM_USER + 920;
// wParam: 1 when the phone was bound or validated, else 0; lParam: the reply (stBindOrCheckPhoneResp*).
constexpr UINT WM_BINDPHONE_RESULT = WM_USER + 598;
