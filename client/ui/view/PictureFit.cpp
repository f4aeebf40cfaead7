/*
 * Works out the rectangle a tile draws its picture into: a picture that overflows its box is
 * shrunk, a smaller one keeps its size, and either way it is centred.
 */
#include "client/ui/view/PictureFit.h"

#include <algorithm>

UiLib::RECT FitPictureInBox(UiLib::SIZE picture, const UiLib::RECT& box) {
    const int boxWidth = box.GetWidth();
    const int boxHeight = box.GetHeight();
    int width = picture.cx;
    int height = picture.cy;
    // Example: a 400x100 picture in a 200x200 box gives scale max(2, 0.5) = 2, so 200x50 placed 75
    // pixels down; a box with no width or height keeps the picture's own size.
    if ((width > boxWidth || height > boxHeight) && boxWidth > 0 && boxHeight > 0) {
        const float scale = std::max(static_cast<float>(width) / static_cast<float>(boxWidth),
                                     static_cast<float>(height) / static_cast<float>(boxHeight));
        width = static_cast<int>(static_cast<float>(width) / scale);
        height = static_cast<int>(static_cast<float>(height) / scale);
    }
    const int left = box.left + (boxWidth - width) / 2;
    const int top = box.top + (boxHeight - height) / 2;
    return {left, top, left + width, top + height};
}
