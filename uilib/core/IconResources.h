#pragma once
// Window icons by resource number (CWindowWnd::SetIcon takes the number the programs use). A program
// names the image file of each number once at start-up; a desktop backend shows that image.
#include <string>

#include "platform/WindowTypes.h"

namespace UiLib {

void RegisterIconResource(UINT resourceId, const std::string& imageFile);
std::string FindIconResource(UINT resourceId);  // empty when the number was never registered

}  // namespace UiLib
