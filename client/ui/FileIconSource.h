#pragma once
// Where windows get file-type pictures: the share list and the share-result box ask for the picture of
// an extension key (".txt", "folderextension" for folders, or a whole name without a dot). The
// program's thumbnail and picture cache implements it; until one is installed, the desktop's icon theme
// answers.
#include <string>

#include "uilib/render/UiImage.h"

class IFileIconSource {
public:
    virtual ~IFileIconSource() = default;
    // The picture for the key; a null image only when even the fallback picture cannot be read.
    virtual UiLib::UiImage GetFileIcon(const std::string& extension) = 0;
};

// The desktop icon theme's picture for the key at size x size pixels; a null image when it has none.
UiLib::UiImage LoadThemeFileIcon(const std::string& extension, int size);

// The program's source (never null): the one installed with SetFileIconSource, else the icon theme's.
IFileIconSource& GetFileIconSource();
// Installs a source (null: back to the icon theme's); only on the user-interface thread.
void SetFileIconSource(IFileIconSource* source);
