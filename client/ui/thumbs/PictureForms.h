#pragma once
// Pictures in the two forms the program uses: the tree's shared `Image` (thumbnails and file-type
// pictures that nodes carry) and the toolkit's `UiImage` (what controls draw).
#include <memory>
#include <string>

#include "common/Image.h"
#include "uilib/render/UiImage.h"

// A copy of the toolkit picture's pixels; null for a null picture.
std::shared_ptr<const Image> ImageFromUiImage(const UiLib::UiImage& picture);

// The toolkit picture over the image's own pixels (no copy); the surface keeps the image alive. A null
// image gives a null picture.
UiLib::UiImage UiImageOf(const std::shared_ptr<const Image>& image);

// The picture in the file, decoded; null when the file cannot be read or holds no picture.
std::shared_ptr<const Image> LoadImageFile(const std::string& path);
