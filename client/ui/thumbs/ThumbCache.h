#pragma once
// The program's picture cache for tiles and list rows.
//
// Thumbnails of cloud image files (and game-configuration icons) are downloaded by five workers into the
// per-user data folder's "thumbcache/", each once: a file found there is used again, also after a restart.
// File-type pictures are handed out one per extension key and shared by every tile and row.
//
// Threads: the user-interface thread makes and destroys the cache, queues tasks, binds resources and
// asks for file-type pictures; the workers only take tasks from the queue (under its lock) and write each
// task's result into the task (ThumbTask.h); they never touch a control. The queue has no cap: the workers
// take tasks while it is not empty. Destroying the cache aborts the downloads in progress and joins
// every worker before anything is freed; tasks still queued are let go unfinished.
//
// While a cache lives it is the program's file-type picture source (client/ui/FileIconSource.h).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Modules/CloudResource.h"
#include "client/ui/FileIconSource.h"
#include "client/ui/thumbs/FileTypePictures.h"
#include "client/ui/thumbs/ThumbTask.h"

// Thumbnail states of a node (CCloudResource::GetThumbnailState).
enum : int { kThumbnailWanted = 0, kThumbnailRequested = 1, kThumbnailSettled = 2 };

class CThumbCache : public IFileIconSource {
public:
    static constexpr int kWorkerCount = 5;

    // The program's cache, made on first use with the data folder's "thumbcache/". User-interface thread.
    static CThumbCache* GetInstance();
    // Destroys the program's cache (the main window does so when it goes); a later GetInstance makes a
    // new one. User-interface thread.
    static void DestroyInstance();

    // A cache over the folder (ending with "/"), made when missing. Starts the workers and installs the
    // cache as the file-type picture source.
    explicit CThumbCache(std::string cacheFolder);
    ~CThumbCache() override;
    CThumbCache(const CThumbCache&) = delete;
    CThumbCache& operator=(const CThumbCache&) = delete;

    const std::string& GetCacheFolder() const { return m_cacheFolder; }
    // The picture that a failed download names: the skin's "res/umbo.png".
    static std::string GetFallbackPicturePath();

    // Queues the task for the workers. The caller keeps its own pointer to poll the task.
    void AddTask(ThumbTaskPtr task);

    // Gives the resource its file-type picture and, for an image file ("type" "1") whose thumbnail is in
    // the cache folder and not empty, that thumbnail (state settled); an image file without one is marked
    // wanted, so that its tile asks for it. Other resources keep their thumbnail state.
    void SetResourceImages(const std::string& extension, CCloudResource& resource);

    // IFileIconSource: the shared picture of the extension key; never null while the skin's program
    // picture can be read.
    UiLib::UiImage GetFileIcon(const std::string& extension) override;

private:
    void WorkerLoop();
    ThumbTaskPtr TakeTask();
    void RunTask(stThumbTask& task) const;
    std::string ThumbnailAddress(const std::string& uid) const;

    const std::string m_cacheFolder;
    CFileTypePictures m_pictures;  // user-interface thread only
    std::mutex m_lock;             // guards m_queue and m_stop
    std::condition_variable m_wake;
    std::deque<ThumbTaskPtr> m_queue;
    bool m_stop = false;
    std::atomic<bool> m_abort{false};  // ends the workers' transfers in progress
    std::vector<std::thread> m_workers;
};
