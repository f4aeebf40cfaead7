// The cloud folder tree: placement, duplicates, names, sizes, removal and moves.
#include <limits>

#include "TreeFixture.h"
#include "common/Image.h"

using Ids = std::vector<std::string>;

// Tree tests use TreeTest's helpers MakeFile, MakeFolder, Fill and ChildIds.
class CloudFolderTest : public TreeTest {};

// With front set, a folder goes to index 0 and a file goes just before the first file, after all
// folders. Without it, the node is appended. For example, F1, F2, a, b plus a new file in front
// gives index 2.
TEST_F(CloudFolderTest, FrontPlacementPutsFoldersFirstAndFilesBeforeTheFirstFile) {
    struct Case {
        const char* what;
        bool withFiles;
        CloudResourcePtr added;
        bool front;
        Ids expected;
    };
    const Case cases[] = {
        {"file in front", true, MakeFile("new"), true, {"F1", "F2", "new", "a", "b"}},
        {"folder in front", true, MakeFolder("new"), true, {"new", "F1", "F2", "a", "b"}},
        {"file appended", true, MakeFile("new"), false, {"F1", "F2", "a", "b", "new"}},
        {"file in front of no files", false, MakeFile("new"), true, {"F1", "F2", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto folder = MakeFolder("dir");
        Fill(folder, {MakeFolder("F1"), MakeFolder("F2")});
        if (c.withFiles) {
            Fill(folder, {MakeFile("a"), MakeFile("b")});
        }
        // An accepted node gets the folder as its parent and the folder's id as its parent id.
        // Adding also marks the folder as loaded.
        EXPECT_TRUE(folder->AddResource(c.added, c.front));
        EXPECT_EQ(ChildIds(*folder), c.expected);
        EXPECT_EQ(c.added->GetParent(), folder);
        EXPECT_EQ(c.added->GetParentId(), "dir");
        EXPECT_TRUE(folder->IsLoaded());
    }
}

TEST_F(CloudFolderTest, RefusedDuplicateLeavesTheFolderAndTheCallersNodeIntact) {
    auto folder = MakeFolder("dir");
    // MakeFile takes an id, a size and a name. The duplicate test below reuses only the id.
    Fill(folder, {MakeFile("a", 1, "first")});
    folder->SetTotalCount(1);

    auto duplicate = MakeFile("a", 2, "second");
    // The id "a" is already listed, so the node is refused whatever its name.
    EXPECT_FALSE(folder->AddResource(duplicate, true));

    EXPECT_EQ(ChildIds(*folder), Ids{"a"});
    EXPECT_EQ(folder->GetTotalCount(), 1);
    EXPECT_EQ(folder->GetChildren()[0]->GetName(), "first");
    // The caller may still use its node: it was not freed, only not taken.
    EXPECT_EQ(duplicate->GetName(), "second");
    EXPECT_EQ(duplicate->GetParent(), nullptr);
    // The folder kept no reference to the refused node.
    EXPECT_EQ(duplicate.use_count(), 1);
}

TEST_F(CloudFolderTest, AddResourcesCountsOnlyAcceptedNodes) {
    auto folder = MakeFolder("dir");
    EXPECT_TRUE(folder->AddResources({MakeFile("a"), MakeFile("b")}));
    // The call returns false when any node is refused, yet the accepted "c" is still added. The
    // total counts only the three accepted nodes.
    EXPECT_FALSE(folder->AddResources({MakeFile("c"), MakeFile("a")}));
    EXPECT_EQ(ChildIds(*folder), (Ids{"a", "b", "c"}));
    EXPECT_EQ(folder->GetTotalCount(), 3);
}

// GetUniqueName puts "(n)" before the last dot and counts n up from 1 until no child has that
// name.
TEST_F(CloudFolderTest, UniqueNameCountsUpUntilTheNameIsFree) {
    struct Case {
        Ids taken;
        const char* name;
        const char* expected;
    };
    // Each case shows one rule. A name that is already free comes back unchanged. Only the last
    // dot counts, so x.tar.gz becomes x.tar(1).gz. A leading dot gives (1).bashrc. An empty name
    // in an empty folder stays empty.
    const Case cases[] = {
        {{"a.txt", "a(1).txt"}, "a.txt", "a(2).txt"},
        {{"readme"}, "readme", "readme(1)"},
        {{"b.txt"}, "a.txt", "a.txt"},
        {{"x.tar.gz"}, "x.tar.gz", "x.tar(1).gz"},
        {{".bashrc"}, ".bashrc", "(1).bashrc"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = MakeFolder("dir");
        int id = 0;
        for (const std::string& name : c.taken) {
            // Each taken name gets its own id, since a repeated id would be refused.
            folder->AddResource(MakeFile(std::to_string(id++), 0, name), false);
        }
        EXPECT_EQ(folder->GetUniqueName(c.name), c.expected);
    }
}

TEST_F(CloudFolderTest, UniqueNameWalksAFolderFullOfTakenNamesWithoutRecursing) {
    auto folder = MakeFolder("dir");
    // The names n.txt and n(1).txt up to n(2999).txt fill the folder, so the first free name is
    // n(3000).txt.
    const int taken = 3000;
    folder->AddResource(MakeFile("f", 0, "n.txt"), false);
    for (int i = 1; i < taken; ++i) {
        folder->AddResource(MakeFile("f" + std::to_string(i), 0, "n(" + std::to_string(i) + ").txt"), false);
    }
    EXPECT_EQ(folder->GetUniqueName("n.txt"), "n(" + std::to_string(taken) + ").txt");
    // Passing 5 as the second argument gives the same result here.
    EXPECT_EQ(folder->GetUniqueName("n.txt", 5), "n(" + std::to_string(taken) + ").txt");
}

// A folder's size is the sum of the file sizes below it, at every depth. Here 1 + 2 + 3 gives 6.
TEST_F(CloudFolderTest, FolderSizeIsTheSumOfEverythingBelowIt) {
    auto empty = MakeFolder("empty");
    EXPECT_EQ(empty->GetSize(), 0);

    auto folder = MakeFolder("dir");
    auto sub = MakeFolder("sub");
    sub->SetSize(1000);  // a folder's own size field does not count
    Fill(sub, {MakeFile("c", 3)});
    Fill(folder, {MakeFile("a", 1), MakeFile("b", 2), sub});
    EXPECT_EQ(folder->GetSize(), 6);

    auto big = MakeFolder("big");
    // The two sizes sum to 6,000,000,000, which fits only in 64 bits.
    Fill(big, {MakeFile("x", 3'000'000'000), MakeFile("y", 3'000'000'000)});
    EXPECT_EQ(big->GetSize(), 6'000'000'000);

    // Sizes come from the service: a sum beyond the 64-bit range stays at the range's end.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    auto huge = MakeFolder("huge");
    // kMax + kMax + 1 stays at kMax.
    Fill(huge, {MakeFile("h1", kMax), MakeFile("h2", kMax), MakeFile("h3", 1)});
    EXPECT_EQ(huge->GetSize(), kMax);
    auto negative = MakeFolder("negative");
    // kMin + (-1) stays at kMin.
    Fill(negative, {MakeFile("n1", kMin), MakeFile("n2", -1)});
    EXPECT_EQ(negative->GetSize(), kMin);
}

// Both pictures are shared pointers to const images. A pointer taken from the node stays valid
// after the node is gone.
TEST_F(CloudFolderTest, PicturesStayWithTheNodeWhileSomebodyPaintsThem) {
    auto file = MakeFile("a");
    EXPECT_EQ(file->GetCachedImage(), nullptr);
    EXPECT_EQ(file->GetFileTypePicture(), nullptr);

    // Images are built as (width, height), as the Width and Height checks below show.
    auto typePicture = std::make_shared<const Image>(2, 2);
    file->SetFileTypePicture(typePicture);
    file->SetCachedImage(std::make_shared<const Image>(4, 3));
    EXPECT_EQ(file->GetFileTypePicture(), typePicture) << "the shared picture of the file type";
    std::shared_ptr<const Image> painted = file->GetCachedImage();
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->Width(), 4);

    file.reset();
    EXPECT_EQ(painted->Height(), 3) << "the thumbnail outlives the node while it is painted";
    // Only the test's own reference remains once the node is destroyed.
    EXPECT_EQ(typePicture.use_count(), 1) << "the node let go of the type picture";
}

// Removing a child, by pointer or by id, lowers the total count and clears the child's parent.
// Removing a node that is not listed does nothing. The count goes from 3 to 1.
TEST_F(CloudFolderTest, RemovedChildLivesOnOutsideTheTree) {
    auto folder = MakeFolder("dir");
    auto a = MakeFile("a");
    auto b = MakeFile("b");
    Fill(folder, {a, b, MakeFile("c")});
    folder->SetTotalCount(3);

    folder->RemoveChild(a.get());
    folder->RemoveChildById("b");
    folder->RemoveChild(a.get());  // absent: nothing
    folder->RemoveChildById("zz");

    EXPECT_EQ(ChildIds(*folder), Ids{"c"});
    EXPECT_EQ(folder->GetTotalCount(), 1);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    // The id is free again for a later listing.
    EXPECT_TRUE(folder->AddResource(MakeFile("a"), false));
}

// ClearChildren empties the list but leaves the total count as it was. Nodes held elsewhere
// survive, with no parent.
TEST_F(CloudFolderTest, ClearChildrenKeepsTheTotalCountAndHeldNodes) {
    auto folder = MakeFolder("dir");
    auto held = MakeFile("a", 5);
    Fill(folder, {held, MakeFolder("F")});
    // Set to 7 rather than 2 to show that ClearChildren does not recompute the count.
    folder->SetTotalCount(7);

    folder->ClearChildren();

    EXPECT_EQ(folder->GetChildCount(), 0u);
    EXPECT_EQ(folder->GetTotalCount(), 7);
    EXPECT_EQ(held->GetSize(), 5);
    EXPECT_EQ(held->GetParent(), nullptr);
}

// The child does not keep its folder alive. Once the folder is destroyed, GetParent returns null.
TEST_F(CloudFolderTest, ChildrenOutliveTheirFolderWhileHeld) {
    CloudResourcePtr held;
    {
        auto folder = MakeFolder("dir");
        held = MakeFile("a", 9);
        Fill(folder, {held});
    }
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_EQ(held->GetSize(), 9);
}

// A moved node that clashes on name gets a free one and goes to the front, as in AddResource. That
// puts movedDir first and the file before x. The total goes from 2 to 4.
TEST_F(CloudFolderTest, MovedNodeTakesAFreeNameAndItsPlaceInALoadedTarget) {
    auto target = MakeFolder("target");
    Fill(target, {MakeFolder("F1"), MakeFile("x", 0, "doc.txt")});
    target->SetTotalCount(2);

    CloudResourcePtr file = MakeFile("moved", 0, "doc.txt");
    EXPECT_TRUE(InsertMovedResource(file, target, true));
    CloudResourcePtr folder = MakeFolder("movedDir");
    EXPECT_TRUE(InsertMovedResource(folder, target, true));

    EXPECT_EQ(ChildIds(*target), (Ids{"movedDir", "F1", "moved", "x"}));
    EXPECT_EQ(file->GetName(), "doc(1).txt");
    EXPECT_EQ(file->GetParent(), target);
    EXPECT_EQ(file->GetParentId(), "target");
    EXPECT_EQ(target->GetTotalCount(), 4);

    // Moving it there a second time does not list it twice.
    EXPECT_TRUE(InsertMovedResource(file, target, true));
    // Inserting the same node again keeps four listed children.
    EXPECT_EQ(target->GetChildCount(), 4u);
}

// A target that was never loaded takes no nodes. With the last argument true, the caller's pointer
// is reset and the node is freed. With false, the node is kept. Both calls return true, and the
// target stays unloaded and empty.
TEST_F(CloudFolderTest, MovedNodeIntoAnUnloadedTargetIsDroppedOnlyWhenAsked) {
    auto target = MakeFolder("target");
    CloudResourcePtr kept = MakeFile("a");
    CloudResourcePtr dropped = MakeFile("b");
    // The weak pointer proves that the dropped node was really destroyed, not just detached.
    std::weak_ptr<CCloudResource> watch = dropped;

    EXPECT_TRUE(InsertMovedResource(kept, target, false));
    EXPECT_TRUE(InsertMovedResource(dropped, target, true));

    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(dropped, nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(target->GetChildCount(), 0u);
    EXPECT_FALSE(target->IsLoaded());
}

TEST_F(CloudFolderTest, MovedFolderLeavesTheHistory) {
    auto root = MakeFolder("root");
    auto target = MakeFolder("target");
    CloudResourcePtr moved = MakeFolder("moved");
    Fill(root, {target, moved});
    // Loaded, so the move below inserts the node rather than dropping it.
    target->SetLoaded();
    // The root is cached and both folders are pushed on the history. After the move, the moved
    // folder's history entry is gone, leaving a count of 1.
    ReplaceCachedRoot(root);
    GetFolderHistory()->Push(root);
    GetFolderHistory()->Push(std::static_pointer_cast<CCloudFolder>(moved));
    ASSERT_EQ(GetFolderHistory()->GetCount(), 2);

    root->RemoveChild(moved.get());
    InsertMovedResource(moved, target, true);

    EXPECT_EQ(GetFolderHistory()->GetCount(), 1);
    EXPECT_EQ(moved->GetParent(), target);
}

// The probe is a separate node that shares only the id "x". The search walks children in order and
// descends into each folder before going on, so the x under sub/deeper goes first, then root's x.
// After that, and with a null root or null probe, the call returns false.
TEST_F(CloudFolderTest, RemoveFromTreeSearchesChildrenInOrderAndDepthFirst) {
    auto root = MakeFolder("root");
    auto sub = MakeFolder("sub");
    auto deeper = MakeFolder("deeper");
    Fill(deeper, {MakeFile("x")});
    Fill(sub, {deeper});
    Fill(root, {sub, MakeFile("x"), MakeFile("y")});
    const auto probeX = MakeFile("x");

    EXPECT_TRUE(RemoveResourceFromTree(root, probeX.get()));
    EXPECT_EQ(deeper->GetChildCount(), 0u);  // the first found, depth first
    EXPECT_EQ(ChildIds(*root), (Ids{"sub", "x", "y"}));

    EXPECT_TRUE(RemoveResourceFromTree(root, probeX.get()));
    EXPECT_EQ(ChildIds(*root), (Ids{"sub", "y"}));

    EXPECT_FALSE(RemoveResourceFromTree(root, probeX.get()));
    EXPECT_FALSE(RemoveResourceFromTree(nullptr, probeX.get()));
    EXPECT_FALSE(RemoveResourceFromTree(root, nullptr));
}

TEST_F(CloudFolderTest, TreeSearchesUseTheCachedRootByDefault) {
    auto root = MakeFolder("root");
    auto sub = MakeFolder("sub");
    auto file = MakeFile("f");
    Fill(sub, {file});
    Fill(root, {sub});
    auto outside = MakeFile("f");

    // Passing a null root means the cached root, and no cached root holds these nodes yet.
    EXPECT_FALSE(IsResourceInTree(file.get(), nullptr));
    EXPECT_EQ(FindResourceInTree("f", nullptr), nullptr);

    ReplaceCachedRoot(root);
    EXPECT_TRUE(IsResourceInTree(file.get(), nullptr));
    EXPECT_TRUE(IsResourceInTree(root.get(), nullptr));
    // outside has the same id as file but is a different node. IsResourceInTree matches the node
    // itself, not its id.
    EXPECT_FALSE(IsResourceInTree(outside.get(), nullptr));
    EXPECT_FALSE(IsResourceInTree(nullptr, nullptr));
    EXPECT_EQ(FindResourceInTree("f", nullptr), file);
    EXPECT_EQ(FindResourceInTree("root", nullptr), root);
    EXPECT_EQ(FindResourceInTree("", nullptr), nullptr);
    EXPECT_EQ(FindResourceInTree("F", nullptr), nullptr);  // exact, case-sensitive
    // A search that starts at sub cannot reach its own parent.
    EXPECT_FALSE(IsResourceInTree(root.get(), sub));

    auto newRoot = MakeFolder("root2");
    // ReplaceCachedRoot returns the root it replaced, and searches then use the new root only.
    EXPECT_EQ(ReplaceCachedRoot(newRoot), root);
    EXPECT_FALSE(IsResourceInTree(file.get(), nullptr));
}

// ReorderChildren follows the given order but skips nodes no longer listed (c), repeats (the
// second b) and null. Children missing from the order (d) stay, after the ordered ones.
TEST_F(CloudFolderTest, ReorderKeepsChildrenAddedMeanwhileAndIgnoresNodesThatLeft) {
    auto folder = MakeFolder("dir");
    auto a = MakeFile("a");
    auto b = MakeFile("b");
    auto c = MakeFile("c");
    Fill(folder, {a, b, c});
    folder->SetTotalCount(3);
    // The order was computed from a, b, c; meanwhile c left and d arrived.
    folder->RemoveChildById("c");
    Fill(folder, {MakeFile("d")});

    // The total, set to 3 and lowered to 2 by removing c, reads 2 afterwards.
    folder->ReorderChildren({c, b, a, b, nullptr});

    EXPECT_EQ(ChildIds(*folder), (Ids{"b", "a", "d"}));
    EXPECT_EQ(folder->GetTotalCount(), 2);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(a->GetParent(), folder);
}
