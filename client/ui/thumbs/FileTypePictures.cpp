/*
 * Hands out file-type pictures from one per-extension map that both lookups share. ForFileView and
 * ForList each check the map first, then load a picture and store it, so a key stored by one is
 * returned by the other. A null picture is never stored. The program picture is read from the skin
 * once and reused after that.
 */
#include "client/ui/thumbs/FileTypePictures.h"

#include <strings.h>

#include "client/ui/FileIconSource.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/thumbs/PictureForms.h"
#include "uilib/core/UiBackend.h"

namespace {

std::shared_ptr<const Image> ThemePicture(const std::string& extension) {
    return ImageFromUiImage(LoadThemeFileIcon(extension, kFileTypePictureSize));
}

}  // namespace

std::shared_ptr<const Image> CFileTypePictures::ForFileView(const std::string& extension) {
    UI_THREAD_ONLY();
    // A picture stored earlier by either method is returned as it is, even one that ForList gave
    // as a fallback.
    if (auto found = Find(extension)) {
        return found;
    }
    // Only these two spellings count as programs here; ".Exe" asks the theme.
    const bool program = extension == ".exe" || extension == ".EXE";
    return Keep(extension, program ? ProgramPicture() : ThemePicture(extension));
}

std::shared_ptr<const Image> CFileTypePictures::ForList(const std::string& extension) {
    UI_THREAD_ONLY();
    if (auto found = Find(extension)) {
        return found;
    }
    std::shared_ptr<const Image> picture;
    if (::strcasecmp(extension.c_str(), ".exe") != 0) {
        picture = ThemePicture(extension);
    }
    // A missing theme picture falls back to the program picture, which is then stored under this
    // key.
    return Keep(extension, picture ? picture : ProgramPicture());
}

std::shared_ptr<const Image> CFileTypePictures::Find(const std::string& extension) const {
    const auto found = m_pictures.find(extension);
    return found == m_pictures.end() ? nullptr : found->second;
}

std::shared_ptr<const Image> CFileTypePictures::Keep(const std::string& extension,
                                                     std::shared_ptr<const Image> picture) {
    if (picture) {
        m_pictures[extension] = picture;
    }
    return picture;
}

std::shared_ptr<const Image> CFileTypePictures::ProgramPicture() {
    // Loaded on first need; a failed load leaves it null, so the next call tries again.
    if (!m_programPicture) {
        m_programPicture = LoadImageFile(GetSkinFilePath("res/exe.png"));
    }
    return m_programPicture;
}
