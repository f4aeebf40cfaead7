#pragma once
// Request and response records of the operation kinds that travel inside a user-interface operation.
// Tree nodes are held through shared pointers, like everywhere else: a record keeps a node alive but never
// deletes it from the tree.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/CloudResource.h"
#include "Modules/Records/BaseRecords.h"

// Listing of a folder (load root, refresh, open, load more).
struct stTravelDirReq : stBaseReq {
    std::string parentId;   // resource id of the folder to list
    int page = 1;           // from 1
    int limit = 100;        // entries per page
    int order = 2;          // 0 name, 1 size, otherwise update time
    int descending = 1;     // non-zero sorts descending
    CloudFolderPtr folder;  // receives the listing; null builds a new root folder
};

struct stTravelDirResp : stBaseResp {
    CloudFolderPtr folder;                    // the folder listed or built
    std::vector<CloudResourcePtr> resources;  // no call fills it
};

// Listing of a folder to download it.
struct stTravelDownloadDirReq : stTravelDirReq {
    std::string localFolder;  // local target folder, ending with "/"
};

struct stTravelDownloadDirResp : stTravelDirResp {
    std::string localFolder;  // copied from the request after the listing
};

struct stMakeDirReq : stBaseReq {
    std::string parentId;         // used when no parent folder is given
    std::string name;             // name of the new folder
    CloudFolderPtr parentFolder;  // its id is sent instead of the parent id
};

struct stMakeDirResp : stBaseResp {
    CloudFolderPtr parentFolder;
    CloudFolderPtr createdFolder;  // the new node, already added to the parent
};

struct stRemoveResourceReq : stBaseReq {
    std::vector<CloudResourcePtr> resources;  // files and folders to delete
    CloudFolderPtr folder;                    // the folder that shows them
};

struct stRemoveResourceResp : stBaseResp {
    std::vector<CloudResourcePtr> resources;  // after success a copy of the request's list
    CloudFolderPtr folder;                    // after success the request's folder
};

struct stRenameResourceReq : stBaseReq {
    std::string newName;
    CloudResourcePtr resource;  // the node to rename
};

struct stRenameResourceResp : stBaseResp {
    CloudResourcePtr resource;  // after success the renamed node
};

struct stMoveResourceReq : stBaseReq {
    std::vector<CloudResourcePtr> resources;
    CloudFolderPtr sourceFolder;
    CloudFolderPtr targetFolder;  // must be set and differ from the source
};

struct stMoveResourceResp : stBaseResp {
    std::vector<CloudResourcePtr> resources;  // copied from the request by a successful call
    CloudFolderPtr sourceFolder;
    CloudFolderPtr targetFolder;
};

// Download or open of cloud files. The base's file size holds the file's size (0 for an archive).
struct stDownloadReq : stBaseReq {
    std::string localFolder;
    std::string localFileName;
    std::vector<CloudResourcePtr> resources;
};

struct stDownloadResp : stBaseResp {
    unsigned char singleFile = 0;  // 1 when the request held exactly one item and it was a file
    std::string downloadUrl;       // the granted "url"
    std::string localFolder;
    std::string localFileName;
    std::string tag;  // the form body of the download-address request once it went through
};

// Upload of a local file or folder. The base's file size holds the file's size where known.
struct stUploadReq : stBaseReq {
    std::string fileName;         // local name, also the name in the cloud
    std::string localFolder;      // ends with "/"; for a folder upload the folder's full path
    std::string parentId;         // used when no parent folder is given
    CloudFolderPtr parentFolder;  // the tree folder to upload into
};

// The base's service user id holds the granted "userId".
struct stUploadResp : stBaseResp {
    std::int64_t fileSize = 0;  // the size sent to the service
    std::string uploadUrl;      // host ":" port of the upload server and the granted "url"
    std::string fileName;
    std::string localFolder;
    std::string uploadToken;      // the granted "token"
    std::string applicationText;  // "cloud_api", the application id of the upload server
    std::string serialNumber;     // the granted "serialNumber"
    std::string fileUid;          // the granted "fileUid"
    std::string fileSid;          // the granted "fileSid"
    std::string initializeBody;   // the exact initialisation body (token refresh)
    CloudFolderPtr parentFolder;
    CloudResourcePtr createdResource;  // file completed at once, or the folder created
    unsigned char folderCreated = 0;   // 1 when the folder upload created the cloud folder
    // Full paths of the files that a folder upload left out because they exceed the largest upload.
    std::vector<std::string> skippedTooLarge;
};

// Completion of an upload whose content the upload server accepted. The base's file size is the file's.
struct stUploadSyncReq : stBaseReq {
    int model = 1;
    std::string fileUid;
    std::string fileSid;
    std::string serverCode;  // the upload server's finished flag text
    std::string name;        // file name in the cloud
    std::string parentId;    // used when no parent folder is given
    CloudFolderPtr parentFolder;
    int taskId = 0;                 // the transfer engine's task id
    unsigned char cancellable = 0;  // give up when the user cancelled the running folder upload
};

struct stUploadSyncResp : stBaseResp {
    CloudFolderPtr parentFolder;
    CloudResourcePtr createdResource;  // the new file node
};

struct stSearchResReq : stBaseReq {
    std::string name;  // the text searched for
    int page = 1;
    int limit = 1000;
    int order = 2;  // as in stTravelDirReq
    int descending = 1;
};

struct stSearchResResp : stBaseResp {
    std::vector<CloudResourcePtr> resources;  // nodes found; they belong to no folder of the tree
};

struct stCreateShareUrl : stBaseReq {
    std::vector<std::string> folderIds;  // sent as "dir_ids"
    std::vector<std::string> fileIds;    // sent as "file_ids"
};

struct stCreateShareUrlResp : stBaseResp {
    std::string sharedName;  // the single item's name, or the first name without its extension + "等.zip"
    std::string link;        // the service web site's base address; the call appends the "url"
    int sharedKind = 1;      // 2 when the single item is a folder, else 1

    stCreateShareUrlResp();
};

struct stDelShareUrl : stBaseReq {
    int shareId = 0;  // set by the poster
};
