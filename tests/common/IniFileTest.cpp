/*
 * Tests CIniFile, which reads a settings file into a list of lines, looks values up by section and
 * key, and edits lines in place or inserts new ones. It writes the file back only after a change,
 * on Save or when the instance is destroyed. The cases cover blanks, comments, repeated sections,
 * line ends and where new keys go. They also cover refused line breaks, NUL bytes, failed reads
 * and writes, and where the settings file lives.
 */
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/FileUtil.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::FileContents;
using testsupport::ModeOf;
using testsupport::PrivateHomeTest;
using testsupport::TempFolder;
using Lines = std::vector<std::string>;

// Ends every line with '\n', the last one included, which matches the layout the class writes.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class IniFileTest : public ::testing::Test {
protected:
    // Writes the lines as the file and returns the lines that a change leaves behind in it.
    Lines AfterChange(const Lines& lines, void (*change)(CIniFile&)) {
        std::string path = m_temp.WriteFile("settings.ini", Joined(lines));
        {
            CIniFile ini(path);
            change(ini);
        }
        CIniFile reread(path);
        return reread.Lines();
    }

    TempFolder m_temp;
};

TEST_F(IniFileTest, ReadsValuesWithBlanksAndComments) {
    CIniFile ini(m_temp.WriteFile(
        "a.ini", Joined({"top=ignored", "[setting]", "  savelogin = 1 # remembered", "#autologin=1",
                         "autologin", "tab=\tx\t", "[ spaced ]", "k==v#c", " [notaheader]", "after=2"})));
    // The blanks around key and value are trimmed, and the '#' comment after the value is removed.
    EXPECT_EQ(ini.GetValue("setting", "savelogin", "d"), "1");
    EXPECT_EQ(ini.GetValue("setting", "autologin", "d"), "d") << "no '=' and a commented-out line";
    EXPECT_EQ(ini.GetValue("setting", "#autologin", "d"), "1") << "the '#' belongs to the key";
    EXPECT_EQ(ini.GetValue("setting", "tab", "d"), "\tx\t") << "tabs are no blanks";
    EXPECT_EQ(ini.GetValue("setting", "top", "d"), "d") << "lines before the first header belong to none";
    // Only the first '=' splits the line, so the value keeps the second one; the blanks inside the
    // header's brackets are trimmed.
    EXPECT_EQ(ini.GetValue("spaced", "k", "d"), "=v");
    EXPECT_EQ(ini.GetValue("spaced", "after", "d"), "2") << "a line with a blank before '[' is no header";
    EXPECT_EQ(ini.GetValue("Setting", "savelogin", "d"), "d") << "names are case-sensitive";
}

TEST_F(IniFileTest, SectionsThatOccurTwiceAreBothSearched) {
    CIniFile ini(m_temp.WriteFile(
        "a.ini", Joined({"[info]", "a=1", "[other]", "b=2", "[info]", "c=3", "a=9", "[broken", "a=7"})));
    // The first match wins: "a" in the first [info] hides the later "a=9", while "c" is still
    // found in the second [info].
    EXPECT_EQ(ini.GetValue("info", "a", ""), "1");
    EXPECT_EQ(ini.GetValue("info", "c", ""), "3");
    EXPECT_EQ(ini.GetValue("broken", "a", "none"), "none") << "a '[' line without ']' names no section";
}

TEST_F(IniFileTest, SetRewritesTheValueAndKeepsBlanksAndComment) {
    Lines after = AfterChange({"[setting]", "  savelogin = 1 # remembered", "autologin=1"},
                              [](CIniFile& ini) { ini.SetInt("setting", "savelogin", 0); });
    // The text between '=' and '#' is replaced, blanks included, while the key with its blanks and
    // the comment stay as they were.
    EXPECT_EQ(after, (Lines{"[setting]", "  savelogin =0# remembered", "autologin=1"}));
}

TEST_F(IniFileTest, InsertPositions) {
    struct Case {
        const char* what;
        Lines before;
        Lines after;
    };
    // A new key goes after the section's last line, before any blank lines in front of the next
    // header; in the last section it goes at the end of the file.
    const Case cases[] = {
        {"before the blank line in front of the next header",
         {"", "[setting]", "savelogin=1", "", "[info]", "qorba=x"},
         {"", "[setting]", "savelogin=1", "autologin=1", "", "[info]", "qorba=x"}},
        {"at the end of the file for the last section",
         {"", "[info]", "qorba=x", "", "[setting]", "savelogin=1"},
         {"", "[info]", "qorba=x", "", "[setting]", "savelogin=1", "autologin=1"}},
        {"right after a header that the next header follows",
         {"[setting]", "[info]", "qorba=x"},
         {"[setting]", "autologin=1", "[info]", "qorba=x"}},
        {"a missing section is appended after an empty line",
         {"[info]", "qorba=x"},
         {"[info]", "qorba=x", "", "[setting]", "autologin=1"}},
        {"only the first of two sections named alike is extended",
         {"[setting]", "a=1", "", "[setting]", "b=2"},
         {"[setting]", "a=1", "autologin=1", "", "[setting]", "b=2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AfterChange(c.before, [](CIniFile& ini) { ini.SetValue("setting", "autologin", "1"); }),
                  c.after)
            << c.what;
    }
}

TEST_F(IniFileTest, FileMadeFromNothingHasTheClassLayout) {
    // The file does not exist yet, so the instance starts empty, and destroying it creates the
    // file.
    std::string path = m_temp / "new.ini";
    {
        CIniFile ini(path);
        ini.SetInt("setting", "savelogin", 1);
        ini.SetInt("setting", "autologin", 0);
        ini.SetValue("info", "qorbacount", "someone");
        ini.SetValue("setting", "extra", "x");
    }
    // Every new section, the first included, follows an empty line, and keys keep the order they
    // were set in; "extra" joins the existing [setting].
    EXPECT_EQ(FileContents(path),
              "\n[setting]\nsavelogin=1\nautologin=0\nextra=x\n\n[info]\nqorbacount=someone\n");
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(IniFileTest, GetIntReadsLikeAStream) {
    // Values are read the way a stream extracts numbers: leading digits count, a sign is allowed,
    // and a missing or non-numeric value gives 0.
    CIniFile ini(m_temp.WriteFile("a.ini", Joined({"[s]", "a=12ab", "b=ab", "c=-7", "d=", "e= +5 # c"})));
    EXPECT_EQ(ini.GetInt("s", "a"), 12);
    EXPECT_EQ(ini.GetInt("s", "b"), 0);
    EXPECT_EQ(ini.GetInt("s", "c"), -7);
    EXPECT_EQ(ini.GetInt("s", "d"), 0);
    EXPECT_EQ(ini.GetInt("s", "e"), 5);
    EXPECT_EQ(ini.GetInt("s", "missing"), 0);
}

TEST_F(IniFileTest, ReadsWindowsLineEnds) {
    CIniFile ini(m_temp.WriteFile("a.ini", "[setting]\r\nsavelogin=1\r\nlast=2"));
    // The '\r' is cut from the end of each value, and the last line needs no line end.
    EXPECT_EQ(ini.GetValue("setting", "savelogin", ""), "1");
    EXPECT_EQ(ini.GetValue("setting", "last", ""), "2");
}

TEST_F(IniFileTest, ValueWithALineBreakIsRefused) {
    std::string path = m_temp.WriteFile("a.ini", Joined({"[info]", "qorba=x"}));
    {
        CIniFile ini(path);
        // A line break would turn one value into several lines, here a new header, so SetValue
        // refuses it and changes nothing.
        EXPECT_FALSE(ini.SetValue("info", "qorba", "y\n[setting]\nautologin=1"));
        EXPECT_FALSE(ini.SetValue("info", "new", "y\rz"));
        EXPECT_EQ(ini.GetValue("info", "qorba", ""), "x");
    }
    // Both refused calls left the file as it was.
    EXPECT_EQ(FileContents(path), "[info]\nqorba=x\n");
}

TEST_F(IniFileTest, ValueWithANulByteReadsBackWholeAndHidesNoLaterLine) {
    std::string path = m_temp.WriteFile("a.ini", Joined({"[info]", "qorba=x", "[setting]", "savelogin=1"}));
    {
        CIniFile ini(path);
        // The NUL stays inside the value, which reads back with all three bytes, and the [setting]
        // line after it still parses.
        EXPECT_TRUE(ini.SetValue("info", "qorba", std::string("y\0z", 3)));
    }
    CIniFile reread(path);
    EXPECT_EQ(reread.GetValue("info", "qorba", ""), std::string("y\0z", 3));
    EXPECT_EQ(reread.GetValue("setting", "savelogin", ""), "1");
}

TEST_F(IniFileTest, NulByteInTheFileHidesNoLaterLineAndSurvivesAChange) {
    // The length 17 keeps the NUL inside the literal. The file is rewritten byte for byte with
    // only the new key appended.
    const std::string original = std::string("[info]\nqorba=x\0y\n", 17) + "[setting]\nsavelogin=1\n";
    std::string path = m_temp.WriteFile("a.ini", original);
    {
        CIniFile ini(path);
        EXPECT_EQ(ini.GetValue("setting", "savelogin", ""), "1");
        EXPECT_TRUE(ini.SetValue("setting", "autologin", "1"));
    }
    EXPECT_EQ(FileContents(path), original + "autologin=1\n");
}

TEST_F(IniFileTest, NothingIsWrittenWithoutAChange) {
    std::string missing = m_temp / "missing.ini";
    { CIniFile ini(missing); }
    EXPECT_FALSE(IsRegularFile(missing)) << "reading creates no file";

    // Unusual bytes that a rewrite would change: no line end at the end, CR LF line ends.
    std::string path = m_temp.WriteFile("a.ini", "[s]\r\na=1");
    {
        CIniFile ini(path);
        // Setting the value it already has is no change, so the CR LF line ends and the missing
        // final line end survive.
        EXPECT_TRUE(ini.SetValue("s", "a", "1")) << "the same value is no change";
    }
    EXPECT_EQ(FileContents(path), "[s]\r\na=1");
}

TEST_F(IniFileTest, FailedWriteIsReportedAndTheInstanceStaysChanged) {
    // A file in place of the folder: no rights are needed for the failure, so it holds for root too.
    m_temp.WriteFile("not-a-folder", "x");
    CIniFile ini(m_temp / "not-a-folder/settings.ini");
    EXPECT_TRUE(ini.SetValue("setting", "savelogin", "1"));
    // Save reports false, yet the value set in memory can still be read.
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(ini.GetValue("setting", "savelogin", ""), "1");
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten) {
    // A folder opens but cannot be read; the instance must not replace it with its empty line list.
    ASSERT_EQ(mkdir((m_temp / "settings.ini").c_str(), 0700), 0);
    m_temp.WriteFile("settings.ini/keep", "kept");
    {
        CIniFile ini(m_temp / "settings.ini");
        EXPECT_FALSE(ini.Load());
        EXPECT_EQ(ini.GetValue("setting", "savelogin", "default"), "default");
        EXPECT_TRUE(ini.SetValue("setting", "savelogin", "1"));
        // Save fails as well, and the folder's content stays untouched.
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(FileContents(m_temp / "settings.ini/keep"), "kept");
}

TEST_F(IniFileTest, TwoInstancesLastDestroyedDecides) {
    std::string path = m_temp / "a.ini";
    {
        // Each instance keeps its own copy of the lines and writes it when destroyed. Locals are
        // destroyed in reverse order, so second writes first and first then overwrites it.
        CIniFile first(path);
        CIniFile second(path);
        first.SetValue("s", "k", "first");
        second.SetValue("s", "k", "second");
    }
    CIniFile reread(path);
    EXPECT_EQ(reread.GetValue("s", "k", ""), "first") << "first is destroyed last";
}

class SettingsPathTest : public PrivateHomeTest {};

TEST_F(SettingsPathTest, SettingsLiveInTheDataFolder) {
    // The path lies inside the data folder of the private home that PrivateHomeTest sets up.
    EXPECT_EQ(GetSettingsFilePath(), m_temp / "data/settings.ini");
}

}  // namespace
