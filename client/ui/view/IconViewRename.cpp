// The in-place rename of a tile's name. The rename window is not part of the view yet: the request only
// ends here, so the tile's F2 and a new folder's first paint change nothing.
#include "client/ui/view/IconViewUI.h"

void CIconViewUI::StartRename(CIconUI* /*tile*/, const UiLib::RECT& /*rect*/) {}
