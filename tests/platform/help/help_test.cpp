// The help engine: the help file's format, where a help file is found,
// WinHelp's requests on the headless backend, and the viewer it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "headless/headless.h"
#include "help.h"
#include "platform.h"
#include "support/headless_fixture.h"
#include "testing.h"

namespace hl = plat::headless;
using plat::help::Block;
using plat::help::Topic;

namespace {

std::vector<Topic> Parse(const std::string &text) { return plat::help::ParseHelpText(text.data(), text.size()); }

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A folder of its own under /tmp for the test's files, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/help_test.XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }
    std::string Write(const std::string &relative, const std::string &bytes) const {
        std::string full = path_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        Spit(full, bytes);
        return full;
    }

private:
    std::string path_;
};

bool HasControlCharacters(const std::string &s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// ---- The format ----------------------------------------------------------

TEST(HelpFormat, TopicsHoldHeadingsItemsAndParagraphsJoinedFromTheirLines) {
    std::vector<Topic> topics = Parse(
        "Text before the first topic belongs to none.\n"
        "# a comment\n"
        "@topic 9000   Screen-saver password  \r\n"
        "First line of a paragraph\r\n"
        "   and its second line.\r\n"
        "# a comment does not end the paragraph\n"
        "still the first.\n"
        "\n"
        "@heading Setting it\n"
        "- One item\n"
        "  that goes on.\n"
        "- Another item\n"
        "\t \n"
        "@unknown directive\n"
        "Last paragraph.\n"
        "@topic 12 Second\n"
        "Its text.");
    ASSERT_EQ(2u, topics.size());
    EXPECT_EQ(9000u, topics[0].number);
    EXPECT_EQ("Screen-saver password", topics[0].title);
    struct Want {
        Block::Kind kind;
        const char *text;
    };
    const Want want[] = {
        {Block::Paragraph, "First line of a paragraph and its second line. still the first."},
        {Block::Heading, "Setting it"},
        {Block::Item, "One item that goes on."},
        {Block::Item, "Another item"},
        {Block::Paragraph, "Last paragraph."},
    };
    ASSERT_EQ(std::size(want), topics[0].blocks.size());
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(want[i].kind, topics[0].blocks[i].kind) << i;
        EXPECT_EQ(want[i].text, topics[0].blocks[i].text) << i;
    }
    EXPECT_EQ(12u, topics[1].number);
    ASSERT_EQ(1u, topics[1].blocks.size());
    EXPECT_EQ("Its text.", topics[1].blocks[0].text);
}

TEST(HelpFormat, TopicHeadersNeedADecimalNumberThatFitsInADoubleWord) {
    struct Case {
        const char *line;
        bool starts;
        DWORD number;
        const char *title;
    };
    const Case cases[] = {
        {"@topic 9000 Title text", true, 9000, "Title text"},
        {"   @topic 7 Indented", true, 7, "Indented"},
        {"@topic 0", true, 0, ""},
        {"@topic 4294967295 Largest", true, 4294967295u, "Largest"},
        {"@topic 4294967296 Too large", false, 0, ""},
        {"@topic 99999999999999999999999 Far too large", false, 0, ""},
        {"@topic Title without a number", false, 0, ""},
        {"@topic 12abc Glued", false, 0, ""},
        {"@topic -5 Negative", false, 0, ""},
        {"@topic", false, 0, ""},
        {"@topic9000 Glued word", false, 0, ""},
        {"@Topic 9000 Letter case", false, 0, ""},
    };
    for (const Case &c : cases) {
        std::vector<Topic> topics = Parse(std::string(c.line) + "\nBody.\n");
        ASSERT_EQ(c.starts ? 1u : 0u, topics.size()) << c.line;
        if (!c.starts) continue;
        EXPECT_EQ(c.number, topics[0].number) << c.line;
        EXPECT_EQ(c.title, topics[0].title) << c.line;
        ASSERT_EQ(1u, topics[0].blocks.size()) << c.line;
    }
    // The text under a damaged header is nobody's; the next topic still counts.
    std::vector<Topic> topics = Parse("@topic 1 One\nA\n@topic x\nLost\n@topic 2 Two\nB\n");
    ASSERT_EQ(2u, topics.size());
    EXPECT_EQ("A", topics[0].blocks.at(0).text);
    EXPECT_EQ("B", topics[1].blocks.at(0).text);
}

TEST(HelpFormat, TheFirstOfTwoTopicsWithOneNumberCountsAndAMissingOneIsNull) {
    std::vector<Topic> topics = Parse("@topic 5 First\n@topic 5 Second\n@topic 6 Other\n");
    ASSERT_NE(nullptr, plat::help::FindTopic(topics, 5));
    EXPECT_EQ("First", plat::help::FindTopic(topics, 5)->title);
    EXPECT_EQ(nullptr, plat::help::FindTopic(topics, 9000));
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(plat::help::ParseHelpText(nullptr, 10).empty());
    EXPECT_TRUE(Parse("\n\n# only comments\n\nand text outside topics\n").empty());
}

TEST(HelpFormat, DamagedAndBinaryBytesNeverReachTheTextAsControlCharacters) {
    const char raw[] = "@topic 3 Ti\0tle\x01\x7F\nA\0B\x1b[2J\x95 end\n";
    std::string bytes(raw, sizeof raw - 1);
    std::vector<Topic> topics = Parse(bytes);
    ASSERT_EQ(1u, topics.size());
    EXPECT_EQ("Ti tle", topics[0].title);
    EXPECT_EQ(std::string("A B [2J\x95 end"), topics[0].blocks.at(0).text);

    // Pseudo-random bytes with the format's markers mixed in.
    unsigned seed = 12345;
    std::string noise;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        unsigned r = seed >> 16;
        if (r % 997 == 0)
            noise += "\n@topic 77 ";
        else if (r % 991 == 0)
            noise += "\n- ";
        else
            noise += (char)(r & 0xFF);
    }
    for (const Topic &t : Parse(noise)) {
        EXPECT_FALSE(HasControlCharacters(t.title));
        for (const Block &b : t.blocks) EXPECT_FALSE(HasControlCharacters(b.text));
    }
}

TEST(HelpFormat, TheProgramsHelpFileExplainsThePasswordAtContext9000) {
    std::vector<Topic> topics;
    ASSERT_TRUE(plat::help::ReadHelpFile(SOURCE_DIR "/saver/resources/control.hlp", &topics));
    const Topic *topic = plat::help::FindTopic(topics, 9000);
    ASSERT_NE(nullptr, topic);
    EXPECT_EQ("Screen-saver password", topic->title);
    std::string all;
    for (const Block &b : topic->blocks) all += b.text + "\n";
    for (const char *phrase : {"Password Protected", "Set Password", "Old Password", "New Password",
                               "Retype New Password", "empty", "keeps running", "Letter case", "20 characters"})
        EXPECT_NE(std::string::npos, all.find(phrase)) << phrase;
    for (unsigned char c : Slurp(SOURCE_DIR "/saver/resources/control.hlp"))
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "not ASCII: " << (int)c;
}

TEST(HelpFormat, FilesThatCannotBeReadOrAreTooLargeGiveNothing) {
    TempFolder tmp;
    std::vector<Topic> topics;
    EXPECT_FALSE(plat::help::ReadHelpFile(tmp.path() + "/missing.hlp", &topics));
    EXPECT_FALSE(plat::help::ReadHelpFile(tmp.path(), &topics));  // a folder
    std::string big = "@topic 1 Big\n" + std::string(plat::help::kMaxFileBytes, 'x');
    EXPECT_FALSE(plat::help::ReadHelpFile(tmp.Write("big.hlp", big), &topics));
    std::string justFits = "@topic 1 Fits\n";
    justFits += std::string(plat::help::kMaxFileBytes - justFits.size(), 'x');
    ASSERT_TRUE(plat::help::ReadHelpFile(tmp.Write("fits.hlp", justFits), &topics));
    ASSERT_EQ(1u, topics.size());
    EXPECT_EQ("Fits", topics[0].title);
}

// ---- Where the file is found ---------------------------------------------

TEST(HelpLocation, ABareNameIsLookedForBesideTheProgramThenInItsShareFolder) {
    TempFolder tmp;
    std::string bin = tmp.path() + "/bin";
    std::string shared = tmp.Write("share/wubrix/control.hlp", "@topic 1 Shared\n");
    tmp.Write("bin/keep", "");
    EXPECT_EQ(bin + "/../share/wubrix/control.hlp", plat::help::LocateHelpFile("control.hlp", bin));
    std::string beside = tmp.Write("bin/control.hlp", "@topic 1 Beside\n");
    EXPECT_EQ(beside, plat::help::LocateHelpFile("control.hlp", bin));
    EXPECT_EQ("", plat::help::LocateHelpFile("other.hlp", bin));
    EXPECT_EQ("", plat::help::LocateHelpFile("control.hlp", ""));
    EXPECT_EQ("", plat::help::LocateHelpFile("", bin));
    EXPECT_EQ("", plat::help::LocateHelpFile(nullptr, bin));
    // A name with a slash is taken as it is, wherever the program lives.
    EXPECT_EQ(shared, plat::help::LocateHelpFile(shared.c_str(), "/nowhere"));
    EXPECT_EQ("", plat::help::LocateHelpFile((tmp.path() + "/bin").c_str(), bin));  // a folder
    EXPECT_EQ("", plat::help::LocateHelpFile("./control.hlp", bin));
}

TEST(HelpLocation, TheProgramFolderIsTheRunningExecutablesFolder) {
    std::string folder = plat::help::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(0, access((folder + "/help_test").c_str(), X_OK)) << folder;
}

// ---- WinHelp and the viewer ------------------------------------------------

class Help : public testsupport::HeadlessTest {
protected:
    Help() : HeadlessTest(800, 600, 5, 5) {}
    void SetUp() override {
        HeadlessTest::SetUp();
        file = tmp.Write("control.hlp", Slurp(SOURCE_DIR "/saver/resources/control.hlp"));
        std::string longText = "@topic 42 Long one\n";
        for (int i = 1; i <= 80; ++i) longText += "Paragraph number " + std::to_string(i) + ".\n\n";
        longFile = tmp.Write("long.hlp", "@topic 1 Short\nHi.\n" + longText);
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = inst;
        wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "Cover";
        ASSERT_TRUE(RegisterClass(&wc));
        windows = plat::test::LiveWindows();
        gdiObjects = plat::test::LiveGdiObjects();
    }
    // Handles every message that is waiting, paints included.
    void Settle() {
        hl::After(1, [] { PostQuitMessage(0); });
        RunUntilQuit();
        ASSERT_FALSE(hl::BlockedForever());
    }
    // What the screen shows in a rectangle, row by row.
    std::vector<uint32_t> Pixels(const RECT &r) {
        std::vector<uint32_t> v;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) v.push_back(hl::Pixel(x, y));
        return v;
    }
    int NonWhite(const RECT &r) {
        int n = 0;
        for (uint32_t p : Pixels(r)) n += p != 0xFFFFFF;
        return n;
    }
    // The viewer's page: its client area between the title and the button bar.
    RECT PageOf(HWND viewer) {
        RECT w;
        GetWindowRect(viewer, &w);
        return RECT{(short)(w.left + 4), (short)(w.top + 60), (short)(w.right - 4), (short)(w.bottom - 50)};
    }
    std::string Text(HWND wnd) {
        char buf[128];
        GetWindowText(wnd, buf, sizeof buf);
        return buf;
    }
    HWND Popup(const char *title, int x, int y) {
        return CreateWindow("Cover", title, WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, 300, 200, 0, 0, inst, nullptr);
    }

    TempFolder tmp;
    std::string file, longFile;
    int windows = 0, gdiObjects = 0;
};

TEST_F(Help, ContextOpensAnUnownedViewerOnTheTopicInFront) {
    HWND dialog = Popup("Change Password", 100, 100);
    ASSERT_TRUE(WinHelp(dialog, file.c_str(), HELP_CONTEXT, 9000));
    Settle();
    HWND viewer = GetActiveWindow();
    ASSERT_NE(viewer, dialog);
    EXPECT_EQ("Help - Screen-saver password", Text(viewer));
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_FALSE(GetWindowLong(viewer, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(0, GetWindow(viewer, GW_OWNER));
    RECT r;
    GetWindowRect(viewer, &r);
    EXPECT_EQ(420, r.right - r.left);
    EXPECT_EQ(320, r.bottom - r.top);
    EXPECT_GE(r.left, 400 - 420 / 2) << "right of the screen's centre";
    EXPECT_LE(r.right, 800);
    // The desktop is told about it as a window of its own.
    bool shown = false;
    for (const plat::TopLevel &t : hl::Shown())
        shown |= t.hwnd == viewer && std::string(t.title) == "Help - Screen-saver password";
    EXPECT_TRUE(shown);
    // Its page shows text: dark ink on white.
    EXPECT_GT(NonWhite(PageOf(viewer)), 500);
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(r.right - 6, r.top + 60)) << "the page's margin is white";

    // It stays when the window that asked goes away.
    DestroyWindow(dialog);
    Settle();
    EXPECT_TRUE(IsWindowVisible(viewer));
}

TEST_F(Help, ASecondRequestReusesTheViewerAndBringsItToTheFront) {
    ASSERT_TRUE(WinHelp(0, longFile.c_str(), HELP_CONTEXT, 1));
    Settle();
    HWND viewer = GetActiveWindow();
    EXPECT_EQ("Help - Short", Text(viewer));

    RECT r;
    GetWindowRect(viewer, &r);
    HWND other = Popup("Other", r.left - 20, r.top - 20);  // over the viewer's top left
    Settle();
    EXPECT_EQ(other, GetActiveWindow());
    int live = plat::test::LiveWindows();
    RECT page = PageOf(viewer), o;
    GetWindowRect(other, &o);
    RECT overlap = {page.left, page.top, std::min(page.right, o.right), std::min(page.bottom, o.bottom)};
    auto grey = [&] {
        int n = 0;
        for (uint32_t p : Pixels(overlap)) n += p == 0xC0C0C0;
        return n;
    };
    ASSERT_GT(grey(), 1000) << "the other window hides part of the page";

    ASSERT_TRUE(WinHelp(other, longFile.c_str(), HELP_CONTEXT, 42));
    Settle();
    EXPECT_EQ(viewer, GetActiveWindow());
    EXPECT_EQ(live, plat::test::LiveWindows());
    EXPECT_EQ("Help - Long one", Text(viewer));
    EXPECT_EQ(0, grey()) << "the viewer is in front of the other window";
    EXPECT_GT(NonWhite(overlap), 200);
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(Help, QuitClosesTheViewerAndFreesWhatItHeld) {
    ASSERT_TRUE(WinHelp(0, file.c_str(), HELP_CONTEXT, 9000));
    Settle();
    HWND viewer = GetActiveWindow();
    ASSERT_TRUE(IsWindow(viewer));
    EXPECT_TRUE(WinHelp(0, file.c_str(), HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(windows, plat::test::LiveWindows());
    EXPECT_EQ(gdiObjects, plat::test::LiveGdiObjects());
    // With nothing open, quitting is still answered, and help opens again.
    EXPECT_TRUE(WinHelp(0, file.c_str(), HELP_QUIT, 0));
    EXPECT_TRUE(WinHelp(0, file.c_str(), HELP_CONTEXT, 9000));
    Settle();
    EXPECT_EQ("Help - Screen-saver password", Text(GetActiveWindow()));
}

TEST_F(Help, RequestsThatCannotBeServedGiveZeroAndOpenNothing) {
    std::string empty = tmp.Write("empty.hlp", "");
    std::string binary = tmp.Write("binary.hlp", std::string("\x7F"
                                                             "ELF\x02\x01\x01\0\0\0",
                                                             10));
    struct Case {
        std::string file;
        UINT command;
        DWORD data;
    };
    const Case cases[] = {
        {tmp.path() + "/missing.hlp", HELP_CONTEXT, 9000},
        {"no-such-file.hlp", HELP_CONTEXT, 9000},  // not beside the program either
        {tmp.path(), HELP_CONTEXT, 9000},          // a folder
        {file, HELP_CONTEXT, 9001},                // no such topic
        {empty, HELP_CONTEXT, 9000},
        {empty, HELP_INDEX, 0},
        {binary, HELP_CONTEXT, 9000},
        {"", HELP_CONTEXT, 9000},
        {file, 0x0009, 9000},  // a command this engine does not know
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(WinHelp(0, c.file.c_str(), c.command, c.data)) << c.file << " " << c.command;
        EXPECT_EQ(windows, plat::test::LiveWindows()) << c.file;
    }
    EXPECT_FALSE(WinHelp(0, nullptr, HELP_CONTEXT, 9000));
    Settle();
    EXPECT_EQ(0, GetActiveWindow());
    EXPECT_EQ(gdiObjects, plat::test::LiveGdiObjects());
}

TEST_F(Help, IndexShowsTheFirstTopic) {
    ASSERT_TRUE(WinHelp(0, longFile.c_str(), HELP_INDEX, 0));
    Settle();
    EXPECT_EQ("Help - Short", Text(GetActiveWindow()));
}

TEST_F(Help, KeysScrollALongTopicWithinItsEnds) {
    ASSERT_TRUE(WinHelp(0, longFile.c_str(), HELP_CONTEXT, 42));
    Settle();
    HWND viewer = GetActiveWindow();
    RECT page = PageOf(viewer);
    std::vector<uint32_t> top = Pixels(page);

    // Up at the top and Home change nothing.
    hl::Key(VK_UP);
    hl::Key(VK_HOME);
    Settle();
    EXPECT_EQ(top, Pixels(page));
    hl::Key(VK_DOWN);
    Settle();
    std::vector<uint32_t> oneLine = Pixels(page);
    EXPECT_NE(top, oneLine);
    hl::Key(VK_NEXT);
    Settle();
    std::vector<uint32_t> nextPage = Pixels(page);
    EXPECT_NE(oneLine, nextPage);
    hl::Key(VK_END);
    Settle();
    std::vector<uint32_t> end = Pixels(page);
    EXPECT_NE(nextPage, end);
    hl::Key(VK_DOWN);
    hl::Key(VK_NEXT);
    Settle();
    EXPECT_EQ(end, Pixels(page)) << "nothing lies beyond the end";
    hl::Key(VK_PRIOR);
    hl::Key(VK_HOME);
    Settle();
    EXPECT_EQ(top, Pixels(page));
    EXPECT_TRUE(IsWindow(viewer));
}

TEST_F(Help, EscEnterAndTheCloseButtonCloseTheViewer) {
    for (int way = 0; way < 3; ++way) {
        ASSERT_TRUE(WinHelp(0, file.c_str(), HELP_CONTEXT, 9000));
        Settle();
        HWND viewer = GetActiveWindow();
        HWND close = GetWindow(viewer, GW_CHILD);
        ASSERT_EQ("Close", Text(close));
        RECT b;
        GetWindowRect(close, &b);
        if (way == 0) {
            hl::Key(VK_ESCAPE);
        } else if (way == 1) {
            hl::Key(VK_RETURN);
        } else {
            hl::Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        }
        Settle();
        EXPECT_FALSE(IsWindow(viewer)) << way;
    }
    EXPECT_EQ(windows, plat::test::LiveWindows());
    EXPECT_EQ(gdiObjects, plat::test::LiveGdiObjects());
}

TEST_F(Help, KeysStillReachTheViewerWhenAnAbandonedClickLeftTheFocusOnClose) {
    ASSERT_TRUE(WinHelp(0, file.c_str(), HELP_CONTEXT, 9000));
    Settle();
    HWND viewer = GetActiveWindow();
    HWND close = GetWindow(viewer, GW_CHILD);
    RECT b;
    GetWindowRect(close, &b);
    hl::ButtonDown((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    hl::ButtonUp(b.left - 30, b.top - 30);  // released away from the button: no click
    Settle();
    ASSERT_TRUE(IsWindow(viewer));
    EXPECT_EQ(close, GetFocus());
    hl::Key(VK_ESCAPE);
    Settle();
    EXPECT_FALSE(IsWindow(viewer));
}

TEST_F(Help, TheViewerTakesItsOwnKeysBesideAModalDialogAndOutlivesIt) {
    HWND box = 0, viewer = 0;
    hl::After(10, [&] {
        box = GetActiveWindow();
        EXPECT_TRUE(WinHelp(box, file.c_str(), HELP_CONTEXT, 9000));
    });
    hl::After(20, [&] {
        viewer = GetActiveWindow();
        EXPECT_NE(box, viewer);
        hl::Key(VK_ESCAPE);  // the viewer's, not the box's
    });
    hl::After(30, [&] {
        EXPECT_FALSE(IsWindow(viewer));
        EXPECT_TRUE(IsWindow(box));
        EXPECT_TRUE(WinHelp(box, file.c_str(), HELP_CONTEXT, 9000));
        viewer = GetActiveWindow();
        SetActiveWindow(box);
        hl::Key(VK_RETURN);
    });
    EXPECT_EQ(IDOK, MessageBox(0, "Asked for help.", "Box", MB_OK));
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_EQ("Help - Screen-saver password", Text(viewer));
}

}  // namespace
