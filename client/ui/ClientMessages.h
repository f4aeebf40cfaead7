#pragma once
// The private window messages of the main program. The numbers are fixed values of the protocol
// between its windows and threads (WM_USER + n). Messages that carry an owned record say who frees it;
// records of messages that no window takes are freed by the releaser registered for their number.
#include "platform/WindowTypes.h"

// Cloud worker -> main window, posted. wParam: heap copy of the CUIOperation; the main window applies
// and frees it (CMainFrame::Reaction).
constexpr UINT WM_OPERATE_END = WM_USER + 2015;
// Drop-out watcher -> main window, posted. wParam: heap std::string, the path of a marker copy.
constexpr UINT WM_DROPOUT_TARGET = WM_USER + 2016;
// Sub-folder popup -> main window, posted as a task (client/ui/address/OpenSubFolderMessage.h): wParam
// points to the chosen folder's shared node for the call only.
constexpr UINT WM_OPEN_SUBFOLDER = WM_USER + 2017;
// Cloud worker -> main window, posted. wParam: the operation kind.
constexpr UINT WM_OPERATE_BEGIN = WM_USER + 2018;
// File view -> main window, posted. wParam: heap stRenameResourceReq or 0.
constexpr UINT WM_RENAME_RESOURCE = WM_USER + 2019;
// Main window -> itself, sent: the session expired, sign in again.
constexpr UINT WM_SESSION_EXPIRED = WM_USER + 3318;
// Sign-in thread -> sign-in window, posted. wParam: heap stLoginFailInfo (may be null) / heap
// stUserInfo, freed by the window.
constexpr UINT WM_LOGIN_FAILED = WM_USER + 8100;
constexpr UINT WM_LOGIN_OK = WM_USER + 8101;
// List jobs -> share manager / game-configuration window, posted. wParam: heap ListLoadedRecord (the
// entries and the number of the request they answer; client/ui/SideWindow.h), freed by the window.
constexpr UINT WM_LIST_LOADED = WM_USER + 10010;
// Delete job -> game-configuration window, posted. wParam: heap GameConfigDeleted, freed by the window.
constexpr UINT WM_GAME_CONFIG_DELETED = WM_USER + 10011;
// Game icon source -> game-configuration window, posted. wParam: heap GameIconReady
// (client/ui/game/GameIconSource.h), freed by the window.
constexpr UINT WM_GAME_ICON_READY = WM_USER + 10012;
// Cloud worker -> folder chooser, posted. wParam: heap FolderListedRecord (one listed page of a folder;
// client/ui/filemove/FolderListing.h), freed by the window.
constexpr UINT WM_FOLDER_LISTED = WM_USER + 10020;
// Quota worker -> main window, posted. wParam: heap stUserSpace.
constexpr UINT WM_USER_SPACE = WM_USER + 2030;
