// Listing and search over HTTPS against the fake drive: pages, order, the first listing's root, the path
// walk of a search result, and what the replies leave in the tree.
#include <algorithm>
#include <climits>
#include <functional>

#include "DriveTestBed.h"
#include "Modules/CloudFile.h"
#include "tests/support/routes/ServiceReplies.h"

namespace {

// Collects the resource ids of a folder's children in the folder's own order, so that comparing
// them with EntryIds checks both which nodes exist and their order.
std::vector<std::string> ChildIds(const CCloudFolder& folder) {
    std::vector<std::string> ids;
    for (const CloudResourcePtr& child : folder.GetChildren()) {
        ids.push_back(child->GetResourceId());
    }
    return ids;
}

// Gives the expected side of those comparisons: the fake drive's entries reduced to their ids, in
// the order the drive returned them.
std::vector<std::string> EntryIds(const std::vector<DriveEntry>& entries) {
    std::vector<std::string> ids;
    for (const DriveEntry& entry : entries) {
        ids.push_back(entry.resourceId);
    }
    return ids;
}

// The listing and search routes of a service that ignores the limit asked for: every entry of the
// folder, or every hit, on one page.
void AnswerEveryEntryOnOnePage(FakeCloudService& service, const FakeDrive& drive) {
    // Asks the fake drive for page 1 with an INT_MAX limit, sorted by name ascending, so every
    // child of parent_id comes back whatever limit was sent. "size" echoes the requested limit, so
    // the reply claims a smaller page than it carries. std::stoi throws if the limit pair is
    // absent or not numeric.
    service.SetRoute("POST", "/fs/dir/resources", [&drive](const RecordedRequest& request) {
        const auto listing = drive.List(request.Pair("parent_id"), 1, INT_MAX, DriveOrder::kName, false);
        Json::Value data(Json::objectValue);
        data["totalCount"] = listing->totalCount;
        data["size"] = std::stoi(request.Pair("limit"));
        data["data"] = Json::Value(Json::arrayValue);
        for (const DriveEntry& entry : listing->page) {
            data["data"].append(DriveResourceObject(entry));
        }
        return ServiceSuccess(data);
    });
    // Search gets the same treatment: all hits by name on one page, each object given the hit's
    // path, with the request's page and limit ignored.
    service.SetRoute("POST", "/fs/search/resources", [&drive](const RecordedRequest& request) {
        Json::Value data(Json::objectValue);
        data["data"] = Json::Value(Json::arrayValue);
        for (const DriveSearchHit& hit :
             drive.Search(request.Pair("name"), 1, INT_MAX, DriveOrder::kName, false)) {
            Json::Value object = DriveResourceObject(hit.entry);
            object["path"] = hit.path;
            data["data"].append(object);
        }
        return ServiceSuccess(data);
    });
}

// Adds nothing to DriveTestBed; m_drive, Service(), LoadRoot, ListPage and EventsOf all come from
// it.
class ListingCallsTest : public DriveTestBed {};

// A page never holds more entries than its limit: a longer one is a malformed reply, refused before any
// of it reaches the tree or the search results. A page of exactly the limit is taken.
TEST_F(ListingCallsTest, PageWithMoreEntriesThanItsLimitIsRefusedAndChangesNothing) {
    // Six subfolders, so a limit of 5 is overrun by exactly one entry and a limit of 6 is exactly
    // met.
    const std::string many = m_drive.AddFolder(m_drive.RootId(), "many");
    for (int i = 0; i < 6; ++i) {
        m_drive.AddFolder(many, "sub " + std::to_string(i));
    }
    const CloudFolderPtr root = LoadRoot();
    const auto folder = std::static_pointer_cast<CCloudFolder>(root->FindChildById(many));
    // The "held" child and page size 40 act as markers: each refused case must leave both in
    // place, which shows the oversized reply never reached the folder.
    folder->AddResource(std::make_shared<CCloudFile>("held"), false);
    folder->SetPageSize(40);
    // Installed after LoadRoot, so the root listing used the normal routes and only the calls
    // below see the oversized pages.
    AnswerEveryEntryOnOnePage(Service(), m_drive);

    struct Outcome {
        bool succeeded;
        std::string message;
        std::size_t nodes;  // listed into the folder, or found by the search
    };
    // Lists "many" straight into its node in the tree; the outcome counts that node's children
    // afterwards.
    const auto listFolder = [&](int limit) {
        stTravelDirReq request;
        stTravelDirResp response;
        request.parentId = many;
        request.folder = folder;
        request.limit = limit;
        const bool listed = CCloudAPIModule::TravelDir(&request, &response);
        return Outcome{listed, response.message, folder->GetChildCount()};
    };
    // Builds a detached folder shaped like a search result, named "sub 0", whose path leads
    // through "many". TravelDir has to list "many" to locate it, and that listing gets the
    // oversized page. The outcome counts the tree's "many" folder, not this detached one.
    const auto walkIntoSubfolder = [&](int limit) {
        auto result = std::make_shared<CCloudFolder>("from-search");
        result->SetName("sub 0");
        result->SetPath("我的云盘/many");
        stTravelDirReq request;
        stTravelDirResp response;
        request.folder = result;
        request.limit = limit;
        const bool listed = CCloudAPIModule::TravelDir(&request, &response);
        return Outcome{listed, response.message, folder->GetChildCount()};
    };
    // "sub" matches all six subfolders, so the single search page also holds six hits.
    const auto search = [&](int limit) {
        stSearchResReq request;
        stSearchResResp response;
        request.name = "sub";
        request.limit = limit;
        const bool found = CCloudAPIModule::SearchResource(&request, &response);
        return Outcome{found, response.message, response.resources.size()};
    };
    struct Case {
        const char* name;
        std::function<Outcome(int)> run;
        const char* logName;
        const char* message;
        std::size_t nodes;  // what the folder held before, or no search result
    };
    // Listing and search fail with the same text, and the path walk fails with its own. The tree
    // folder keeps its one held node, and the search yields no results.
    const Case cases[] = {
        {"listing", listFolder, "TravelDir", "未获取到目录信息", 1},
        {"path walk", walkIntoSubfolder, "MakeResourcePath", "数据错误", 1},
        {"search", search, "SearchResource", "未获取到目录信息", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A limit of 5 against six entries: every case must be refused.
        const Outcome refused = test.run(5);
        EXPECT_FALSE(refused.succeeded);
        EXPECT_EQ(refused.message, test.message);
        EXPECT_EQ(refused.nodes, test.nodes);
        EXPECT_EQ(ChildIds(*folder), std::vector<std::string>{"held"});
        EXPECT_EQ(folder->GetPageSize(), 40);
        // The total count stays 0, so the reply's totalCount of 6 was never stored either.
        EXPECT_EQ(folder->GetTotalCount(), 0);
        // Each call logs under its own name, and the event text carries both numbers: 6 entries
        // against limit 5.
        const auto events = EventsOf(test.logName);
        EXPECT_NE(std::find(events.begin(), events.end(), "Page holds 6 entries, more than its limit 5"),
                  events.end());
    }
    // With a limit of 6 the page exactly fills its limit and is accepted. The listing then reports
    // six children, so the page replaced "held" rather than adding to it.
    EXPECT_EQ(search(6).nodes, 6u);
    const Outcome taken = listFolder(6);
    EXPECT_TRUE(taken.succeeded);
    EXPECT_EQ(taken.nodes, 6u);
}

// 250 entries, where every tenth is a folder (25 folders, 225 files), so three pages of 100 mix
// both kinds.
TEST_F(ListingCallsTest, FolderOf250EntriesListedInPagesOf100BuildsEveryNodeInTheServicesOrder) {
    const std::string big = m_drive.AddFolder(m_drive.RootId(), "big");
    for (int i = 0; i < 250; ++i) {
        const std::string name = "entry " + std::to_string(i);
        if (i % 10 == 0) {
            m_drive.AddFolder(big, name);
        } else {
            m_drive.AddFile(big, name, std::string(static_cast<std::size_t>(i), 'x'),
                            std::to_string(i % 7) + "x");
        }
    }
    const CloudFolderPtr root = LoadRoot();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildCount(), 1u);
    const auto folder = std::static_pointer_cast<CCloudFolder>(root->GetChildren()[0]);

    // Child counts after each page: 100, 200, then min(250, 300) = 250, so later pages append to
    // the earlier ones.
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(ListPage(folder, page));
        EXPECT_EQ(folder->GetCurrentPage(), page);
        EXPECT_EQ(folder->GetChildCount(), static_cast<std::size_t>(std::min(250, page * 100)));
    }

    const auto expected = m_drive.List(big, 1, 1000, DriveOrder::kUpdateTime, true)->page;
    EXPECT_EQ(ChildIds(*folder), EntryIds(expected));
    EXPECT_EQ(folder->GetTotalCount(), 250);
    EXPECT_EQ(folder->GetPageSize(), 100);
    EXPECT_TRUE(folder->IsLoaded());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CloudResourcePtr node = folder->GetChildren()[i];
        const DriveEntry& entry = expected[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(node->GetResourceKind(), entry.IsFolder() ? RESOURCE_KIND_FOLDER : RESOURCE_KIND_FILE);
        EXPECT_EQ(node->GetName(), entry.name);
        EXPECT_EQ(node->GetParentId(), big);
        EXPECT_EQ(node->GetParent(), folder);
        EXPECT_EQ(node->GetResourceUid(), entry.resourceUid);
        EXPECT_EQ(node->GetCreateTime(), entry.createTime);
        EXPECT_EQ(node->GetUpdateTime(), entry.updateTime);
        EXPECT_EQ(node->GetSrc(), entry.src);
        EXPECT_EQ(node->GetType(), entry.type);
        EXPECT_EQ(node->GetCreateUid(), FakeDrive::kOwnerUid);
        if (entry.IsFolder()) {
            EXPECT_EQ(std::static_pointer_cast<CCloudFolder>(node)->GetDirLevel(), 2);
        } else {
            EXPECT_EQ(node->GetSize(), entry.size);
            EXPECT_EQ(std::static_pointer_cast<CCloudFile>(node)->GetFileType(), std::stoi(entry.type));
        }
    }

    // Four listings in all: one made by LoadRoot for the root, then pages 1 to 3 of "big"; index 3
    // is page 3.
    const auto requests = Service().RequestsTo("/fs/dir/resources");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].Pair("parent_id"), big);
    EXPECT_EQ(requests[3].Pair("page"), "3");
    EXPECT_EQ(requests[3].Pair("limit"), "100");
    EXPECT_EQ(requests[3].Pair("order"), "updateTime");
    EXPECT_EQ(requests[3].Pair("desc"), "1");
    EXPECT_EQ(requests[3].Pair("model"), "1");
    // app_id must lead the form body.
    EXPECT_EQ(requests[3].body.find("app_id="), 0u);
}

// No folder is given, only the root's id, so TravelDir has to create the root node itself.
TEST_F(ListingCallsTest, FirstListingBuildsTheRootFromTheFirstCrumb) {
    m_drive.AddFile(m_drive.RootId(), "a.txt", "abc");
    stTravelDirReq request;
    stTravelDirResp response;
    request.parentId = m_drive.RootId();
    ASSERT_TRUE(CCloudAPIModule::TravelDir(&request, &response));

    ASSERT_TRUE(response.folder);
    // The created root is written back into the request as well as the response, so both hold the
    // same node.
    EXPECT_EQ(response.folder, request.folder);
    EXPECT_EQ(response.folder->GetResourceId(), m_drive.RootId());
    EXPECT_EQ(response.folder->GetName(), "我的云盘");
    EXPECT_EQ(response.folder->GetDirLevel(), 0);
    EXPECT_TRUE(response.folder->IsLoaded());
    EXPECT_EQ(response.folder->GetChildCount(), 1u);
    EXPECT_EQ(response.message, "success");
    // The CreateRoot event between START and End marks the branch that built the root.
    EXPECT_EQ(EventsOf("TravelDir"), (std::vector<std::string>{"START", "CreateRoot", "End"}));
}

// Order 0 maps to "name", 1 to "size", and 2 or an out-of-range 9 to "updateTime". A descending
// value of 0 sends "0", and any other value, 5 or -1 here, sends "1".
TEST_F(ListingCallsTest, OrderKeysAndDescendingFlagGoOutAsTheServiceNamesThem) {
    const CloudFolderPtr root = LoadRoot();
    struct Case {
        int order;
        int descending;
        const char* key;
        const char* desc;
    };
    const Case cases[] = {
        {0, 1, "name", "1"}, {1, 0, "size", "0"}, {2, 5, "updateTime", "1"}, {9, -1, "updateTime", "1"}};
    for (const Case& c : cases) {
        Service().ClearRequests();
        stTravelDirReq request;
        stTravelDirResp response;
        request.folder = root;
        request.parentId = root->GetResourceId();
        request.order = c.order;
        request.descending = c.descending;
        ASSERT_TRUE(CCloudAPIModule::TravelDir(&request, &response));
        const auto sent = Service().RequestsTo("/fs/dir/resources");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Pair("order"), c.key);
        EXPECT_EQ(sent[0].Pair("desc"), c.desc);
    }
}

// Five files listed three at a time: page 1 holds three, page 2 holds two.
TEST_F(ListingCallsTest, PageOneReplacesTheChildrenAndLaterPagesAppendWithoutDuplicates) {
    for (int i = 0; i < 5; ++i) {
        m_drive.AddFile(m_drive.RootId(), "f" + std::to_string(i), "x");
    }
    const CloudFolderPtr root = LoadRoot(3);
    const std::vector<CloudResourcePtr> firstNodes = root->GetChildren();
    ASSERT_EQ(firstNodes.size(), 3u);

    ASSERT_TRUE(ListPage(root, 1, 3));  // a refresh: new nodes, the old ones leave the tree
    EXPECT_EQ(root->GetChildCount(), 3u);
    EXPECT_NE(root->GetChildren()[0], firstNodes[0]);
    // A replaced node is detached: it has no parent and IsResourceInTree no longer finds it from
    // the root.
    EXPECT_EQ(firstNodes[0]->GetParent(), nullptr);
    EXPECT_FALSE(IsResourceInTree(firstNodes[0].get(), nullptr));

    ASSERT_TRUE(ListPage(root, 2, 3));
    EXPECT_EQ(root->GetChildCount(), 5u);
    ASSERT_TRUE(ListPage(root, 2, 3));  // the same page again: its ids are already there
    EXPECT_EQ(root->GetChildCount(), 5u);
    // The total count comes from the service, 5, and not from how many nodes were appended.
    EXPECT_EQ(root->GetTotalCount(), 5);
}

// The "stale" node stands in for children left over from earlier; an empty first page must still
// remove it.
TEST_F(ListingCallsTest, EmptyPageStillSetsTheCountersAndMarksTheFolderLoaded) {
    const std::string empty = m_drive.AddFolder(m_drive.RootId(), "empty");
    const CloudFolderPtr root = LoadRoot();
    const auto folder = std::static_pointer_cast<CCloudFolder>(root->FindChildById(empty));
    folder->AddResource(std::make_shared<CCloudFile>("stale"), false);

    ASSERT_TRUE(ListPage(folder, 1, 20));
    EXPECT_TRUE(folder->IsLoaded());
    EXPECT_EQ(folder->GetChildCount(), 0u);
    EXPECT_EQ(folder->GetTotalCount(), 0);
    EXPECT_EQ(folder->GetPageSize(), 20);
    EXPECT_EQ(folder->GetCurrentPage(), 1);
    // Only the last three events are checked, because LoadRoot logged TravelDir events before this
    // listing; at least three must exist.
    const auto events = EventsOf("TravelDir");
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"START", "Array Empty", "End"}));
}

// "data" inside data is an object, not an array. Both calls must fail even though the message says
// success and totalCount is 3.
TEST_F(ListingCallsTest, ListThatIsNoArrayIsAFailureAndNotSuccess) {
    const CloudFolderPtr root = LoadRoot();
    const std::string reply = R"({"message":"success","data":{"totalCount":3,"size":100,"data":{}}})";
    Service().Script("/fs/dir/resources", ScriptedReply::Json(reply));
    Service().Script("/fs/search/resources", ScriptedReply::Json(reply));

    stTravelDirReq listing;
    stTravelDirResp listed;
    listing.folder = root;
    EXPECT_FALSE(CCloudAPIModule::TravelDir(&listing, &listed));
    EXPECT_EQ(listed.message, "未获取到目录信息");
    // On failure no folder is returned, and the root does not take the reply's count of 3.
    EXPECT_EQ(listed.folder, nullptr);
    EXPECT_EQ(root->GetTotalCount(), 0);

    stSearchResReq search;
    stSearchResResp found;
    EXPECT_FALSE(CCloudAPIModule::SearchResource(&search, &found));
    EXPECT_EQ(found.message, "未获取到目录信息");
    EXPECT_EQ(EventsOf("SearchResource"), (std::vector<std::string>{"START", "No Array", "End"}));
}

TEST_F(ListingCallsTest, PathWalkOpensASearchResultsFolderThreeLevelsDown) {
    const std::string a = m_drive.AddFolder(m_drive.RootId(), "a");
    const std::string b = m_drive.AddFolder(a, "b");
    const std::string c = m_drive.AddFolder(b, "c");
    // A file also named "c" sits next to folder c, so the search finds both; the hit is picked by
    // the folder's id.
    m_drive.AddFile(b, "c", "a file called like the folder");
    m_drive.AddFile(c, "inside.txt", "1234");
    const CloudFolderPtr root = LoadRoot();

    stSearchResReq search;
    stSearchResResp found;
    search.name = "c";
    ASSERT_TRUE(CCloudAPIModule::SearchResource(&search, &found));
    const auto hit = std::find_if(found.resources.begin(), found.resources.end(),
                                  [&](const CloudResourcePtr& node) { return node->GetResourceId() == c; });
    ASSERT_NE(hit, found.resources.end());
    EXPECT_EQ((*hit)->GetPath(), "我的云盘/a/b");
    // Search results are not attached to the tree; they carry only the parent path as text.
    EXPECT_EQ((*hit)->GetParent(), nullptr);

    Service().ClearRequests();
    stTravelDirReq request;
    stTravelDirResp response;
    // The detached hit is passed in; TravelDir resolves it along "我的云盘/a/b" to the node in the
    // tree and lists that node.
    request.folder = std::static_pointer_cast<CCloudFolder>(*hit);
    request.parentId = c;
    ASSERT_TRUE(CCloudAPIModule::TravelDir(&request, &response)) << response.message;

    ASSERT_TRUE(response.folder);
    EXPECT_NE(response.folder, *hit);  // the listing ran on the folder of the tree
    EXPECT_TRUE(IsResourceInTree(response.folder.get(), nullptr));
    // The parent chain c, b, a ends at the root that LoadRoot built, so the walk attached the new
    // nodes beneath the existing tree.
    EXPECT_EQ(response.folder->GetParent()->GetResourceId(), b);
    EXPECT_EQ(response.folder->GetParent()->GetParent()->GetResourceId(), a);
    EXPECT_EQ(response.folder->GetParent()->GetParent()->GetParent(), root);
    // Folder c holds one child, inside.txt.
    EXPECT_EQ(ChildIds(*response.folder).size(), 1u);
    // a was already in the tree; b and c were fetched (b's page), then c itself was listed.
    std::vector<std::string> listed;
    for (const RecordedRequest& sent : Service().RequestsTo("/fs/dir/resources")) {
        listed.push_back(sent.Pair("parent_id"));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{a, b, c}));
    // MakeResourcePath logs only End events, twice, so none of its steps reported an error.
    EXPECT_EQ(EventsOf("MakeResourcePath"), (std::vector<std::string>{"End", "End"}));
}

TEST_F(ListingCallsTest, PathWalkFailsWhenALevelIsNotOnTheRequestedPage) {
    const std::string a = m_drive.AddFolder(m_drive.RootId(), "a");
    for (int i = 0; i < 3; ++i) {
        m_drive.AddFile(a, "filler" + std::to_string(i), "x");
    }
    const std::string deep = m_drive.AddFolder(a, "deep");
    for (int i = 0; i < 3; ++i) {
        m_drive.AddFile(a, "later" + std::to_string(i), "x");
    }
    LoadRoot();
    auto result = std::make_shared<CCloudFolder>(deep);
    result->SetName("deep");
    result->SetPath("我的云盘/a");

    stTravelDirReq request;
    stTravelDirResp response;
    request.folder = result;
    request.parentId = deep;
    // The walk lists "a" with the request's own page, limit and order, so it looks for "deep" only
    // on that page.
    request.limit = 2;
    request.order = 0;  // folders come first, so the second page of two holds only files
    request.page = 2;
    EXPECT_FALSE(CCloudAPIModule::TravelDir(&request, &response));
    // When a path segment is missing from the page, the walk fails with "数据错误" and returns no
    // folder.
    EXPECT_EQ(response.message, "数据错误");
    EXPECT_EQ(response.folder, nullptr);
}

TEST_F(ListingCallsTest, PathWalkPrefersAFolderOverAFileOfTheSameName) {
    auto parent = std::make_shared<CCloudFolder>("p");
    auto file = std::make_shared<CCloudFile>("file-a");
    file->SetName("a");
    auto folder = std::make_shared<CCloudFolder>("folder-a");
    folder->SetName("a");
    parent->AddResource(file, false);
    // The file is added first, so picking the first match by name would return the file; the
    // folder is expected.
    parent->AddResource(folder, false);

    stTravelDirReq request;
    EXPECT_EQ(CCloudAPIModule::MakeResourcePath(parent, "a", &request), folder);
    // Both children are already under the parent, so the walk answers from memory and sends no
    // listing.
    EXPECT_TRUE(Service().RequestsTo("/fs/dir/resources").empty());
}

TEST_F(ListingCallsTest, SearchReturnsNodesOutsideTheTreeWithTheirPaths) {
    // One hit at the root and one inside Docs, so the two paths differ.
    const std::string docs = m_drive.AddFolder(m_drive.RootId(), "Docs");
    m_drive.AddFile(m_drive.RootId(), "报告 top.txt", "1");
    m_drive.AddFile(docs, "报告 & more.txt", "22");

    stSearchResReq request;
    stSearchResResp response;
    request.name = "报告";
    ASSERT_TRUE(CCloudAPIModule::SearchResource(&request, &response));
    ASSERT_EQ(response.resources.size(), 2u);
    std::vector<std::string> paths;
    for (const CloudResourcePtr& node : response.resources) {
        paths.push_back(node->GetName() + " @ " + node->GetPath());
        EXPECT_EQ(node->GetParent(), nullptr);
    }
    // Sorted because the order of search results is not part of what is checked.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths,
              (std::vector<std::string>{"报告 & more.txt @ 我的云盘/Docs", "报告 top.txt @ 我的云盘/"}));
    const auto sent = Service().RequestsTo("/fs/search/resources");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Pair("name"), "报告");
    // Other pairs precede name in the body. The name is sent percent-encoded, and page 1, limit
    // 1000, updateTime and desc 1 go out even though the request set none of them.
    EXPECT_NE(sent[0].body.find("&name=%E6%8A%A5%E5%91%8A&page=1&limit=1000&order=updateTime&desc=1&model=1"),
              std::string::npos);

    stSearchResReq none;
    stSearchResResp nothing;
    none.name = "no such name";
    // A search with no hits still succeeds, with "success" and an empty result list.
    EXPECT_TRUE(CCloudAPIModule::SearchResource(&none, &nothing));
    EXPECT_TRUE(nothing.resources.empty());
    EXPECT_EQ(nothing.message, "success");
}

}  // namespace
