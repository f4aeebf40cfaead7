#pragma once
// What the file view and the address bar ask of the window that hosts them (the main window). The view
// and the bar hold the owner as this interface only; without an owner every command that needs it does
// nothing. Every member is called on the user-interface thread.
#include <cairo.h>

#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "uilib/core/Geometry.h"

class IFileViewOwner {
public:
    // The listener of the operations that the view posts to the cloud manager (folder opening, file
    // opening, the next page). Asked when the owner is set.
    virtual IOperateListener* GetOperateListener() = 0;

    // Shows the folder in the address bar and the view. refresh: show it again even when it is shown;
    // recordInHistory: push it on the folder history. Called by the address bar's home button and level
    // names.
    virtual void ShowFolder(const CloudFolderPtr& folder, bool refresh, bool recordInHistory) = 0;

    // The view's selection holds this many tiles now; called after every change of the selection.
    virtual void ShowSelectionCount(int count) = 0;

    // Commands of the item menu: "1" download, "2" delete, "3" move, "4" rename of the selection.
    virtual void OnDownloadClick() = 0;
    virtual void OnDeleteClick() = 0;
    virtual void OnMoveClick() = 0;
    virtual void OnRenameClick() = 0;

    // Commands of the view menu: "0" upload, "1" refresh, "2" new folder, "3s0" list mode, "3s1" icon grid.
    virtual void OnUploadClick() = 0;
    virtual void OnRefreshClick() = 0;
    virtual void OnNewFolderClick() = 0;
    virtual void OnViewListClick() = 0;
    virtual void OnViewIconClick() = 0;

    // A drag of the selected tiles out of the window: the image of the tiles, the ids text of the drag
    // marker, the cursor and the image's top-left corner (the view window's client coordinates). Returns
    // when the drag has ended. An owner that takes no drags out does nothing.
    virtual void StartDragOut(cairo_surface_t* /*image*/, const std::string& /*idsText*/,
                              UiLib::POINT /*cursor*/, UiLib::POINT /*imageOrigin*/) {}

protected:
    ~IFileViewOwner() = default;
};
