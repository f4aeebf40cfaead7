/*
 * Gives each node field a getter that copies it out under the tree lock and a setter that moves a
 * new value in under the same lock, so a reader never sees a field half written. The id, const
 * from construction, is read without the lock, and the parent link is read under an explicit lock.
 */
#include "Modules/CloudResource.h"

#include "Modules/CloudFolder.h"
#include "Modules/CloudTreeLock.h"
#include "common/Image.h"

CCloudResource::CCloudResource(std::string resourceId) : m_resourceId(std::move(resourceId)) {}

CCloudResource::~CCloudResource() = default;

// A bare resource answers none; files and folders override this.
int CCloudResource::GetResourceKind() const {
    return RESOURCE_KIND_NONE;
}

// The node's own size field; CCloudFolder overrides this with the sum of its children.
std::int64_t CCloudResource::GetSize() const {
    return ReadLocked(m_size);
}

// Set by InsertLocked to the holding folder's id, and not cleared when the node is removed.
std::string CCloudResource::GetParentId() const {
    return ReadLocked(m_parentId);
}
std::string CCloudResource::GetResourceUid() const {
    return ReadLocked(m_resourceUid);
}
std::string CCloudResource::GetName() const {
    return ReadLocked(m_name);
}
std::string CCloudResource::GetExtension() const {
    return ReadLocked(m_extension);
}
std::string CCloudResource::GetCreateTime() const {
    return ReadLocked(m_createTime);
}
std::string CCloudResource::GetUpdateTime() const {
    return ReadLocked(m_updateTime);
}
std::string CCloudResource::GetType() const {
    return ReadLocked(m_type);
}
std::string CCloudResource::GetSrc() const {
    return ReadLocked(m_src);
}
std::string CCloudResource::GetPath() const {
    return ReadLocked(m_path);
}
std::int32_t CCloudResource::GetCreateUid() const {
    return ReadLocked(m_createUid);
}
bool CCloudResource::IsSelected() const {
    return ReadLocked(m_selected);
}
int CCloudResource::GetThumbnailState() const {
    return ReadLocked(m_thumbnailState);
}

// Returns a copy of the shared pointer, so the picture stays alive for the caller even if the
// field is replaced meanwhile.
std::shared_ptr<const Image> CCloudResource::GetFileTypePicture() const {
    return ReadLocked(m_fileTypePicture);
}
std::shared_ptr<const Image> CCloudResource::GetCachedImage() const {
    return ReadLocked(m_cachedImage);
}

// The parent link is weak: this answers null once the parent is freed, or once ClearChildren or a
// removal has cut the link.
CloudFolderPtr CCloudResource::GetParent() const {
    CloudTreeLock lock;
    return m_parent.lock();
}

// Each setter takes its value by copy and moves it into the field, so a caller passing a temporary
// pays no second copy.
void CCloudResource::SetParentId(std::string parentId) {
    WriteLocked(m_parentId, std::move(parentId));
}
void CCloudResource::SetResourceUid(std::string resourceUid) {
    WriteLocked(m_resourceUid, std::move(resourceUid));
}
void CCloudResource::SetName(std::string name) {
    WriteLocked(m_name, std::move(name));
}
void CCloudResource::SetExtension(std::string extension) {
    WriteLocked(m_extension, std::move(extension));
}
void CCloudResource::SetCreateTime(std::string createTime) {
    WriteLocked(m_createTime, std::move(createTime));
}
void CCloudResource::SetUpdateTime(std::string updateTime) {
    WriteLocked(m_updateTime, std::move(updateTime));
}
void CCloudResource::SetType(std::string type) {
    WriteLocked(m_type, std::move(type));
}
void CCloudResource::SetSrc(std::string src) {
    WriteLocked(m_src, std::move(src));
}
void CCloudResource::SetPath(std::string path) {
    WriteLocked(m_path, std::move(path));
}
void CCloudResource::SetSize(std::int64_t size) {
    WriteLocked(m_size, size);
}
void CCloudResource::SetCreateUid(std::int32_t createUid) {
    WriteLocked(m_createUid, createUid);
}
void CCloudResource::SetSelected(bool selected) {
    WriteLocked(m_selected, selected);
}
void CCloudResource::SetThumbnailState(int state) {
    WriteLocked(m_thumbnailState, state);
}
void CCloudResource::SetFileTypePicture(std::shared_ptr<const Image> picture) {
    WriteLocked(m_fileTypePicture, std::move(picture));
}
void CCloudResource::SetCachedImage(std::shared_ptr<const Image> image) {
    WriteLocked(m_cachedImage, std::move(image));
}
