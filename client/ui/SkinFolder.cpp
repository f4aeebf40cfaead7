/*
 * Builds the skin folder under the program's instance path and narrow file paths inside it.
 */
#include "client/ui/SkinFolder.h"

#include "common/TextConvert.h"
#include "uilib/manager/PaintManager.h"

std::wstring GetSkinFolder() {
    return UiLib::CPaintManagerUI::GetInstancePath() + L"Skins/Orvane_Cloud/";
}

std::string GetSkinFilePath(const std::string& name) {
    return WStringToString(GetSkinFolder()) + name;
}
