#pragma once
// The skin archive that a program links in as data (CMake: orvane_embedded_skins). Hand it to
// CPaintManagerUI::SetResourceZip(EmbeddedSkinZip(), EmbeddedSkinZipSize()) before the first window.
#include <cstddef>

extern "C" {
extern const unsigned char g_orvaneSkinZip[];
extern const unsigned char g_orvaneSkinZipEnd[];
}

namespace UiLib {

inline const void* EmbeddedSkinZip() {
    return g_orvaneSkinZip;
}
inline std::size_t EmbeddedSkinZipSize() {
    return static_cast<std::size_t>(g_orvaneSkinZipEnd - g_orvaneSkinZip);
}

}  // namespace UiLib
