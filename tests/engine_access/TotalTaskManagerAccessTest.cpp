// The program's one engine: built once under concurrent first calls, destroyed once at tear-down.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/TotalTaskManager.h"
#include "engine/access/TotalTaskManagerAccess.h"

namespace {

TEST(TotalTaskManagerAccessTest, ConcurrentFirstCallsGetOneEngineAndTearDownEndsIt) {
    std::vector<TotalTaskManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = GetTotalTaskManager(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_NE(seen[0], nullptr);
    for (TotalTaskManager* engine : seen) {
        EXPECT_EQ(engine, seen[0]);
    }
    EXPECT_EQ(GetTotalTaskManager(), seen[0]);

    // Ids come from the one engine's counter.
    std::string src = "/nonexistent/a", dst = "/nonexistent/b", name = "b";
    std::uint32_t first = GetTotalTaskManager()->AddCPtask(src, dst, name);
    std::uint32_t second = seen[3]->AddCPtask(src, dst, name);
    EXPECT_EQ(second, first + 1);

    DestroyTotalTaskManager();
    EXPECT_EQ(GetTotalTaskManager(), nullptr) << "nothing is built again after the tear-down";
    DestroyTotalTaskManager();  // a second tear-down (the exit handler) finds nothing to do
}

}  // namespace
