// Sorting the file view's entries: the result is the one of the view's quicksort (first entry as pivot,
// equal keys skipped on both sides), checked against a plain recursive copy of that algorithm for every
// key and direction; folders count the sizes of their children; long ordered folders sort without deep
// recursion.
#include "client/ui/view/ResourceSort.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "FileViewFixture.h"
#include "client/ui/view/ReservedFolders.h"
#include "client/ui/view/SortFlags.h"

using namespace file_view_test;

namespace {

// The reference: the partition scheme written out recursively, with its own key comparison.
int ReferenceCompare(const SortEntry& a, const SortEntry& b, SortKey key) {
    switch (key) {
        case SortKey::Name:
            return ::strcasecmp(a.name.c_str(), b.name.c_str());
        case SortKey::UpdateTime:
            return ::strcasecmp(a.updateTime.c_str(), b.updateTime.c_str());
        case SortKey::Size:
            return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    }
    return 0;
}

void ReferenceQuickSort(std::vector<SortEntry>& e, int lo, int hi, SortKey key, bool ascending) {
    if (lo >= hi) {
        return;
    }
    const SortEntry pivot = e[lo];
    int i = lo;
    int j = hi;
    const auto right = [&](const SortEntry& x) {
        const int c = ReferenceCompare(x, pivot, key);
        return ascending ? c >= 0 : c <= 0;
    };
    const auto left = [&](const SortEntry& x) {
        const int c = ReferenceCompare(x, pivot, key);
        return ascending ? c <= 0 : c >= 0;
    };
    while (i < j) {
        while (i < j && right(e[j])) {
            --j;
        }
        e[i] = e[j];
        while (i < j && left(e[i])) {
            ++i;
        }
        e[j] = e[i];
    }
    e[i] = pivot;
    ReferenceQuickSort(e, lo, i - 1, key, ascending);
    ReferenceQuickSort(e, i + 1, hi, key, ascending);
}

std::vector<SortEntry> ReferenceSort(std::vector<SortEntry> entries, SortKey key, bool ascending) {
    int folders = 0;
    while (folders < static_cast<int>(entries.size()) && entries[folders].isFolder) {
        ++folders;
    }
    ReferenceQuickSort(entries, 0, folders - 1, key, ascending);
    ReferenceQuickSort(entries, folders, static_cast<int>(entries.size()) - 1, key, ascending);
    return entries;
}

std::vector<std::string> ChildIdsOf(const CloudFolderPtr& folder) {
    std::vector<std::string> ids;
    for (const CloudResourcePtr& child : folder->GetChildren()) {
        ids.push_back(child->GetResourceId());
    }
    return ids;
}

std::vector<std::string> Ids(const std::vector<SortEntry>& entries) {
    std::vector<std::string> ids;
    for (const SortEntry& entry : entries) {
        ids.push_back(entry.node->GetResourceId());
    }
    return ids;
}

// Entries with few distinct keys, so equal keys are common: names that differ only in case, shared
// update times and sizes; a leading run of folders and a folder after the first file.
std::vector<SortEntry> RandomEntries(std::mt19937& random, int count) {
    static const char* kNames[] = {"a.txt", "A.TXT", "b.txt", "B.txt", "c", "Photos", "photos", "z"};
    static const char* kTimes[] = {"2023-01-01 10:00:00", "2023-01-01 10:00:00", "2024-05-06 08:00:00",
                                   "2022-12-31 23:59:59"};
    std::vector<SortEntry> entries;
    const int folders = static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
        SortEntry entry;
        entry.isFolder = i < folders || (i == count - 1 && random() % 2 == 0);
        entry.node = entry.isFolder ? CloudResourcePtr(MakeFolder("id" + std::to_string(i)))
                                    : CloudResourcePtr(MakeFile("id" + std::to_string(i)));
        entry.name = kNames[random() % 8];
        entry.updateTime = kTimes[random() % 4];
        entry.size = static_cast<std::int64_t>(random() % 5) - 1;
        entries.push_back(entry);
    }
    return entries;
}

TEST(ResourceSortTest, EveryKeyAndDirectionGivesTheQuicksortsOrderOfEqualKeys) {
    std::mt19937 random(20240601);
    for (SortKey key : {SortKey::Name, SortKey::UpdateTime, SortKey::Size}) {
        for (bool ascending : {true, false}) {
            for (int round = 0; round < 200; ++round) {
                const std::vector<SortEntry> entries = RandomEntries(random, 1 + round % 17);
                std::vector<SortEntry> sorted = entries;
                SortEntries(sorted, key, ascending);
                ASSERT_EQ(Ids(sorted), Ids(ReferenceSort(entries, key, ascending)))
                    << "key " << static_cast<int>(key) << (ascending ? " ascending" : " descending")
                    << " round " << round;
            }
        }
    }
}

TEST(ResourceSortTest, KeysAreReadFromTheNodesAndFoldersCountTheirChildren) {
    auto big = MakeFolder("big");
    Fill(big, {MakeFile("b1", "", 5), MakeFile("b2", "", 7)});
    auto small = MakeFolder("small");
    Fill(small, {MakeFile("s1", "", 10)});
    auto empty = MakeFolder("empty");
    const std::vector<CloudResourcePtr> nodes = {small, empty, big, MakeFile("x", "x", 100),
                                                 MakeFile("y", "y", 1)};
    std::vector<std::string> ids;
    for (const CloudResourcePtr& node : SortResources(nodes, SortKey::Size, false)) {
        ids.push_back(node->GetResourceId());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"big", "small", "empty", "x", "y"}));
    const std::vector<SortEntry> entries = ReadSortEntries({big});
    EXPECT_EQ(entries[0].size, 12);
    EXPECT_TRUE(entries[0].isFolder);
}

// 20,000 entries: already ordered, ordered the other way, and nearly ordered with equal keys (which
// takes the quicksort itself through 20,000 nested ranges).
TEST(ResourceSortTest, LongOrderedFoldersSortWithoutDeepRecursion) {
    constexpr int kCount = 20000;
    std::vector<SortEntry> entries;
    for (int i = 0; i < kCount; ++i) {
        SortEntry entry;
        entry.node = MakeFile("f" + std::to_string(i));
        char name[16];
        std::snprintf(name, sizeof(name), "n%06d", i);
        entry.name = name;
        entry.size = i / 2;  // pairs of equal sizes
        entries.push_back(entry);
    }
    std::vector<SortEntry> byName = entries;
    SortEntries(byName, SortKey::Name, true);
    EXPECT_EQ(Ids(byName), Ids(entries));
    SortEntries(byName, SortKey::Name, false);
    EXPECT_EQ(byName.front().name, "n019999");
    EXPECT_EQ(byName.back().name, "n000000");

    std::vector<SortEntry> bySize = entries;
    std::rotate(bySize.begin(), bySize.end() - 1, bySize.end());  // the largest moves to the front
    SortEntries(bySize, SortKey::Size, true);
    EXPECT_TRUE(std::is_sorted(bySize.begin(), bySize.end(),
                               [](const SortEntry& a, const SortEntry& b) { return a.size < b.size; }));
}

class ViewSortTest : public FileViewTest {
protected:
    void TearDown() override { g_sortNameFlag = g_sortTimeFlag = g_sortSizeFlag = 0; }
};

// The special folder is shown first whatever the order, and stays first after every sort; the folder's
// children take the sorted order.
TEST_F(ViewSortTest, SortedFoldersAreShownAgainWithTheSpecialFolderFirst) {
    auto root = MakeFolder("root", "我的云盘", 0);
    auto downloads = MakeFolder("dl", kCloudDownloadFolderName, 1);
    Fill(root, {MakeFolder("m", "m"), MakeFile("b", "b.txt", 1, "2024-01-02"), downloads,
                MakeFile("a", "a.txt", 2, "2024-01-03"), MakeFolder("k", "k")});
    View().ShowFolder(root, false);
    EXPECT_EQ(TileIds(View()), (std::vector<std::string>{"dl", "m", "b", "a", "k"}));
    EXPECT_TRUE(View().GetTile(0)->IsSpecialFolder());

    // Only m leads; the rest sorts as one run, in which "云下载" comes after the ASCII names.
    g_sortNameFlag = 1;
    View().SortByName();
    EXPECT_EQ(ChildIdsOf(root), (std::vector<std::string>{"m", "a", "b", "k", "dl"}));
    EXPECT_EQ(TileIds(View()), (std::vector<std::string>{"dl", "m", "a", "b", "k"}));
    g_sortTimeFlag = 0;  // newest first; k and dl have equal (empty) times and keep their order
    View().SortByUpdateTime();
    EXPECT_EQ(ChildIdsOf(root), (std::vector<std::string>{"m", "a", "b", "k", "dl"}));
    g_sortNameFlag = 0;
    View().SortByName();
    EXPECT_EQ(TileIds(View()), (std::vector<std::string>{"dl", "m", "k", "b", "a"}));
    for (int i = 0; i < View().GetCount(); ++i) {
        EXPECT_EQ(View().GetTile(i)->GetIndex(), i);
    }
}

}  // namespace
