// A refresh of a folder queued before a removal of items of that folder: the worker runs both in order
// while the interface keeps showing the folder, then the interface applies the removal. The refresh frees
// nothing that the queued removal still holds (AddressSanitizer), and nothing races (ThreadSanitizer).
#include <atomic>
#include <thread>

#include "DriveTestBed.h"
#include "Modules/CloudTreeLock.h"

namespace {

class RefreshThenRemoveTest : public DriveTestBed {};

TEST_F(RefreshThenRemoveTest, QueuedRemovalSurvivesTheRefreshThatReplacedItsNodes) {
    const std::string docs = m_drive.AddFolder(m_drive.RootId(), "Docs");
    for (const char* name : {"x", "y", "z"}) {
        m_drive.AddFile(docs, name, name);
    }
    const CloudFolderPtr root = LoadRoot();
    const auto folder = std::static_pointer_cast<CCloudFolder>(root->FindChildById(docs));
    ASSERT_TRUE(ListPage(folder, 1));

    // What the windows post: first the refresh, then the removal of x and y as the view selected them.
    auto refresh = std::make_unique<stTravelDirReq>();
    auto refreshed = std::make_unique<stTravelDirResp>();
    refresh->folder = folder;
    refresh->parentId = docs;
    auto remove = std::make_unique<stRemoveResourceReq>();
    auto removed = std::make_unique<stRemoveResourceResp>();
    for (const CloudResourcePtr& child : folder->GetChildren()) {
        if (child->GetName() != "z") {
            remove->resources.push_back(child);
        }
    }
    remove->folder = folder;
    ASSERT_EQ(remove->resources.size(), 2u);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_TRUE(CCloudAPIModule::TravelDir(refresh.get(), refreshed.get()));
        EXPECT_TRUE(CCloudAPIModule::RemoveResource(remove.get(), removed.get()));
        done = true;
    });
    std::size_t shown = 0;
    while (!done) {  // the interface keeps painting the folder meanwhile
        for (const CloudResourcePtr& child : folder->GetChildren()) {
            shown += child->GetName().size();
        }
    }
    worker.join();
    EXPECT_GT(shown, 0u);

    // The refresh replaced the nodes that the removal holds: they are still valid, outside the tree.
    for (const CloudResourcePtr& old : removed->resources) {
        EXPECT_EQ(old->GetParent(), nullptr);
        EXPECT_FALSE(old->GetName().empty());
    }
    // Applying the result finds the folder's current nodes by id.
    {
        CloudTreeLock lock;
        for (const CloudResourcePtr& gone : removed->resources) {
            removed->folder->RemoveChildById(gone->GetResourceId());
        }
    }
    remove.reset();
    removed.reset();
    refresh.reset();
    refreshed.reset();

    ASSERT_EQ(folder->GetChildCount(), 1u);
    EXPECT_EQ(folder->GetChildren()[0]->GetName(), "z");
    EXPECT_EQ(folder->GetTotalCount(), 1);
    EXPECT_EQ(m_drive.Children(docs).size(), 1u);
}

}  // namespace
