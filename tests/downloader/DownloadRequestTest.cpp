// Decoding and splitting of the shell's request, with the checks that keep it safe to act on.
#include "downloader/DownloadRequest.h"

#include <gtest/gtest.h>

#include "tests/downloader/ShellTestBed.h"

namespace {

using shelltest::Base64Encode;
using namespace std::string_literals;

TEST(Base64DecodeTest, StopsAtPaddingOrTheFirstCharacterOutsideTheAlphabet) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    };
    // Decoding stops at '=', at any character outside A–Z, a–z, 0–9, '+' and '/', or at the end.
    // For example, "aGVsbG8hQ" has two whole groups giving six bytes, and its ninth character
    // alone gives no byte. '-' is outside the alphabet, so "aGVs-G8h" gives only "hel".
    const std::vector<Case> cases = {
        {"whole groups", "aGVsbG8h", "hello!"},
        {"two characters left give one byte", "aGk=", "hi"},
        {"one padded byte", "aA==", "h"},
        {"no padding needed", "aGk", "hi"},
        {"a single last character gives nothing", "aGVsbG8hQ", "hello!"},
        {"plus and slash", "+/+/", "\xFB\xFF\xBF"},
        {"a line break ends the text", "aGVs\nbG8h", "hel"},
        {"a blank ends the text", "aGVs bG8h", "hel"},
        {"padding in the middle ends the text", "aGk=aGk=", "hi"},
        {"a URL-safe character ends the text", "aGVs-G8h", "hel"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
    }
}

TEST(Base64DecodeTest, UndoesEncodingOfEveryLength) {
    std::string bytes;
    // Lengths 0 to 39 cover every length modulo 3, so encodings with no, one and two padding
    // characters are all round-tripped.
    for (int length = 0; length < 40; ++length) {
        EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes) << length;
        // The byte is appended after the check, so the first pass tests the empty string. The
        // multiplier spreads the bytes over the range, high values included.
        bytes += static_cast<char>(length * 37 + 200);
    }
}

// The expected parts are compared only when valid is true, so invalid cases leave them empty.
struct SplitCase {
    const char* name;
    std::string decoded;
    bool valid;
    std::string address = {};
    std::string folder = {};
    std::string fileName = {};
};

TEST(SplitRequestTextTest, PartsAreCutAtTheMarkersAndTrimmedByTheirRules) {
    const std::vector<SplitCase> cases = {
        {"normal", "down:http://h/f.zip -path=/home/u/Downloads -name=f.zip", true, "http://h/f.zip",
         "/home/u/Downloads", "f.zip"},
        {"blanks around the parts", "down:   https://h/f   -path=   /tmp/a b   -name=   f g.txt   ", true,
         "https://h/f", "/tmp/a b", "f g.txt"},
        {"tabs: the folder keeps its trailing tab, the name loses both",
         "down:http://h/f -path=\t/d\t -name=\tn\t", true, "http://h/f", "/d\t", "n"},
        {"tabs around the address are kept, and make no http address", "down:\thttp://h/f -path=/d -name=n",
         false},
        {"the lead-in is never looked at", "\xFF\t\n -http://h/f -path=/d -name=n", true, "http://h/f", "/d",
         "n"},
        {"short lead-in eats the address's start", "ab http://h/f -path=/d -name=n", false},
        {"shorter than the lead-in", "down", false},
        {"no -path=", "down:http://h/f -name=n", false},
        {"no -name=", "down:http://h/f -path=/d", false},
        {"markers reversed", "down:http://h/f -name=n -path=/d", false},
        {"-name= first also before a later one", "down:http://h/f -name=x -path=/d -name=n", false},
        {"empty address", "down: -path=/d -name=n", false},
        {"empty folder", "down:http://h/f -path=  -name=n", false},
        {"empty name", "down:http://h/f -path=/d -name= \t", false},
        {"an address holding -path= is cut there", "down:http://h/a?x=-path=1 -path=/d -name=n", false},
        {"a name holding -name= keeps it", "down:http://h/f -path=/d -name=a-name=b", true, "http://h/f",
         "/d", "a-name=b"},
        {"Chinese names", "down:http://h/文件 -path=/home/u/下载 -name=文件.zip", true, "http://h/文件",
         "/home/u/下载", "文件.zip"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        stDownloadRequest request;
        ASSERT_EQ(SplitRequestText(c.decoded, request), c.valid);
        if (c.valid) {
            EXPECT_EQ(request.address, c.address);
            EXPECT_EQ(request.folder, c.folder);
            EXPECT_EQ(request.fileName, c.fileName);
        }
    }
}

TEST(SplitRequestTextTest, PartsThatAreUnsafeToActOnMakeTheRequestInvalid) {
    // A name is refused if it has a slash, is exactly "." or "..", or holds a NUL. A NUL in any
    // part is refused. The folder must be absolute and may not have ".." as a whole component,
    // with or without a trailing slash, though dots inside a component pass. The address needs an
    // http or https scheme, in any letter case. Text that is not valid UTF-8 is refused.
    const std::vector<SplitCase> cases = {
        {"name with a slash", "down:http://h/f -path=/d -name=../../.bashrc", false},
        {"name is ..", "down:http://h/f -path=/d -name=..", false},
        {"name is .", "down:http://h/f -path=/d -name=.", false},
        {"name with a NUL", "down:http://h/f -path=/d -name=a\0b"s, false},
        {"folder with a NUL", "down:http://h/f -path=/d\0/x -name=n"s, false},
        {"address with a NUL", "down:http://h/f\0x -path=/d -name=n"s, false},
        {"relative folder", "down:http://h/f -path=Downloads -name=n", false},
        {"ftp address", "down:ftp://h/f -path=/d -name=n", false},
        {"file address", "down:file:///etc/passwd -path=/d -name=n", false},
        {"no scheme", "down:h/f -path=/d -name=n", false},
        {"not UTF-8", "down:http://h/f -path=/d -name=\xC3\x28.txt", false},
        {"folder that climbs out", "down:http://h/f -path=/tmp/dl/../../../etc -name=n", false},
        {"folder ending in ..", "down:http://h/f -path=/tmp/dl/.. -name=n", false},
        {"folder ending in ../", "down:http://h/f -path=/tmp/dl/../ -name=n", false},
        {"dots inside a folder's name are fine", "down:http://h/f -path=/d/..x/y.. -name=n", true,
         "http://h/f", "/d/..x/y..", "n"},
        {"scheme in capitals is fine", "down:HTTPS://h/f -path=/d -name=n", true, "HTTPS://h/f", "/d", "n"},
        {"dots inside a name are fine", "down:http://h/f -path=/d -name=..hidden..", true, "http://h/f", "/d",
         "..hidden.."},
    };
    // The NUL cases use the s suffix so that the string keeps its bytes past the NUL. From a plain
    // literal, the text would end at the NUL.
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        stDownloadRequest request;
        EXPECT_EQ(SplitRequestText(c.decoded, request), c.valid);
    }
}

// Names that a window would show otherwise than they are saved: control characters and direction marks,
// anywhere in the name. The dialog checks the edited name with the same function.
TEST(SplitRequestTextTest, NamesThatShowOtherwiseThanTheyAreSavedAreRefused) {
    struct Case {
        const char* name;
        std::string fileName;
        bool usable;
    };
    // Refused anywhere in the name: C0 controls, DEL, C1 controls, and the direction marks,
    // embeddings, overrides and isolates. The code points next to them (U+2065, U+206A), the
    // zero-width joiner inside an emoji, and no-break space all pass.
    const std::vector<Case> cases = {
        {"right-to-left override (shows as invoiceexe.jpg)", "invoice\u202Egpj.exe", false},
        {"a line break", "report\n.pdf", false},
        {"a line break at the end", "report.pdf\n", false},
        {"a tab inside", "a\tb.txt", false},
        {"a C0 control", "a\x1B[31mb.txt", false},
        {"DEL", "a\x7F.txt", false},
        {"a C1 control (U+0085)", "a\u0085.txt", false},
        {"a C1 control (U+009F)", "a\u009F.txt", false},
        {"left-to-right mark", "a\u200E.txt", false},
        {"right-to-left mark", "a\u200F.txt", false},
        {"Arabic letter mark", "a\u061C.txt", false},
        {"left-to-right embedding", "a\u202A.txt", false},
        {"pop directional formatting", "a\u202C.txt", false},
        {"left-to-right isolate", "a\u2066.txt", false},
        {"pop directional isolate", "a\u2069.txt", false},
        {"Chinese", "季度报告.pdf", true},
        {"Hebrew letters", "\u05E9\u05DC\u05D5\u05DD.txt", true},
        {"a joined emoji", "\U0001F469\u200D\U0001F4BB.png", true},
        {"next to the marks (U+2065, U+206A)", "a\u2065\u206A.txt", true},
        {"no-break space", "a\u00A0b.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUsableFileName(c.fileName), c.usable);
        stDownloadRequest request;
        // SplitRequestText applies the same rule. A request that is otherwise valid is accepted
        // exactly when its name is usable.
        EXPECT_EQ(SplitRequestText("down:http://h/f -path=/d -name=" + c.fileName, request), c.usable);
    }
}

}  // namespace
