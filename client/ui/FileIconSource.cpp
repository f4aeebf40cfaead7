#include "client/ui/FileIconSource.h"

#include "uilib/core/UiBackend.h"

namespace {

// The desktop's icon theme: the key is taken as a file name (".txt" is a name with that extension).
class ThemeFileIcons : public IFileIconSource {
public:
    UiLib::UiImage GetFileIcon(const std::string& extension) override {
        return LoadThemeFileIcon(extension, 40);
    }
};

IFileIconSource* g_installedSource = nullptr;

}  // namespace

UiLib::UiImage LoadThemeFileIcon(const std::string& extension, int size) {
    const bool isFolder = extension == "folderextension";
    cairo_surface_t* icon =
        UiLib::GetUiBackend().LoadFileTypeIcon(isFolder ? std::string() : "file" + extension, isFolder, size);
    return icon != nullptr ? UiLib::UiImage::FromSurface(icon) : UiLib::UiImage();
}

IFileIconSource& GetFileIconSource() {
    static ThemeFileIcons theme;
    return g_installedSource != nullptr ? *g_installedSource : theme;
}

void SetFileIconSource(IFileIconSource* source) {
    UI_THREAD_ONLY();
    g_installedSource = source;
}
