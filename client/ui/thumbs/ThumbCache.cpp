/*
 * Runs a pool of worker threads over a locked queue of picture tasks. AddTask pushes a task and
 * wakes one worker, and TakeTask blocks until there is a task or a stop. RunTask uses the cached
 * file when there is one, else downloads the picture into the cache folder, before finishing the
 * task. On the user-interface side, resources are bound to cached thumbnails and to file-type
 * pictures from m_pictures. The destructor stops and aborts the workers and joins them before the
 * members go.
 */
#include "client/ui/thumbs/ThumbCache.h"

#include <sys/stat.h>

#include "Modules/CloudAPIModule.h"
#include "Modules/Records/SessionRecords.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/thumbs/PictureForms.h"
#include "client/ui/thumbs/ThumbFileNames.h"
#include "common/HttpClient.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "uilib/core/UiBackend.h"

namespace {

constexpr char kThumbnailSize[] = "&width=100&height=100";

// The single program instance for GetInstance and DestroyInstance; it is null between a destroy
// and the next get.
CThumbCache* g_instance = nullptr;

// True for a regular file that holds at least one byte (one look at the file system: the view binds
// thousands of tiles at once).
bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// The folder without its closing "/", as the folder functions take it.
std::string FolderPath(const std::string& folder) {
    // Example: "/data/thumbcache/" gives "/data/thumbcache", while "/" is left as it is.
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace

CThumbCache* CThumbCache::GetInstance() {
    UI_THREAD_ONLY();
    if (g_instance == nullptr) {
        g_instance = new CThumbCache(GetUserDataFolder() + "/thumbcache/");
    }
    return g_instance;
}

void CThumbCache::DestroyInstance() {
    UI_THREAD_ONLY();
    delete g_instance;
    g_instance = nullptr;
}

CThumbCache::CThumbCache(std::string cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {
    UI_THREAD_ONLY();
    MakePrivateFolder(FolderPath(m_cacheFolder));
    for (int i = 0; i < kWorkerCount; ++i) {
        // The workers start in the body, after every member is built, since each one at once
        // begins waiting on m_lock and m_wake.
        m_workers.emplace_back(&CThumbCache::WorkerLoop, this);
    }
    SetFileIconSource(this);
}

CThumbCache::~CThumbCache() {
    UI_THREAD_ONLY();
    // The cache first stops being the icon source, so no caller reaches it while it is torn down.
    if (&GetFileIconSource() == this) {
        SetFileIconSource(nullptr);
    }
    {
        // m_stop is set under the lock, so a worker between its predicate check and its wait
        // cannot miss the notification.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    // m_abort ends the transfers in progress, which m_stop alone would let run to the end.
    m_abort = true;
    m_wake.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    // Tasks still queued go with the queue; their requesters see them never finish.
}

std::string CThumbCache::GetFallbackPicturePath() {
    return GetSkinFilePath("res/umbo.png");
}

void CThumbCache::AddTask(ThumbTaskPtr task) {
    if (!task) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void CThumbCache::WorkerLoop() {
    ScopedTransferAbort abortable(m_abort);
    while (ThumbTaskPtr task = TakeTask()) {
        // Once the task is moved out of the queue, the only other holder can be the requester; a
        // count of 1 means none is left, and the task is skipped.
        if (task.use_count() == 1) {
            continue;  // the requester let go of it: nobody wants the picture any more
        }
        RunTask(*task);
        if (task->onFinished) {
            task->onFinished(*task);
        }
    }
}

ThumbTaskPtr CThumbCache::TakeTask() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_wake.wait(guard, [this] { return m_stop || !m_queue.empty(); });
    // Once stopping, tasks still in the queue are no longer handed out.
    if (m_stop) {
        return nullptr;
    }
    ThumbTaskPtr task = std::move(m_queue.front());
    m_queue.pop_front();
    return task;
}

// One task on a worker: the cached file when it is there, else a download to a temporary name that is
// renamed into place only when complete.
void CThumbCache::RunTask(stThumbTask& task) const {
    // The folder is made again before every task, so a download has its folder even if the folder
    // was removed after the start.
    MakePrivateFolder(FolderPath(m_cacheFolder));
    std::string address = task.address;
    std::string path;
    if (task.direct != 0) {
        path = m_cacheFolder + DirectPictureFileName(address);
    } else {
        if (address.empty()) {
            address = ThumbnailAddress(task.uid);
        }
        if (address.empty()) {
            task.Finish("", stThumbTask::kFailed);
            return;
        }
        // The thumbnail size is appended to the address as parameters, 100 by 100.
        address += kThumbnailSize;
        path = m_cacheFolder + ThumbnailFileName(task.baseName, task.extension);
    }
    // A file already in the cache ends the task without a download, also across restarts.
    if (IsRegularFile(path)) {
        task.Finish(path, stThumbTask::kReady);
        return;
    }
    HttpTransferRecord transfer;
    if (HttpClient::DownLoadFile(transfer, path, address) == HttpClient::kSuccess) {
        task.Finish(path, stThumbTask::kReady);
    } else {
        // A failed download still names a picture, the skin's fallback, with the state kFailed.
        task.Finish(GetFallbackPicturePath(), stThumbTask::kFailed);
    }
}

std::string CThumbCache::ThumbnailAddress(const std::string& uid) const {
    stGetThumbUrlReq request;
    request.fileUid = uid;
    std::string address;
    CCloudAPIModule::GetThumbUrl(&request, address);
    return address;
}

void CThumbCache::SetResourceImages(const std::string& extension, CCloudResource& resource) {
    UI_THREAD_ONLY();
    std::shared_ptr<const Image> thumbnail;
    // Only type "1" resources get a thumbnail; every other resource gets a null cached image and
    // keeps its thumbnail state.
    if (resource.GetType() == "1") {
        const std::string path = m_cacheFolder + ThumbnailFileName(resource.GetResourceId(), extension);
        // An empty file counts as missing, so the tile asks for the thumbnail again.
        if (IsNonEmptyFile(path)) {
            thumbnail = LoadImageFile(path);
            resource.SetThumbnailState(kThumbnailSettled);
        } else {
            resource.SetThumbnailState(kThumbnailWanted);
        }
    }
    resource.SetCachedImage(thumbnail);
    resource.SetFileTypePicture(m_pictures.ForFileView(extension));
}

UiLib::UiImage CThumbCache::GetFileIcon(const std::string& extension) {
    // The picture is wrapped without a copy; the shared Image lives as long as the returned
    // picture's surface.
    return UiImageOf(m_pictures.ForList(extension));
}
