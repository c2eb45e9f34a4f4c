// The X11 backend's key translation on key symbols as X events carry
// them, without a server: the keypad with Num Lock on and off, dead keys
// and the Compose key through the locale's compose table, and what Control,
// Alt and key releases type (nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows.h"  // before Xlib, whose macros clash with the platform's names
#include "x11_compose.h"
#include "x11_keysyms.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

struct Press {
    KeySym typed, base;
    unsigned state = 0;
    bool press = true;
};
struct Typed {
    uint16_t vk;
    std::string text;  // UTF-8
};
struct Case {
    const char *name;
    const char *locale;
    std::vector<Press> keys;
    std::vector<Typed> expected;  // one per key
};

constexpr unsigned kNumLock = Mod2Mask;

// clang-format off
const Case kCases[] = {
    {"keypad digits with Num Lock", "C.UTF-8",
     {{XK_KP_1, XK_KP_End, kNumLock}, {XK_KP_2, XK_KP_Down, kNumLock}, {XK_KP_0, XK_KP_Insert, kNumLock}},
     {{0x61, "1"}, {0x62, "2"}, {0x60, "0"}}},
    {"keypad decimal point with Num Lock", "C", {{XK_KP_Decimal, XK_KP_Delete, kNumLock}}, {{0x6E, "."}}},
    {"keypad without Num Lock moves", "C",
     {{XK_KP_End, XK_KP_End}, {XK_KP_Delete, XK_KP_Delete}, {XK_KP_Insert, XK_KP_Insert}},
     {{VK_END, ""}, {VK_DELETE, ""}, {VK_INSERT, ""}}},
    {"keypad operators either way", "C",
     {{XK_KP_Add, XK_KP_Add}, {XK_KP_Subtract, XK_KP_Subtract, kNumLock}, {XK_KP_Multiply, XK_KP_Multiply},
      {XK_KP_Divide, XK_KP_Divide}, {XK_KP_Enter, XK_KP_Enter}},
     {{0x6B, "+"}, {0x6D, "-"}, {0x6A, "*"}, {0x6F, "/"}, {VK_RETURN, ""}}},
    {"keypad digit with Control", "C", {{XK_KP_1, XK_KP_End, kNumLock | ControlMask}}, {{0x61, ""}}},
    {"keypad digit released", "C", {{XK_KP_1, XK_KP_End, kNumLock, false}}, {{0x61, ""}}},
    {"dead acute and e", "C.UTF-8", {{XK_dead_acute, XK_dead_acute}, {XK_e, XK_e}}, {{0, ""}, {'E', "é"}}},
    {"dead acute and shifted E", "C.UTF-8",
     {{XK_dead_acute, XK_dead_acute}, {XK_Shift_L, XK_Shift_L}, {XK_E, XK_e, ShiftMask}},
     {{0, ""}, {VK_SHIFT, ""}, {'E', "É"}}},
    {"dead diaeresis and y", "C.UTF-8", {{XK_dead_diaeresis, XK_dead_diaeresis}, {XK_y, XK_y}}, {{0, ""}, {'Y', "ÿ"}}},
    {"dead circumflex and a", "en_US.UTF-8", {{XK_dead_circumflex, XK_dead_circumflex}, {XK_a, XK_a}},
     {{0, ""}, {'A', "â"}}},
    {"Compose, e, apostrophe", "C.UTF-8",
     {{XK_Multi_key, XK_Multi_key}, {XK_e, XK_e}, {XK_apostrophe, XK_apostrophe}, {XK_x, XK_x}},
     {{0, ""}, {'E', ""}, {0xDE, "é"}, {'X', "x"}}},
    {"dead acute and a key it does not combine with", "C.UTF-8",
     {{XK_dead_acute, XK_dead_acute}, {XK_1, XK_1}, {XK_2, XK_2}}, {{0, ""}, {'1', ""}, {'2', "2"}}},
    {"dead acute and e in the C locale", "C", {{XK_dead_acute, XK_dead_acute}, {XK_e, XK_e}}, {{0, ""}, {'E', "é"}}},
    {"dead key where the locale has no compose table", "xx_XX.none", {{XK_dead_acute, XK_dead_acute}, {XK_e, XK_e}},
     {{0, ""}, {'E', "e"}}},
};
// clang-format on

class X11KeysTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { plat::x11::SetComposeLocale(GetParam().locale); }
    void TearDown() override { plat::x11::SetComposeLocale(nullptr); }
};

TEST_P(X11KeysTest, TypesWhatTheKeyboardDriverOfWindowsGave) {
    const Case &c = GetParam();
    ASSERT_EQ(c.keys.size(), c.expected.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
        const Press &k = c.keys[i];
        plat::InputEvent ev;
        plat::x11::TranslateKeySymbols({k.typed, k.base, k.state, k.press, false}, &ev);
        EXPECT_EQ(k.press ? plat::InputEvent::KeyDown : plat::InputEvent::KeyUp, ev.kind) << "key " << i;
        EXPECT_EQ(c.expected[i].vk, ev.vk) << "key " << i;
        EXPECT_EQ(c.expected[i].text, ev.text) << "key " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(X11, X11KeysTest, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.name; *p; ++p) name += isalnum((unsigned char)*p) ? *p : '_';
    return name;
});

}  // namespace
