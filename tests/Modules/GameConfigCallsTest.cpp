// The game-configuration calls against the fake service over HTTPS, and the list's partition sort with
// the order it gives entries of equal update times.
#include <gtest/gtest.h>
#include <pthread.h>

#include "Modules/CloudAPIModule.h"
#include "Modules/GameConfigSort.h"
#include "Modules/SessionValues.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/GameConfigRoutes.h"

namespace {

// Only the name and the update time matter to the sort and to the checks.
_GameConfigInfo Entry(const std::string& name, std::int64_t updateTime) {
    _GameConfigInfo entry;
    entry.fileName = name;
    entry.updateTime = updateTime;
    return entry;
}

// Joins the names with no separator, so single-letter names read as an order, for example "BCA".
std::string Names(const std::vector<_GameConfigInfo>& entries) {
    std::string names;
    for (const _GameConfigInfo& entry : entries) {
        names += entry.fileName;
    }
    return names;
}

struct SortCase {
    const char* name;
    std::vector<_GameConfigInfo> entries;
    bool descending;
    const char* expected;
};

// Makes gtest show a failing case by its name instead of its bytes.
void PrintTo(const SortCase& test, std::ostream* out) {
    *out << test.name;
}

class GameConfigSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(GameConfigSortTest, GivesThePartitionOrder) {
    // A copy, because GetParam returns a const value that the sort must not change.
    std::vector<_GameConfigInfo> entries = GetParam().entries;
    SortGameConfigs(entries, GetParam().descending);
    EXPECT_EQ(Names(entries), GetParam().expected);
}

// The tie orders below are what the partition procedure gives, not what a stable sort would.
INSTANTIATE_TEST_SUITE_P(
    Orders, GameConfigSortTest,
    ::testing::Values(
        SortCase{"Empty", {}, true, ""}, SortCase{"One", {Entry("A", 5)}, true, "A"},
        SortCase{"NewestFirst", {Entry("A", 1), Entry("B", 3), Entry("C", 2)}, true, "BCA"},
        SortCase{"OldestFirst", {Entry("A", 1), Entry("B", 3), Entry("C", 2)}, false, "ACB"},
        SortCase{"TiesBehindAnOlderPivotSwap", {Entry("A", 1), Entry("B", 2), Entry("C", 2)}, true, "CBA"},
        SortCase{"TiesAheadOfTheRestStay", {Entry("A", 2), Entry("B", 1), Entry("C", 2)}, true, "ACB"},
        SortCase{"AllEqual", {Entry("A", 7), Entry("B", 7), Entry("C", 7)}, true, "ABC"},
        SortCase{"NegativeTimes", {Entry("A", -5), Entry("B", 0), Entry("C", -1)}, true, "BCA"},
        SortCase{"TiesAscending", {Entry("A", 2), Entry("B", 1), Entry("C", 1)}, false, "CBA"}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Runs the work on a thread with a small stack, so that a recursion as deep as the list is long would
// overflow it.
void RunOnSmallStack(void (*work)()) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // A stack of 256 KiB; a recursion as deep as the 10000-entry list would need far more.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // ASSERT_EQ is allowed here because the function returns void.
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      // Converts the argument back into the work function; the conversion between
                      // function and object pointers relies on POSIX support.
                      reinterpret_cast<void (*)()>(argument)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(work)),
              0);
    // Joins before destroying the attributes, so the caller sees the sorted entries only after the
    // work has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(GameConfigSortDepth, AListAlreadyInOrderDoesNotExhaustTheStack) {
    // Static, so that the lambda below captures nothing and can convert to a plain function
    // pointer.
    static std::vector<_GameConfigInfo> entries;
    // Cleared first because the static vector keeps its contents if the test runs again.
    entries.clear();
    for (int index = 0; index < 10000; ++index) {
        // Update times rise from 0 to 9999 and are then sorted newest first.
        entries.push_back(Entry("", index));
    }
    RunOnSmallStack([] { SortGameConfigs(entries, true); });
    for (size_t index = 1; index < entries.size(); ++index) {
        // Each neighbouring pair must be non-increasing.
        ASSERT_GE(entries[index - 1].updateTime, entries[index].updateTime);
    }
}

class GameConfigCallsTest : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        AddGameConfigRoutes(Service(), m_configs);
        // Sets the session values that make up the common prefix sent with each call.
        SetSessionValues({"open-1", "token-1", 77});
    }
    void TearDown() override {
        ClearSessionValues();
        ServiceTestBed::TearDown();
    }

    std::shared_ptr<FakeGameConfigs> m_configs = std::make_shared<FakeGameConfigs>();
};

TEST_F(GameConfigCallsTest, TheListReadsSecondsFromMillisecondsAndSortsTheWholeVectorNewestFirst) {
    // Fields are name, update time in milliseconds, sid, size and icon address.
    m_configs->Add({"a.cfg", 1000, "sid-a", 10, "https://icons/a.png"});
    m_configs->Add({"b.cfg", 3000, "sid-b", 20, ""});
    // A size above 32 bits, which must come through unchanged.
    m_configs->Add({"c.cfg", 1999, "sid-c", 5000000000, ""});
    // An entry already in the vector is kept and sorted along with the new ones; at 2 seconds it
    // lands between b.cfg at 3 and a.cfg at 1.
    std::vector<_GameConfigInfo> entries = {Entry("earlier.cfg", 2)};
    stBaseReq request;

    ASSERT_TRUE(CCloudAPIModule::GetGameConfigList(&request, entries));
    ASSERT_EQ(entries.size(), 4u);
    // a.cfg and c.cfg tie at 1 second and keep their order; earlier.cfg sits between the whole
    // seconds 3 and 1.
    EXPECT_EQ(Names(entries), "b.cfgearlier.cfga.cfgc.cfg");
    EXPECT_EQ(entries[0].updateTime, 3);
    EXPECT_EQ(entries[0].fileSid, "sid-b");
    EXPECT_EQ(entries[2].updateTime, 1);
    EXPECT_EQ(entries[2].iconUrl, "https://icons/a.png");
    EXPECT_EQ(entries[2].fileSize, 10);
    EXPECT_EQ(entries[3].updateTime, 1);  // 1999 ms is one whole second
    EXPECT_EQ(entries[3].fileSize, 5000000000);
    const auto sent = Service().RequestsTo("/gamecfg/list");
    ASSERT_EQ(sent.size(), 1u);
    // The list request carries the five pairs of the common prefix and nothing else.
    EXPECT_EQ(sent[0].pairs.size(), 5u);  // the common prefix and nothing else
    EXPECT_EQ(EventsOf("GetGameConfigList"), (std::vector<std::string>{"START", "End"}));
}

TEST_F(GameConfigCallsTest, AnEmptyArraySucceedsAndAnObjectFailsLeavingTheVectorAlone) {
    std::vector<_GameConfigInfo> entries = {Entry("kept", 1)};
    stBaseReq request;
    // The fake service is empty here, so its answer is an empty array, which succeeds.
    EXPECT_TRUE(CCloudAPIModule::GetGameConfigList(&request, entries));
    // The three scripted replies are used in order by the three calls below: data as an object, no
    // data, then a member of the wrong type.
    Service().Script("/gamecfg/list",
                     ScriptedReply::Json(R"({"message":"success","data":{"fileName":"x"}})"));
    Service().Script("/gamecfg/list", ScriptedReply::Json(R"({"message":"success"})"));
    Service().Script(
        "/gamecfg/list",
        ScriptedReply::Json(R"({"message":"success","data":[{"fileName":"x","updateTime":"1"}]})"));
    EXPECT_FALSE(CCloudAPIModule::GetGameConfigList(&request, entries));
    EXPECT_FALSE(CCloudAPIModule::GetGameConfigList(&request, entries));
    EXPECT_FALSE(CCloudAPIModule::GetGameConfigList(&request, entries));
    // None of the failures touches the vector.
    EXPECT_EQ(Names(entries), "kept");
    EXPECT_EQ(EventsOf("GetGameConfigList"),
              (std::vector<std::string>{"START", "End", "START", "Data is Not Object", "End", "START",
                                        "Data is Not Object", "End", "START",
                                        "Member updateTime has an unexpected type", "End"}));
}

TEST_F(GameConfigCallsTest, DeleteSendsTheNameAsUtf8WithBlanksAsPlus) {
    // Blanks and non-ASCII characters test the body's encoding.
    m_configs->Add({"my game 存档.cfg", 1, "", 0, ""});
    stBaseReq request;
    std::string name = "my game 存档.cfg";
    ASSERT_TRUE(CCloudAPIModule::DeleteGameConfig(&request, name));
    const auto sent = Service().RequestsTo("/gamecfg/delete");
    ASSERT_EQ(sent.size(), 1u);
    const std::string& body = sent[0].body;
    // Blanks become "+", and each UTF-8 byte of the Chinese characters becomes a %XX escape.
    EXPECT_EQ(body.substr(body.find("&file_name=")), "&file_name=my+game+%E5%AD%98%E6%A1%A3.cfg");
    EXPECT_TRUE(m_configs->All().empty());
    // The entry is gone, so the service answers with code 40004 and the call fails.
    EXPECT_FALSE(CCloudAPIModule::DeleteGameConfig(&request, name));  // the service no longer has it
    EXPECT_EQ(EventsOf("DeleteGameConfig"),
              (std::vector<std::string>{"START", "End", "START",
                                        "Message Not Success Code 40004 配置文件不存在", "End"}));
}

// The name travels through a buffer of 260 bytes. A name that does not fit whole would arrive shortened,
// or with characters dropped from its middle, and name another entry: deleting that one loses it.
TEST_F(GameConfigCallsTest, DeleteNeverSendsANameThatDoesNotFitWhole) {
    // 255 plus 4 is 259 characters, which fits the 260-byte buffer together with its terminator.
    const std::string fits = std::string(255, 'a') + ".cfg";          // exactly 259 encoded characters
    // 263 characters; cut at 259 it would read as fits.
    const std::string tooLong = std::string(255, 'a') + ".cfg.bak";   // would be sent as `fits`
    // 257 letters, nine escape characters for the three bytes of the Chinese character, and "x"
    // make 267, too long to fit.
    const std::string escapeDropped = std::string(257, 'b') + "存x";  // the escapes would be left out
    m_configs->Add({fits, 1, "", 0, ""});
    m_configs->Add({tooLong, 2, "", 0, ""});
    m_configs->Add({escapeDropped, 3, "", 0, ""});
    // The decoy that escapeDropped would name if its escapes were left out; it must survive.
    m_configs->Add({std::string(257, 'b') + "x", 4, "", 0, ""});
    stBaseReq request;
    std::string name = tooLong;
    EXPECT_FALSE(CCloudAPIModule::DeleteGameConfig(&request, name));
    name = escapeDropped;
    EXPECT_FALSE(CCloudAPIModule::DeleteGameConfig(&request, name));
    // 0xFF never occurs in UTF-8, so this name cannot be encoded and is refused before anything is
    // sent.
    name = "bad \xff utf-8";
    EXPECT_FALSE(CCloudAPIModule::DeleteGameConfig(&request, name));
    // None of the three refused names reached the service.
    EXPECT_TRUE(Service().RequestsTo("/gamecfg/delete").empty());
    EXPECT_EQ(m_configs->All().size(), 4u);
    const std::vector<std::string> refused = {"START", "Invalid Param", "End"};
    EXPECT_EQ(EventsOf("DeleteGameConfig"),
              (std::vector<std::string>{refused[0], refused[1], refused[2], refused[0], refused[1],
                                        refused[2], refused[0], refused[1], refused[2]}));

    name = fits;
    // The name that fits exactly is sent and deletes only its own entry, leaving three.
    EXPECT_TRUE(CCloudAPIModule::DeleteGameConfig(&request, name));
    EXPECT_EQ(m_configs->All().size(), 3u);
}

TEST_F(GameConfigCallsTest, WithoutARequestNothingIsSent) {
    std::vector<_GameConfigInfo> entries;
    std::string name = "a.cfg";
    // A null request is refused before anything is sent, with "Invalid Param" between START and
    // End.
    EXPECT_FALSE(CCloudAPIModule::GetGameConfigList(nullptr, entries));
    EXPECT_FALSE(CCloudAPIModule::DeleteGameConfig(nullptr, name));
    EXPECT_TRUE(Service().Requests().empty());
    const std::vector<std::string> refused = {"START", "Invalid Param", "End"};
    EXPECT_EQ(EventsOf("GetGameConfigList"), refused);
    EXPECT_EQ(EventsOf("DeleteGameConfig"), refused);
}

}  // namespace
