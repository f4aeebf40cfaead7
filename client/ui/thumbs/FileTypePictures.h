#pragma once
// One file-type picture per extension key (".txt", "folderextension", or a whole name without a dot),
// shared by every tile and list row: the desktop icon theme's picture, except for programs, which show
// the program picture of the skin ("res/exe.png"). User-interface thread only.
#include <map>
#include <memory>
#include <string>

#include "common/Image.h"

// The size the pictures are taken at: the grid's picture box; lists scale them down.
inline constexpr int kFileTypePictureSize = 64;

class CFileTypePictures {
public:
    // The file view's picture: ".exe" and ".EXE" the program picture, any other key the theme's; null
    // when the theme has none (nothing is kept then, so a later call asks again).
    std::shared_ptr<const Image> ForFileView(const std::string& extension);
    // The picture of lists that always show one: ".exe" in any case, and every key the theme has no
    // picture for, give the program picture.
    std::shared_ptr<const Image> ForList(const std::string& extension);

private:
    std::shared_ptr<const Image> Find(const std::string& extension) const;
    std::shared_ptr<const Image> Keep(const std::string& extension, std::shared_ptr<const Image> picture);
    std::shared_ptr<const Image> ProgramPicture();

    std::map<std::string, std::shared_ptr<const Image>> m_pictures;
    std::shared_ptr<const Image> m_programPicture;
};
