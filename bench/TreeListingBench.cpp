// Building the nodes of one listing reply: parse the reply text, read every resource object into a node
// and put the nodes into their folder, as a listing does once its reply passed the checks.
#include <benchmark/benchmark.h>
#include <json/reader.h>

#include <memory>
#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/CloudTreeLock.h"
#include "Modules/ReplyReader.h"
#include "Modules/ResourceNode.h"

namespace {

// A "/fs/dir/resources" reply with the given number of entries, one folder in ten.
std::string ListingReply(int entries) {
    // Entries whose index divides by ten are folders (resourceType 1, id "d" plus the index), the
    // rest files (resourceType 2, id "f" plus the index); with 25 entries the folders are d0, d10
    // and d20. totalCount and size both equal the entry count, so the one reply carries the whole
    // listing.
    std::string text =
        R"({"message":"success","code":"0","data":{"crumbs":[{"dirId":"root0","dirName":"我的云盘"}],)";
    text += R"("totalCount":)" + std::to_string(entries) + R"(,"size":)" + std::to_string(entries) +
            R"(,"data":[)";
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        const bool folder = i % 10 == 0;
        text += i == 0 ? "{" : ",{";
        text += R"("resourceType":)" + std::string(folder ? "1" : "2") + R"(,"resourceId":")" +
                (folder ? "d" : "f") + n + R"(","parentId":"root0","name":"文件 )" + n + R"(.txt","size":)" +
                std::to_string(1000 + i) + R"(,"createUid":10001,"resourceUid":"u)" + n +
                R"(","createTime":"2024-05-01 10:00:00","updateTime":"2024-05-01 10:00:00","src":"src/)" + n +
                R"(","type":"3","dirLevel":1})";
    }
    // Closes the entry array, the inner data object and the reply object.
    return text + "]}}";
}

Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    // failIfExtra makes the reader reject any text after the root value; the reply built above has
    // none.
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    return root;
}

void Insert(const Json::Value& root, CCloudFolder& folder) {
    // The entry array sits at data.data, the path ListingReply builds.
    const ReplyValue list = ReplyValue(&root).Member("data").Member("data");
    std::vector<CloudResourcePtr> nodes;
    std::string badKey;
    ReadResourceNodes(list, false, nodes, badKey);
    CloudTreeLock lock;
    // The folder is emptied first, so every pass inserts the same nodes into an empty folder while
    // the tree lock is held.
    folder.ClearChildren();
    for (CloudResourcePtr& node : nodes) {
        folder.AddResource(std::move(node), false);
    }
}

void BuildNodesFromReply(benchmark::State& state) {
    const std::string reply = ListingReply(static_cast<int>(state.range(0)));
    auto folder = std::make_shared<CCloudFolder>("root0");
    // Each iteration pays for parsing the reply text as well as for reading and inserting the
    // nodes.
    for (auto _ : state) {
        const Json::Value root = Parse(reply);
        Insert(root, *folder);
        benchmark::DoNotOptimize(folder->GetChildCount());
    }
    // Items are nodes, iterations times entries, so the reported rate is nodes per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The size of the reply text in MiB.
    state.counters["reply_MiB"] = static_cast<double>(reply.size()) / (1 << 20);
}

void BuildNodesFromParsedReply(benchmark::State& state) {
    // The reply is parsed once outside the loop, so the time is node reading and insertion alone;
    // the difference from BuildNodesFromReply is the parse cost.
    const Json::Value root = Parse(ListingReply(static_cast<int>(state.range(0))));
    auto folder = std::make_shared<CCloudFolder>("root0");
    for (auto _ : state) {
        Insert(root, *folder);
        benchmark::DoNotOptimize(folder->GetChildCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BuildNodesFromReply)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildNodesFromParsedReply)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
