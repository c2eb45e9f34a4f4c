// The compiled resources (build/wubrix.res) as the platform reads them: the
// texts, the four dialog templates word for word, the art; damaged images;
// LoadString; and the module definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "system/resource.h"
#include "windows.h"

namespace res = plat::res;

namespace {

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

const std::vector<uint8_t> &Image() {
    static const std::vector<uint8_t> image = ReadFile(BINARY_DIR "/wubrix.res");
    return image;
}

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t *p) { return Word(p) | static_cast<uint32_t>(Word(p + 2)) << 16; }
void PutWord(uint8_t *p, uint16_t v) { p[0] = v & 0xFF, p[1] = v >> 8; }
void PutDword(uint8_t *p, uint32_t v) { PutWord(p, v & 0xFFFF), PutWord(p + 2, v >> 16); }

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Image().empty()) << "cannot read " BINARY_DIR "/wubrix.res";
        std::string error;
        ASSERT_TRUE(res::Load(Image().data(), Image().size(), &error)) << error;
    }
    void TearDown() override { res::Unload(); }
};

// ---- Texts -----------------------------------------------------------------

struct Text {
    UINT id;
    const char *text;
    int buffer;  // the size of the saver's buffer for it
};

const Text kTexts[] = {
    {1000, "PWProtected", 22},
    {1001, "control.ini", 13},
    {1002, "ScreenSaver", 22},
    {1003, "Password", 16},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again.", 255},
    {1005, "Change Password", 30},
    {1006,
     "The value for Old Password is not correct.\n\nCheck your screen-saver password, and "
     "then try again.",
     255},
    {1007, "ScreenSaver.Wubrix", 40},
    {1008,
     "Not enough memory to start Help.\n\nQuit one or more applications to increase "
     "available memory, and then try again.",
     255},
    {1009, "control.hlp", 13},
};

TEST_F(Resources, TheTenTextsLoadWholeIntoTheirBuffers) {
    for (const Text &t : kTexts) {
        SCOPED_TRACE(t.id);
        char buf[256];
        std::memset(buf, 'x', sizeof buf);
        int n = LoadString(1, t.id, buf, t.buffer);
        EXPECT_STREQ(buf, t.text);
        EXPECT_EQ(n, static_cast<int>(std::strlen(t.text)));
        EXPECT_EQ(std::strchr(buf, '\r'), nullptr);
    }
}

TEST_F(Resources, NoOtherTextsAroundTheTable) {
    std::string s;
    for (UINT id : {0u, 999u, 1010u, 1015u, 1023u, 65535u}) EXPECT_FALSE(res::FindString(id, &s)) << id;
}

TEST_F(Resources, LoadStringLimitsAndTerminates) {
    struct Case {
        UINT id;
        int size;
        const char *expected;  // nullptr: the buffer is left untouched
    };
    const Case cases[] = {
        {1003, 5, "Pass"},  {1003, 9, "Password"}, {1003, 8, "Passwor"}, {1003, 1, ""},
        {1003, 0, nullptr}, {1003, -4, nullptr},   {1234, 16, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " size " << c.size);
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        int n = LoadString(1, c.id, buf, c.size);
        if (!c.expected) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(buf[0], '#');
            continue;
        }
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(buf[std::strlen(c.expected) + 1], '#') << "wrote past the terminator";
    }
}

// ---- Dialog templates --------------------------------------------------------

const uint16_t kNoId = 0xFFFF;      // -1, the id of controls that nothing addresses
const char *const kOurs = nullptr;  // a text of our own choosing, checked apart

struct Control {
    const char *className;
    uint16_t id;
    const char *text;
    short x, y, cx, cy;
    uint32_t style;
};

struct Dialog {
    uint16_t id;
    uint32_t style;
    short x, y, cx, cy;
    const char *caption;
    uint16_t pointSize;
    const char *face;
    std::vector<Control> controls;
};

const Dialog kDialogs[] = {
    {2000,
     0x80C800C0,
     8,
     16,
     174,
     79,
     "Change Password",
     8,
     "MS Sans Serif",
     {
         {"STATIC", 100, "&Old Password:", 4, 3, 80, 14, 0x50020000},
         {"EDIT", 104, "", 84, 3, 80, 14, 0x50810020},
         {"STATIC", 101, "&New Password:", 4, 21, 80, 14, 0x50020000},
         {"EDIT", 105, "", 84, 21, 80, 14, 0x50810020},
         {"STATIC", 102, "&Retype New Password:", 4, 39, 80, 14, 0x50020000},
         {"EDIT", 106, "", 84, 39, 80, 14, 0x50810020},
         {"BUTTON", 1, "OK", 4, 59, 40, 14, 0x50010001},
         {"BUTTON", 109, "&Help", 64, 59, 40, 14, 0x50010000},
         {"BUTTON", 2, "Cancel", 124, 59, 40, 14, 0x50010000},
     }},
    {2001,
     0x80C800C0,
     250,
     175,
     170,
     96,
     "<name of screensaver>",
     8,
     "MS Sans Serif",
     {
         {"STATIC", kNoId,
          "The screen saver you are using is password protected.  You must type in the screen "
          "saver password to turn off the screen saver.",
          31, 3, 140, 40, 0x50020000},
         {"STATIC", 103, "Password:", 31, 45, 40, 14, 0x50020000},
         {"EDIT", 107, "", 71, 45, 80, 14, 0x50810020},
         {"BUTTON", 1, "OK", 31, 66, 40, 14, 0x50010001},
         {"BUTTON", 2, "Cancel", 111, 66, 40, 14, 0x50010000},
         {"STATIC", 108, "", 3, 3, 18, 20, 0x50000003},
     }},
    {2002,
     0x80C800C0,
     8,
     16,
     174,
     79,
     "<name of screen saver>",
     8,
     "MS Sans Serif",
     {
         {"STATIC", 108, "", 3, 3, 18, 20, 0x50000003},
         {"STATIC", kNoId, "Incorrect password;\n\nCheck your screen saver password and try again.", 40, 3, 130, 40,
          0x50020000},
         {"BUTTON", 1, "OK", 70, 50, 40, 14, 0x50010001},
     }},
    {2003,
     0x90C800C0,
     34,
     32,
     187,
     212,
     "WUBRIX",
     8,
     "Helv",
     {
         {"BUTTON", 2, "Cancel", 109, 69, 67, 16, 0x50010000},
         {"BUTTON", kNoId, "Password Options", 0, 92, 179, 30, 0x50000007},
         {"BUTTON", 109, "&Set Password...", 110, 101, 66, 16, 0x50010000},
         {"BUTTON", 108, "&Password Protected", 4, 105, 78, 10, 0x50010003},
         {"BUTTON", 1, "OK", 109, 50, 68, 15, 0x50010000},
         {"BUTTON", 1001, "Bass", 6, 12, 90, 9, 0x50010003},
         {"BUTTON", 1002, "Drums", 6, 24, 90, 9, 0x50010003},
         {"BUTTON", 1003, "Guitar", 6, 36, 90, 9, 0x50010003},
         {"BUTTON", 1004, "Keyboard", 6, 48, 90, 9, 0x50010003},
         {"BUTTON", 1005, "Band Name", 6, 72, 90, 9, 0x50010003},
         {"BUTTON", 1006, "Wubrix", 6, 60, 90, 9, 0x50010003},
         {"STATIC", kNoId, kOurs, 5, 127, 179, 65, 0x50020001},
         {"STATIC", kNoId, kOurs, 0, 198, 180, 12, 0x50020001},
         {"BUTTON", 1007, "Fast", 108, 6, 77, 8, 0x50000009},
         {"BUTTON", 1008, "Kinda Fast", 108, 18, 77, 8, 0x50000009},
         {"BUTTON", 1009, "Not Very Fast at all", 108, 30, 77, 8, 0x50000009},
     }},
};

res::DialogTemplate LoadDialog(uint16_t id) {
    res::Blob blob;
    res::DialogTemplate t;
    std::string error;
    EXPECT_TRUE(res::Find(res::RT_DIALOG, MAKEINTRESOURCE(id), &blob)) << id;
    EXPECT_TRUE(res::ParseDialog(blob, &t, &error)) << error;
    return t;
}

TEST_F(Resources, DialogTemplatesAreStoredWordForWord) {
    for (const Dialog &d : kDialogs) {
        SCOPED_TRACE(testing::Message() << "template " << d.id);
        res::DialogTemplate t = LoadDialog(d.id);
        EXPECT_EQ(t.style, d.style);
        EXPECT_EQ(t.exStyle, 0u);
        EXPECT_EQ(t.x, d.x);
        EXPECT_EQ(t.y, d.y);
        EXPECT_EQ(t.cx, d.cx);
        EXPECT_EQ(t.cy, d.cy);
        EXPECT_EQ(t.menu, "");
        EXPECT_EQ(t.className, "");
        EXPECT_EQ(t.caption, d.caption);
        EXPECT_EQ(t.pointSize, d.pointSize);
        EXPECT_EQ(t.faceName, d.face);
        ASSERT_EQ(t.items.size(), d.controls.size());
        for (size_t i = 0; i < d.controls.size(); ++i) {
            const Control &c = d.controls[i];
            const res::DialogItem &item = t.items[i];
            SCOPED_TRACE(testing::Message() << "control " << i << " id " << c.id);
            EXPECT_EQ(item.className, c.className);
            EXPECT_EQ(item.id, c.id);
            EXPECT_FALSE(item.textIsOrdinal);
            if (c.text != kOurs) {
                EXPECT_EQ(item.text, c.text);
            }
            EXPECT_EQ(item.x, c.x);
            EXPECT_EQ(item.y, c.y);
            EXPECT_EQ(item.cx, c.cx);
            EXPECT_EQ(item.cy, c.cy);
            EXPECT_EQ(item.style, c.style) << std::hex << item.style;
            EXPECT_EQ(item.exStyle, 0u);
        }
    }
}

// The two credit lines are ours: they must fit their rectangles. At the
// 8-point dialog font a character averages 4 dialog units across and a line
// is 8 units high, so 179 x 65 holds 8 lines of about 44 characters and
// 180 x 12 one line of about 45.
int WrappedLines(const std::string &text, size_t width) {
    int lines = 0;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        size_t length = 0;
        ++lines;
        std::istringstream words(paragraph);
        for (std::string word; words >> word;) {
            if (length && length + 1 + word.size() > width) ++lines, length = 0;
            length += (length ? 1 : 0) + word.size();
        }
    }
    return lines;
}

TEST_F(Resources, CreditLinesFitTheirRectangles) {
    res::DialogTemplate t = LoadDialog(2003);
    ASSERT_EQ(t.items.size(), 16u);
    const std::string &credits = t.items[11].text, &line = t.items[12].text;
    EXPECT_FALSE(credits.empty());
    EXPECT_LE(WrappedLines(credits, 179 / 4 - 2), 65 / 8);
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_LE(line.size(), 180u / 4 - 4);
}

// ---- Art ---------------------------------------------------------------------

struct Art {
    const char *name;
    int32_t width, height;
};

TEST_F(Resources, BitmapsAreSixteenColourDibsOfTheirSizes) {
    const Art kBitmaps[] = {
        {"BASS", 266, 47},     {"DRUMS", 721, 56}, {"WUBRIX", 231, 54}, {"GUITAR", 255, 46},
        {"KEYBOARD", 763, 54}, {"NAMES", 343, 49}, {"BLANK", 110, 57},
    };
    for (const Art &a : kBitmaps) {
        SCOPED_TRACE(a.name);
        res::Blob b;
        ASSERT_TRUE(res::Find(res::RT_BITMAP, a.name, &b));
        ASSERT_GE(b.size, 40u);
        EXPECT_EQ(Dword(b.data), 40u);
        EXPECT_EQ(static_cast<int32_t>(Dword(b.data + 4)), a.width);
        EXPECT_EQ(static_cast<int32_t>(Dword(b.data + 8)), a.height);
        EXPECT_EQ(Word(b.data + 12), 1);    // planes
        EXPECT_EQ(Word(b.data + 14), 4);    // bits per pixel
        EXPECT_EQ(Dword(b.data + 16), 0u);  // BI_RGB
        size_t stride = (a.width * 4 + 31) / 32 * 4;
        EXPECT_EQ(b.size, 40 + 16 * 4 + stride * static_cast<size_t>(a.height));
    }
}

TEST_F(Resources, NamesMatchWithoutRegardToCase) {
    res::Blob upper, lower;
    ASSERT_TRUE(res::Find(res::RT_BITMAP, "KEYBOARD", &upper));
    ASSERT_TRUE(res::Find(res::RT_BITMAP, "keyBoard", &lower));
    EXPECT_EQ(upper.data, lower.data);
    EXPECT_FALSE(res::Find(res::RT_BITMAP, "KEYBOARDS", &lower));
    EXPECT_FALSE(res::Find(res::RT_ICON, "KEYBOARD", &lower)) << "the type counts too";
}

TEST_F(Resources, IconGroupLeadsToItsOneImage) {
    res::Blob group, image;
    ASSERT_TRUE(res::Find(res::RT_GROUP_ICON, "WUBRIX", &group));
    ASSERT_EQ(group.size, 6u + 14u);
    EXPECT_EQ(Word(group.data + 2), 1);  // icons, not cursors
    EXPECT_EQ(Word(group.data + 4), 1);  // one image
    const uint8_t *entry = group.data + 6;
    EXPECT_EQ(entry[0], 32);
    EXPECT_EQ(entry[1], 32);
    EXPECT_EQ(entry[2], 16);
    EXPECT_EQ(Word(entry + 4), 1);
    EXPECT_EQ(Word(entry + 6), 4);
    EXPECT_EQ(Dword(entry + 8), 744u);
    EXPECT_EQ(Word(entry + 12), 1);

    ASSERT_TRUE(res::FindIconImage("wubrix", &image));
    ASSERT_EQ(image.size, 744u);
    EXPECT_EQ(Dword(image.data), 40u);
    EXPECT_EQ(Dword(image.data + 4), 32u);
    EXPECT_EQ(Dword(image.data + 8), 64u);  // colour image and mask together
    EXPECT_EQ(Word(image.data + 14), 4);
    // The saver's class asks for icon 100, which the resources do not hold.
    EXPECT_FALSE(res::FindIconImage(MAKEINTRESOURCE(100), &image));
}

// ---- Damaged images ----------------------------------------------------------

struct EntryAt {
    size_t pos, header, data;
};

// Where each entry of the real file lies, to aim the damage.
std::vector<EntryAt> EntriesOf(const std::vector<uint8_t> &image) {
    std::vector<EntryAt> entries;
    for (size_t pos = 0; pos + 8 <= image.size();) {
        EntryAt e{pos, Dword(&image[pos + 4]), Dword(&image[pos])};
        entries.push_back(e);
        pos += e.header + e.data;
        pos += (4 - pos % 4) % 4;
    }
    return entries;
}

// The entry that holds the resource found by type and name.
EntryAt EntryOf(uint16_t type, LPCSTR name) {
    std::string error;
    EXPECT_TRUE(res::Load(Image().data(), Image().size(), &error)) << error;
    res::Blob blob;
    EXPECT_TRUE(res::Find(type, name, &blob));
    size_t data = blob.data - Image().data();
    for (const EntryAt &e : EntriesOf(Image()))
        if (e.pos + e.header == data) return e;
    ADD_FAILURE() << "no entry holds the resource";
    return {};
}

void ExpectRefused(const std::vector<uint8_t> &image, const char *because) {
    std::string error;
    EXPECT_FALSE(res::Load(image.data(), image.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(because), std::string::npos) << "reason: " << error;
    EXPECT_TRUE(
        std::none_of(error.begin(), error.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); }))
        << "reason: " << error;
    res::Blob blob;
    EXPECT_FALSE(res::Find(res::RT_BITMAP, "BASS", &blob)) << "a refused image left resources";
}

TEST(DamagedImage, EveryCutInsideAnEntryIsRefused) {
    const std::vector<uint8_t> &whole = Image();
    ASSERT_FALSE(whole.empty());
    std::vector<size_t> cuts = {0, 1, 8, 31};
    for (const EntryAt &e : EntriesOf(whole)) {
        cuts.push_back(e.pos + 4);
        cuts.push_back(e.pos + 12);
        cuts.push_back(e.pos + e.header - 1);
        if (e.data) cuts.push_back(e.pos + e.header + e.data / 2);
        if (e.data) cuts.push_back(e.pos + e.header + e.data - 1);
    }
    for (size_t cut : cuts) {
        if (cut >= whole.size()) continue;
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        ExpectRefused(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), "");
    }
}

TEST(DamagedImage, CorruptedStructuresAreRefusedWithTheirReason) {
    const EntryAt bass = EntryOf(res::RT_BITMAP, "BASS");
    const EntryAt strings = EntryOf(res::RT_STRING, MAKEINTRESOURCE(1000 / 16 + 1));
    const EntryAt config = EntryOf(res::RT_DIALOG, MAKEINTRESOURCE(2003));
    const EntryAt prompt = EntryOf(res::RT_DIALOG, MAKEINTRESOURCE(2001));
    const EntryAt group = EntryOf(res::RT_GROUP_ICON, "WUBRIX");
    res::Unload();
    const size_t configData = config.pos + config.header;
    // The caption of 2003 follows 18 bytes of header and the empty menu and class.
    const size_t configCaption = configData + 18 + 2 + 2;
    // The first item of 2003 follows its caption "WUBRIX", the font and face "Helv".
    const size_t configItem0 = (configCaption + 14 + 2 + 10 + 3) / 4 * 4;

    struct Case {
        const char *what;
        const char *because;
        std::function<void(std::vector<uint8_t> &)> damage;
    };
    const Case cases[] = {
        {"first entry not empty", "no empty first entry", [](auto &im) { PutDword(&im[0], 4); }},
        {"header size beyond the end", "header size", [&](auto &im) { PutDword(&im[bass.pos + 4], 0xFFFFFFF0); }},
        {"data size beyond the end", "data size", [&](auto &im) { PutDword(&im[bass.pos], 0x7FFFFFFF); }},
        {"name without terminator", "without terminator",
         [&](auto &im) {
             for (size_t i = bass.pos + 12; i < bass.pos + bass.header; ++i) im[i] = 'A';
         }},
        {"string length beyond its block", "string block",
         [&](auto &im) { PutWord(&im[strings.pos + strings.header], 0xFFFF); }},
        {"absurd item count", "items cannot fit", [&](auto &im) { PutWord(&im[configData + 8], 60000); }},
        {"one item more than the template holds", "item 16 runs past the end",
         [&](auto &im) { PutWord(&im[configData + 8], 17); }},
        {"caption without terminator", "without terminator",
         [&](auto &im) {
             for (size_t i = configCaption; i < configData + config.data; ++i) im[i] = 'A';
         }},
        {"extended template", "not supported", [&](auto &im) { PutDword(&im[configData], 0xFFFF0001); }},
        {"unknown class ordinal", "unknown class ordinal 0x99",
         [&](auto &im) { PutWord(&im[configItem0 + 20], 0x99); }},
        {"extra data beyond the template", "item 5 runs past the end",
         [&](auto &im) {
             // The last item of 2001 is its icon: class ordinal, empty text, extra size.
             size_t end = prompt.pos + prompt.header + prompt.data;
             PutWord(&im[end - 2], 0x4000);
         }},
        {"icon group without images", "holds no image",
         [&](auto &im) { PutWord(&im[group.pos + group.header + 4], 0); }},
        {"icon group with more images than bytes", "900 images do not fit",
         [&](auto &im) { PutWord(&im[group.pos + group.header + 4], 900); }},
        // The name follows the data and header sizes and the type's ordinal.
        {"name with a new line and an escape, quoted escaped", "icon group \"\\n\\x1bBRIX\" holds no image",
         [&](auto &im) {
             PutWord(&im[group.pos + 12], '\n');
             PutWord(&im[group.pos + 14], 0x1b);
             PutWord(&im[group.pos + group.header + 4], 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = Image();
        c.damage(image);
        ExpectRefused(image, c.because);
    }
}

TEST(DamagedImage, NoImageAtAll) {
    std::string error;
    EXPECT_FALSE(res::Load(nullptr, 0, &error));
    EXPECT_FALSE(error.empty());
    char buf[8] = "#";
    EXPECT_EQ(LoadString(1, 1000, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

// Random damage to the non-bitmap part of the image: refused with a reason
// or accepted, never a read outside the image.
TEST(DamagedImage, RandomDamageNeverReadsOutside) {
    const size_t from = EntryOf(res::RT_ICON, MAKEINTRESOURCE(1)).pos;
    res::Unload();
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> image = Image();
        for (int k = 0; k < 4; ++k) image[from + random() % (image.size() - from)] = static_cast<uint8_t>(random());
        std::string error;
        bool loaded = res::Load(image.data(), image.size(), &error);
        EXPECT_TRUE(loaded || !error.empty());
        res::Unload();
    }
}

// ---- Dialog templates of every form, and their prefixes ----------------------

// Each prefix goes into a buffer of its own size, so that a read past it is
// a read outside the buffer.
void ExpectEveryPrefixRefused(const res::Blob &whole) {
    for (size_t cut = 0; cut < whole.size; ++cut) {
        std::vector<uint8_t> prefix(whole.data, whole.data + cut);
        res::DialogTemplate d;
        std::string error;
        EXPECT_FALSE(res::ParseDialog({prefix.data(), prefix.size()}, &d, &error)) << "prefix of " << cut;
        EXPECT_FALSE(error.empty());
    }
}

// Builds a template by hand, for the forms windres does not write for us.
struct TemplateBytes {
    std::vector<uint8_t> bytes;
    void Word(uint16_t v) { bytes.push_back(v & 0xFF), bytes.push_back(v >> 8); }
    void Dword(uint32_t v) { Word(v & 0xFFFF), Word(v >> 16); }
    void Text(const char *s) {
        for (; *s; ++s) Word(static_cast<uint8_t>(*s));
        Word(0);
    }
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    res::Blob blob() const { return {bytes.data(), bytes.size()}; }
};

TEST(ParseDialog, StringClassesOrdinalTextsAndNoFont) {
    TemplateBytes t;
    t.Dword(0x80C00000);  // no DS_SETFONT: no font follows the caption
    t.Dword(0);
    t.Word(2);
    for (uint16_t v : {1, 2, 30, 40}) t.Word(v);
    t.Word(0xFFFF), t.Word(7);  // menu by ordinal
    t.Text("Frame");            // class by name
    t.Text("Title");
    t.Align();
    t.Dword(0x50000003), t.Dword(0);
    for (uint16_t v : {3, 4, 18, 20, 108}) t.Word(v);
    t.Text("Static");            // a class given by name, in any case
    t.Word(0xFFFF), t.Word(42);  // text by ordinal, as an icon's resource
    t.Word(0);
    t.Align();
    t.Dword(0x50010000), t.Dword(0);
    for (uint16_t v : {5, 6, 40, 14, 0xFFFF}) t.Word(v);
    t.Word(0xFFFF), t.Word(0x85);
    t.Text("\xE9t\xE9");                        // Latin-1 units come back as ANSI bytes
    t.Word(4), t.Word(0xAAAA), t.Word(0xBBBB);  // extra data, skipped

    res::DialogTemplate d;
    std::string error;
    ASSERT_TRUE(res::ParseDialog(t.blob(), &d, &error)) << error;
    EXPECT_EQ(d.menu, "#7");
    EXPECT_EQ(d.className, "Frame");
    EXPECT_EQ(d.caption, "Title");
    EXPECT_EQ(d.pointSize, 0);
    EXPECT_EQ(d.faceName, "");
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].className, "STATIC");
    EXPECT_TRUE(d.items[0].textIsOrdinal);
    EXPECT_EQ(d.items[0].textOrdinal, 42);
    EXPECT_EQ(d.items[1].className, "COMBOBOX");
    EXPECT_EQ(d.items[1].id, 0xFFFF);
    EXPECT_EQ(d.items[1].text, "\xE9t\xE9");

    ExpectEveryPrefixRefused(t.blob());
}

TEST_F(Resources, EveryPrefixOfARealTemplateIsRefused) {
    for (uint16_t id : {2000, 2001, 2002, 2003}) {
        SCOPED_TRACE(id);
        res::Blob whole;
        ASSERT_TRUE(res::Find(res::RT_DIALOG, MAKEINTRESOURCE(id), &whole));
        ExpectEveryPrefixRefused(whole);
    }
}

// ---- Module definition -------------------------------------------------------

TEST(ModuleDefinition, NamesTheSaverAndItsExports) {
    std::ifstream in(SOURCE_DIR "/saver/resources/wubrix.def");
    ASSERT_TRUE(in) << "cannot read saver/resources/wubrix.def";
    std::string description, heap, stack, name;
    std::vector<std::string> exports;
    bool inExports = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == ';') continue;
        bool indented = line[0] == ' ' || line[0] == '\t';
        if (inExports && indented) {
            exports.push_back(keyword);
            continue;
        }
        inExports = keyword == "EXPORTS";
        if (keyword == "NAME") words >> name;
        if (keyword == "HEAPSIZE") words >> heap;
        if (keyword == "STACKSIZE") words >> stack;
        if (keyword == "DESCRIPTION") std::getline(words >> std::ws, description);
    }
    EXPECT_EQ(name, "WUBRIX");
    EXPECT_EQ(description, "'SCRNSAVE :WUBRIX'");
    EXPECT_EQ(heap, "1024");
    EXPECT_EQ(stack, "5000");
    std::sort(exports.begin(), exports.end());
    EXPECT_EQ(exports, (std::vector<std::string>{"DLGCHANGEPASSWORD", "DLGGETPASSWORD", "DLGINVALIDPASSWORD",
                                                 "HELPMESSAGEFILTERHOOKFUNCTION", "SCREENSAVERCONFIGUREDIALOG",
                                                 "SCREENSAVERPROC"}));
}

}  // namespace
