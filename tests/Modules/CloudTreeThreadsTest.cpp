// The tree shared by the cloud worker and the user-interface thread: the worker replaces a folder's
// children page after page, renames and moves nodes and swaps the cached root, while the other thread
// shows folders, walks the history and holds nodes. Run under ThreadSanitizer and AddressSanitizer.
#include <thread>

#include "Modules/CloudTreeLock.h"
#include "TreeFixture.h"

namespace {

constexpr int kRounds = 300;
constexpr int kEntries = 40;

// What a page-1 listing does: the new children are built outside the lock and swapped in as one step.
void ListPageOne(const CloudFolderPtr& folder, int round) {
    std::vector<CloudResourcePtr> nodes;
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = std::to_string(i);
        nodes.push_back(i % 4 == 0 ? CloudResourcePtr(MakeFolder("d" + id, "dir " + id))
                                   : CloudResourcePtr(MakeFile("f" + id, round + i, "file " + id)));
    }
    CloudTreeLock lock;
    folder->ClearChildren();
    folder->SetTotalCount(kEntries);
    folder->SetCurrentPage(1);
    for (CloudResourcePtr& node : nodes) {
        folder->AddResource(std::move(node), false);
    }
}

}  // namespace

class CloudTreeThreadsTest : public TreeTest {};

TEST_F(CloudTreeThreadsTest, WorkerChangesWhileTheInterfaceReadsAndHoldsNodes) {
    auto root = MakeFolder("root", "我的云盘");
    auto shown = MakeFolder("shown");
    auto other = MakeFolder("other");
    Fill(root, {shown, other});
    other->SetLoaded();
    ReplaceCachedRoot(root);
    ListPageOne(shown, 0);

    std::thread worker([&] {
        for (int round = 1; round <= kRounds; ++round) {
            ListPageOne(shown, round);
            if (CloudResourcePtr node = shown->FindChildById("f1")) {
                node->SetName("renamed " + std::to_string(round));
            }
            if (CloudResourcePtr moved = shown->FindChildById("f2")) {
                shown->RemoveChild(moved.get());
                InsertMovedResource(moved, other, true);
            }
            if (round % 50 == 0) {
                auto newRoot = MakeFolder("root", "我的云盘");
                Fill(newRoot, {shown, other});
                ReplaceCachedRoot(newRoot);
            }
        }
    });

    std::vector<CloudResourcePtr> heldByView;
    std::int64_t seen = 0;
    for (int round = 0; round < kRounds; ++round) {
        heldByView = shown->GetChildren();
        for (const CloudResourcePtr& node : heldByView) {
            seen += static_cast<std::int64_t>(node->GetName().size()) + node->GetSize();
            seen += node->GetParent() ? 1 : 0;
        }
        seen += GetCachedRoot()->GetSize();
        GetFolderHistory()->Push(shown);
        GetFolderHistory()->Push(other);
        if (CloudFolderPtr back = GetFolderHistory()->Back()) {
            seen += static_cast<std::int64_t>(back->GetChildCount());
        }
        seen += FindResourceInTree("f3", nullptr) ? 1 : 0;
        seen += other->GetUniqueName("file 2").size();
    }
    worker.join();

    EXPECT_GT(seen, 0);
    EXPECT_EQ(shown->GetChildCount(), static_cast<std::size_t>(kEntries - 1));
    EXPECT_EQ(other->FindChildById("f2") != nullptr, true);
}
