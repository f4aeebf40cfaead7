// The folder history: one table of scenarios over a small tree (root holding A, B, C, D; A holding S).
#include <map>

#include "TreeFixture.h"

namespace {

// Only push, back and forward produce an answer; every other action must return an empty string.
struct Step {
    std::string action;    // "push X", "push null", "back", "forward", "remove X" (history only),
                           // "detach X" (out of the tree, still held by a view), "delete X" (out of the
                           // tree and freed with everything below it), "new root"
    std::string expected;  // for push: "true"/"false"; for back and forward: the folder or "null"
};

struct Scenario {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> entries;  // oldest first; "gone" for a folder that no longer lives
    // Compared with the history's index after the last step; it may equal the number of entries,
    // which is one past the end.
    int current;
};

// The scenario loop calls SetUp and TearDown itself, so every scenario starts from a freshly built
// tree and map.
class FolderHistoryTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Each folder's name doubles as its key, so the results of Back and Forward are compared
        // by name.
        for (const char* name : {"root", "A", "B", "C", "D", "S"}) {
            m_folders[name] = MakeFolder(name);
        }
        Fill(m_folders["A"], {m_folders["S"]});
        Fill(m_folders["root"], {m_folders["A"], m_folders["B"], m_folders["C"], m_folders["D"]});
        // The scenarios expect back and forward to return null for folders outside this root's
        // tree, which is why "new root" and "detach" matter.
        ReplaceCachedRoot(m_folders["root"]);
    }

    std::string Run(const std::string& action) {
        CFolderHistory& history = *GetFolderHistory();
        // The verb is everything before the first blank; for "new root" it is "new", which no
        // branch matches, so that case compares the whole action.
        const std::string verb = action.substr(0, action.find(' '));
        // Empty for actions with no argument, such as "back".
        const std::string name =
            action.find(' ') == std::string::npos ? "" : action.substr(action.find(' ') + 1);
        if (verb == "push") {
            // at throws for an unknown name, so a misspelt scenario fails at once instead of
            // adding a null folder to the map.
            return history.Push(name == "null" ? nullptr : m_folders.at(name)) ? "true" : "false";
        }
        if (verb == "back" || verb == "forward") {
            CloudFolderPtr folder = verb == "back" ? history.Back() : history.Forward();
            return folder ? folder->GetName() : "null";
        }
        if (verb == "remove") {
            // Touches only the history; the folder stays in the tree and in the map.
            history.Remove(m_folders.at(name).get());
        } else if (verb == "detach") {
            // The map still holds its shared pointer, which plays the view that keeps the detached
            // folder alive.
            m_folders.at(name)->GetParent()->RemoveChild(m_folders.at(name).get());
        } else if (verb == "delete") {
            CloudFolderPtr folder = m_folders.at(name);
            folder->GetParent()->RemoveChild(folder.get());
            // Erases the folder and every map entry below it, for example A and S; once Run
            // returns nothing in the test owns them, and the scenario expects no entry of either.
            std::erase_if(m_folders,
                          [&](const auto& item) { return IsResourceInTree(item.second.get(), folder); });
        } else if (action == "new root") {
            ReplaceCachedRoot(MakeFolder("root2"));
        }
        return "";
    }

    std::map<std::string, CloudFolderPtr> m_folders;
};

// Each scenario starts from an empty history; in the first, pushing A, B and C, going back to A at
// index 0 and then pushing D drops B and C, which leaves A and D with index 1.
const Scenario kScenarios[] = {
    {"push after two steps back drops the forward part",
     {{"push A", "true"},
      {"push B", "true"},
      {"push C", "true"},
      {"back", "B"},
      {"back", "A"},
      {"push D", "true"}},
     {"A", "D"},
     1},
    {"pushing the last entry again adds nothing",
     {{"push A", "true"}, {"push B", "true"}, {"push B", "true"}},
     {"A", "B"},
     1},
    {"pushing null changes nothing", {{"push A", "true"}, {"push null", "false"}}, {"A"}, 0},
    {"remove keeps the current folder current",
     {{"push A", "true"}, {"push B", "true"}, {"push A", "true"}, {"push C", "true"}, {"remove A", ""}},
     {"B", "C"},
     1},
    {"remove collapses neighbours that became equal",
     {{"push A", "true"}, {"push B", "true"}, {"push A", "true"}, {"remove B", ""}},
     {"A"},
     0},
    {"removing the current last entry leaves the index one past the end",
     {{"push A", "true"}, {"push B", "true"}, {"remove B", ""}},
     {"A"},
     1},
    {"back after such a removal reaches the start and stops",
     {{"push A", "true"}, {"push B", "true"}, {"remove B", ""}, {"back", "A"}, {"back", "null"}},
     {"A"},
     0},
    {"back on a fresh history", {{"back", "null"}}, {}, 0},
    {"back to a folder that left the tree but still lives",
     {{"push A", "true"}, {"push B", "true"}, {"detach A", ""}, {"back", "null"}},
     {"A", "B"},
     0},
    {"back into a replaced root",
     {{"push root", "true"}, {"push A", "true"}, {"new root", ""}, {"back", "null"}},
     {"root", "A"},
     0},
    {"deleting a folder removes every entry of it and of folders below it",
     {{"push A", "true"},
      {"push S", "true"},
      {"push B", "true"},
      {"push A", "true"},
      {"push C", "true"},
      {"delete A", ""}},
     {"B", "C"},
     1},
    {"deleting the folder shown steps the index past the end; back shows the one before",
     {{"push root", "true"}, {"push A", "true"}, {"push B", "true"}, {"delete B", ""}, {"back", "A"}},
     {"root", "A"},
     1},
    {"a folder shown but deleted while a view still holds it cannot be reached again",
     {{"push root", "true"},
      {"push A", "true"},
      {"push B", "true"},
      {"detach B", ""},
      {"back", "A"},
      {"forward", "null"}},
     {"root", "A", "B"},
     2},
    {"forward walks to the last entry and stops there",
     {{"push A", "true"},
      {"push B", "true"},
      {"push C", "true"},
      {"back", "B"},
      {"back", "A"},
      {"forward", "B"},
      {"forward", "C"},
      {"forward", "null"}},
     {"A", "B", "C"},
     2},
    {"forward from one past the end goes to the last entry",
     {{"push A", "true"}, {"push B", "true"}, {"push C", "true"}, {"remove C", ""}, {"forward", "B"}},
     {"A", "B"},
     1},
};

}  // namespace

TEST_F(FolderHistoryTest, Scenarios) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.what);
        // Rebuilds the tree for this scenario; the TearDown at the end of the loop pairs with this
        // call.
        SetUp();
        for (const Step& step : scenario.steps) {
            EXPECT_EQ(Run(step.action), step.expected) << step.action;
        }
        std::vector<std::string> names;
        for (const CloudFolderPtr& folder : GetFolderHistory()->GetEntries()) {
            // A null entry prints as "gone", matching the scenarios' wording for a folder that no
            // longer lives.
            names.push_back(folder ? folder->GetName() : "gone");
        }
        EXPECT_EQ(names, scenario.entries);
        // Checked after the entries, so a wrong index is reported even when the entries match.
        EXPECT_EQ(GetFolderHistory()->GetCurrentIndex(), scenario.current);
        TearDown();
    }
}
