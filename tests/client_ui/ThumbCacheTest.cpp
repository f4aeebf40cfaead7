// The picture cache against the fake service over HTTPS: every queued task finishes however many there
// are, downloads land in the cache folder under safe names and never half, destroying the cache ends
// stalled downloads, thumbnails reach the tiles, and file-type pictures follow the program-picture rule.
#include "client/ui/thumbs/ThumbCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FileViewFixture.h"
#include "client/ui/thumbs/PictureForms.h"
#include "client/ui/thumbs/ThumbFileNames.h"
#include "common/ServiceSettings.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/TestPictures.h"
#include "tests/support/routes/ContentRoutes.h"
#include "tests/support/routes/ThumbnailRoutes.h"

using namespace file_view_test;
namespace fs = std::filesystem;

namespace {

class ThumbCacheTest : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        ASSERT_NE(GetServiceSettings(), nullptr);  // as at the program's start: the service's CA is trusted
        UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
        UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
        folder = home_ / "thumbcache/";
        content = std::make_unique<FakeContentRoutes>(Service());
        content->AddFile("/pic.png", picture);
    }
    void TearDown() override {
        cache.reset();
        ServiceTestBed::TearDown();
    }
    void MakeCache() { cache = std::make_unique<CThumbCache>(folder); }
    ThumbTaskPtr Queue(int direct, const std::string& baseName, const std::string& extension,
                       const std::string& address) {
        auto task = std::make_shared<stThumbTask>();
        task->direct = direct;
        task->baseName = baseName;
        task->extension = extension;
        task->address = address;
        cache->AddTask(task);
        return task;
    }
    static bool Finished(const ThumbTaskPtr& task) { return task->GetState() != stThumbTask::kQueued; }
    std::vector<std::string> CachedFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    std::string Url(const std::string& path) { return Service().BaseUrl() + path; }

    UiLib::CHeadlessBackend ui;
    std::string folder;
    const std::string picture = testsupport::BlackPng(4, 4);
    std::unique_ptr<FakeContentRoutes> content;
    std::unique_ptr<CThumbCache> cache;
};

// Far more tasks than any signal count the workers could be woken with; every one finishes. Most find
// their picture cached already, every fiftieth downloads it.
TEST_F(ThumbCacheTest, AllOfAThousandQueuedTasksFinish) {
    MakeCache();
    std::vector<ThumbTaskPtr> tasks;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "r" + std::to_string(i);
        if (i % 50 == 0) {
            tasks.push_back(Queue(1, id, "", Url("/pic.png?n=" + std::to_string(i))));
        } else {
            std::ofstream(folder + id + ".png") << picture;
            tasks.push_back(Queue(0, id, ".png", Url("/pic.png?n=" + std::to_string(i))));
        }
    }
    ASSERT_TRUE(WaitFor([&] { return std::all_of(tasks.begin(), tasks.end(), Finished); }));
    for (const ThumbTaskPtr& task : tasks) {
        ASSERT_EQ(task->GetState(), stThumbTask::kReady);
        EXPECT_EQ(testsupport::FileContents(task->GetLocalPath()), picture);
    }
    EXPECT_EQ(Service().RequestsTo("/pic.png").size(), 20u);
}

TEST_F(ThumbCacheTest, AThumbnailAddressGetsTheSizeAndItsFileIsNamedByIdAndExtension) {
    MakeCache();
    const ThumbTaskPtr task = Queue(0, "res1", ".png", Url("/pic.png?token=t"));
    ASSERT_TRUE(WaitFor([&] { return Finished(task); }));
    ASSERT_EQ(task->GetState(), stThumbTask::kReady);
    EXPECT_EQ(task->GetLocalPath(), folder + "res1.png");
    // Found in the folder the next time: no second download.
    const ThumbTaskPtr again = Queue(0, "res1", ".png", Url("/pic.png?token=t"));
    ASSERT_TRUE(WaitFor([&] { return Finished(again); }));
    EXPECT_EQ(again->GetLocalPath(), folder + "res1.png");
    EXPECT_EQ(Service().RequestsTo("/pic.png").size(), 1u);
}

// Names from the service and icon addresses cannot lead out of the cache folder.
TEST_F(ThumbCacheTest, HostileNamesStayInTheCacheFolder) {
    MakeCache();
    const ThumbTaskPtr thumbnail = Queue(0, "../../escape", "/../../x.png", Url("/pic.png?a=1"));
    const ThumbTaskPtr icon = Queue(1, "../../icon.png", "", Url("/pic.png?name=../../y.png"));
    ASSERT_TRUE(WaitFor([&] { return Finished(thumbnail) && Finished(icon); }));
    for (const ThumbTaskPtr& task : {thumbnail, icon}) {
        ASSERT_EQ(task->GetState(), stThumbTask::kReady);
        EXPECT_EQ(fs::path(task->GetLocalPath()).parent_path(), fs::path(folder).parent_path());
        EXPECT_EQ(testsupport::FileContents(task->GetLocalPath()), picture);
    }
    EXPECT_EQ(fs::path(icon->GetLocalPath()).filename(),
              DirectPictureFileName(Url("/pic.png?name=../../y.png")));
    EXPECT_EQ(CachedFiles().size(), 2u);
    EXPECT_FALSE(fs::exists(home_ / "escape"));
    EXPECT_FALSE(fs::exists(fs::path(home_.Path()).parent_path() / "x.png"));
}

TEST_F(ThumbCacheTest, ACutDownloadFailsAndLeavesNoFile) {
    MakeCache();
    Service().Script("/cut.png",
                     FakeContentRoutes::CutContentReply(testsupport::BlackPng(300, 300, true), 100));
    const ThumbTaskPtr task = Queue(0, "cut", ".png", Url("/cut.png?x=1"));
    ASSERT_TRUE(WaitFor([&] { return Finished(task); }));
    EXPECT_EQ(task->GetState(), stThumbTask::kFailed);
    EXPECT_EQ(task->GetLocalPath(), CThumbCache::GetFallbackPicturePath());
    EXPECT_TRUE(fs::exists(task->GetLocalPath()));
    EXPECT_TRUE(CachedFiles().empty());
}

// Six stalled downloads hold the five workers and leave one task queued: destroying the cache ends the
// downloads, joins the workers and frees the rest, leaving no file behind.
TEST_F(ThumbCacheTest, DestroyingTheCacheEndsStalledDownloads) {
    MakeCache();
    ScriptedReply stalled = ScriptedReply::Status(200, picture);
    stalled.delay = std::chrono::seconds(120);
    Service().Script("/slow.png", stalled, 6);
    std::vector<ThumbTaskPtr> tasks;
    for (int i = 0; i < 6; ++i) {
        tasks.push_back(Queue(1, "", "", Url("/slow.png?n=" + std::to_string(i))));
    }
    ASSERT_TRUE(Service().WaitForRequests(CThumbCache::kWorkerCount, std::chrono::seconds(30)));
    const auto started = std::chrono::steady_clock::now();
    cache.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    int failed = 0;
    for (const ThumbTaskPtr& task : tasks) {
        failed += task->GetState() == stThumbTask::kFailed ? 1 : 0;
    }
    EXPECT_EQ(failed, CThumbCache::kWorkerCount);
    EXPECT_EQ(std::count_if(tasks.begin(), tasks.end(), Finished), CThumbCache::kWorkerCount);
    EXPECT_TRUE(CachedFiles().empty());
}

// A task its requester let go of before a worker took it is dropped without a download.
TEST_F(ThumbCacheTest, ATaskNobodyHoldsAnyMoreIsNotDownloaded) {
    ScriptedReply stalled = ScriptedReply::Status(200, picture);
    stalled.delay = std::chrono::seconds(120);
    Service().Script("/slow.png", stalled, CThumbCache::kWorkerCount);
    MakeCache();
    std::vector<ThumbTaskPtr> holding;
    for (int i = 0; i < CThumbCache::kWorkerCount; ++i) {
        holding.push_back(Queue(1, "", "", Url("/slow.png?n=" + std::to_string(i))));
    }
    ASSERT_TRUE(Service().WaitForRequests(CThumbCache::kWorkerCount, std::chrono::seconds(30)));
    std::weak_ptr<stThumbTask> dropped = Queue(1, "", "", Url("/pic.png?dropped"));
    cache.reset();  // the dropped task was never taken: it goes with the queue
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(Service().RequestsTo("/pic.png").empty());
}

TEST_F(ThumbCacheTest, ProgramsShowTheSkinsPictureAndTheCacheIsTheIconSourceWhileItLives) {
    MakeCache();
    EXPECT_EQ(&GetFileIconSource(), cache.get());
    const std::shared_ptr<const Image> program = LoadImageFile(GetSkinFilePath("res/exe.png"));
    ASSERT_NE(program, nullptr);
    const auto pictureOf = [&](const std::string& extension) {
        auto file = MakeFile("f", "setup" + extension);
        cache->SetResourceImages(extension, *file);
        return file->GetFileTypePicture();
    };
    const auto sameAsProgram = [&](const std::shared_ptr<const Image>& image) {
        return image && image->Width() == program->Width() &&
               std::equal(image->Data(), image->Data() + image->Width() * image->Height(), program->Data());
    };
    EXPECT_TRUE(sameAsProgram(pictureOf(".exe")));
    EXPECT_TRUE(sameAsProgram(pictureOf(".EXE")));
    EXPECT_FALSE(sameAsProgram(pictureOf(".Exe")));   // the file view takes the theme's picture
    EXPECT_EQ(pictureOf(".txt"), pictureOf(".txt"));  // one shared picture per extension
    const UiLib::UiImage listPicture = cache->GetFileIcon(".eXe");
    EXPECT_TRUE(sameAsProgram(ImageFromUiImage(listPicture)));

    cache.reset();
    EXPECT_NE(&GetFileIconSource(), nullptr);
    EXPECT_FALSE(GetFileIconSource().GetFileIcon(".txt").IsNull());  // the icon theme answers again
}

// An image file shown in the grid gets its thumbnail from the service; shown again, the cached file is
// taken at once.
TEST_F(ThumbCacheTest, ThumbnailsFromTheServiceEndUpOnTiles) {
    auto thumbnails = std::make_shared<FakeThumbnails>(Service());
    AddThumbnailRoutes(Service(), thumbnails);
    thumbnails->Add("uid-1", testsupport::BlackPng(100, 100));
    FileViewHarness harness(ui);
    auto image = MakeFile("img1", "photo.jpg", 10, "", "1");
    image->SetResourceUid("uid-1");
    auto dir = MakeFolder("dir");
    Fill(dir, {image});
    harness.View().SetViewMode(CIconViewUI::kIconMode);
    harness.View().ShowFolder(dir, false);
    CIconUI* tile = harness.View().GetTile(0);
    const UiLib::POINT centre = harness.Centre(0);
    const UiLib::POINT picture{centre.x, tile->GetPos().top + 48};
    const std::uint32_t typePicture = ui.PixelAt(harness.window, picture.x, picture.y);  // asks
    ASSERT_NE(tile->GetThumbTask(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Finished(tile->GetThumbTask()); }));
    EXPECT_EQ(tile->GetThumbTask()->GetState(), stThumbTask::kReady);
    ui.AdvanceClock(CIconUI::kThumbnailPollMs);  // the tile's timer sees it
    EXPECT_EQ(ui.PixelAt(harness.window, picture.x, picture.y), 0xFF000000u);
    EXPECT_NE(typePicture, 0xFF000000u);
    EXPECT_EQ(image->GetThumbnailState(), kThumbnailSettled);
    EXPECT_TRUE(fs::exists(harness.Home() + "/thumbcache/img1.jpg"));

    harness.View().ShowFolder(dir, true);
    EXPECT_EQ(image->GetThumbnailState(), kThumbnailSettled);
    EXPECT_EQ(ui.PixelAt(harness.window, picture.x, picture.y), 0xFF000000u);
    EXPECT_EQ(harness.View().GetTile(0)->GetThumbTask(), nullptr);
    EXPECT_EQ(Service().RequestsTo("/fs/img/view/url").size(), 1u);
    EXPECT_EQ(Service().RequestsTo("/thumb/uid-1.jpg").size(), 1u);
}

// A tile whose resource was asked for by a tile that is gone (here: removed while its request waits for
// the service) asks again, and gets the picture.
TEST_F(ThumbCacheTest, ATileFindingARequestWithoutATaskOfItsOwnAsksAgain) {
    auto thumbnails = std::make_shared<FakeThumbnails>(Service());
    AddThumbnailRoutes(Service(), thumbnails);
    thumbnails->Add("uid-2", testsupport::BlackPng(100, 100));
    ScriptedReply stalled = ScriptedReply::Json("{}");
    stalled.delay = std::chrono::seconds(120);
    Service().Script("/fs/img/view/url", stalled);  // the first request waits until the end
    FileViewHarness harness(ui);
    auto image = MakeFile("img2", "photo.png", 10, "", "1");
    image->SetResourceUid("uid-2");
    std::vector<CloudResourcePtr> results = {image};
    for (int i = 0; i < 60; ++i) {
        results.push_back(MakeFile("filler" + std::to_string(i)));
    }
    results.push_back(image);  // a second tile of the same file, out of sight at first
    harness.View().SetViewMode(CIconViewUI::kIconMode);
    harness.View().ShowSearchResults(results, true, true);
    ui.Render(harness.window);
    ASSERT_EQ(image->GetThumbnailState(), kThumbnailRequested);
    ASSERT_TRUE(Service().WaitForRequests(1, std::chrono::seconds(30)));
    EXPECT_EQ(harness.View().RemoveResource(image), 61);  // the asking tile goes

    harness.Layout();
    harness.View().SetScrollPos({0, harness.View().GetScrollRange().cy});
    ui.Render(harness.window);
    CIconUI* other = harness.View().GetTile(60);
    ASSERT_EQ(other->GetResource(), image);
    ASSERT_NE(other->GetThumbTask(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Finished(other->GetThumbTask()); }));
    EXPECT_EQ(other->GetThumbTask()->GetState(), stThumbTask::kReady);
    ui.AdvanceClock(CIconUI::kThumbnailPollMs);
    const UiLib::RECT rc = other->GetPos();
    EXPECT_EQ(ui.PixelAt(harness.window, rc.left + 60, rc.top + 48), 0xFF000000u);
}

}  // namespace
