#pragma once
// A node of the cloud folder tree: the service's description of one file or folder.
//
// Nodes are always created with std::make_shared and passed around as CloudResourcePtr: a folder owns its
// children through shared pointers, and so does every request, response, view or history entry that
// holds a node, so a node stays valid for as long as anybody still uses it, even after a listing replaced
// it in the tree. Every accessor takes the tree lock (Modules/CloudTreeLock.h); getters return copies.
#include <cstdint>
#include <memory>
#include <string>

class Image;
class CCloudResource;
class CCloudFile;
class CCloudFolder;
using CloudResourcePtr = std::shared_ptr<CCloudResource>;
using CloudFilePtr = std::shared_ptr<CCloudFile>;
using CloudFolderPtr = std::shared_ptr<CCloudFolder>;

// What GetResourceKind answers.
enum : int { RESOURCE_KIND_NONE = 0, RESOURCE_KIND_FILE = 1, RESOURCE_KIND_FOLDER = 2 };

// Thumbnail state of a node that has not been looked at yet.
constexpr int kThumbnailStateInitial = 2;

class CCloudResource : public std::enable_shared_from_this<CCloudResource> {
public:
    explicit CCloudResource(std::string resourceId);
    virtual ~CCloudResource();
    CCloudResource(const CCloudResource&) = delete;
    CCloudResource& operator=(const CCloudResource&) = delete;

    // 1 for a file, 2 for a folder, 0 for a bare resource.
    virtual int GetResourceKind() const;
    // Bytes; a folder answers the sum of its children.
    virtual std::int64_t GetSize() const;

    // The service's id, fixed at construction: the key of every search.
    std::string GetResourceId() const { return m_resourceId; }

    std::string GetParentId() const;
    std::string GetResourceUid() const;
    std::string GetName() const;
    std::string GetExtension() const;
    std::string GetCreateTime() const;
    std::string GetUpdateTime() const;
    std::string GetType() const;
    std::string GetSrc() const;
    // "我的云盘" followed by the service's path; set only on search results.
    std::string GetPath() const;
    std::int32_t GetCreateUid() const;
    bool IsSelected() const;
    int GetThumbnailState() const;
    // The shared picture of the resource's file type, set by the picture cache, which shares it.
    std::shared_ptr<const Image> GetFileTypePicture() const;
    // The thumbnail shown for the resource; it goes with the node unless somebody still paints it.
    std::shared_ptr<const Image> GetCachedImage() const;
    // The folder that holds the node; null for the root and for nodes outside the tree.
    CloudFolderPtr GetParent() const;

    void SetParentId(std::string parentId);
    void SetResourceUid(std::string resourceUid);
    void SetName(std::string name);
    void SetExtension(std::string extension);
    void SetCreateTime(std::string createTime);
    void SetUpdateTime(std::string updateTime);
    void SetType(std::string type);
    void SetSrc(std::string src);
    void SetPath(std::string path);
    void SetSize(std::int64_t size);
    void SetCreateUid(std::int32_t createUid);
    void SetSelected(bool selected);
    void SetThumbnailState(int state);
    void SetFileTypePicture(std::shared_ptr<const Image> picture);
    void SetCachedImage(std::shared_ptr<const Image> image);

protected:
    // The size field itself; the caller holds the tree lock.
    std::int64_t OwnSizeLocked() const { return m_size; }

private:
    friend class CCloudFolder;  // links and unlinks its children

    const std::string m_resourceId;
    std::string m_parentId;
    std::string m_resourceUid;
    std::string m_name;
    std::string m_extension;
    std::string m_createTime;
    std::string m_updateTime;
    std::string m_type;
    std::string m_src;
    std::string m_path;
    std::int64_t m_size = 0;
    std::int32_t m_createUid = 0;
    bool m_selected = false;
    int m_thumbnailState = kThumbnailStateInitial;
    std::shared_ptr<const Image> m_fileTypePicture;
    std::shared_ptr<const Image> m_cachedImage;
    std::weak_ptr<CCloudFolder> m_parent;
};
