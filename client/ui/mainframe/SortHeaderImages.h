#pragma once
// The pictures of the list header's three sort buttons (name, modification time, size): the column
// sorted by shows an arrow up while its direction flag is set, else down; the arrow sits right of the
// header's text. The two other headers show a blank one-pixel image. Toolkit image texts.
#include <string>

enum SortColumn : int { kSortByName = 0, kSortByTime = 1, kSortBySize = 2 };

inline constexpr wchar_t kSortUpImage[] = L"file='res/up.png' dest='33,4,43,14'";
inline constexpr wchar_t kSortDownImage[] = L"file='res/down.png' dest='33,4,43,14'";
inline constexpr wchar_t kSortTimeUpImage[] = L"file='res/up.png' dest='58,4,68,14'";
inline constexpr wchar_t kSortTimeDownImage[] = L"file='res/down.png' dest='58,4,68,14'";
inline constexpr wchar_t kSortBlankImage[] = L"file='res/up.png' source='0,0,1,1' dest='0,0,1,1'";

// The image of the header of `header` while the view is sorted by `sortedBy` with that column's flag.
std::wstring SortHeaderImage(SortColumn header, SortColumn sortedBy, bool flagSet);
