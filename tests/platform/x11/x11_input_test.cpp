// The X11 backend's ring of events and its key events, on recorded XCB
// events without a server: a held key's repeats folded into presses with
// the repeat bit, the keypad by the Num Lock bit of the event, and the
// ring's bound under a flood.
#include <gtest/gtest.h>

#include <vector>

#include "windows.h"  // before Xlib, whose macros clash with the platform's names
#include "x11_input.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

namespace x11 = plat::x11;

constexpr uint8_t kKeyA = 38, kKeyB = 56, kKeypad1 = 87;

// The US keymap's symbols of the three keys.
x11::KeySymbols Keymap(const xcb_key_press_event_t &k) {
    const bool press = (k.response_type & 0x7F) == XCB_KEY_PRESS;
    KeySym base = k.detail == kKeyA ? XK_a : k.detail == kKeyB ? XK_b : XK_KP_End;
    KeySym typed = k.detail == kKeypad1 && (k.state & Mod2Mask) ? XK_KP_1 : base;
    return {typed, base, k.state, press, false};
}

xcb_generic_event_t Key(uint8_t type, uint8_t key, uint32_t time, uint16_t state = 0) {
    xcb_generic_event_t e{};
    auto &k = reinterpret_cast<xcb_key_press_event_t &>(e);
    k.response_type = type;
    k.detail = key;
    k.time = time;
    k.state = state;
    return e;
}

struct Heard {
    plat::InputEvent::Kind kind;
    uint16_t vk;
    bool repeat;
    std::string text;
    bool operator==(const Heard &o) const {
        return kind == o.kind && vk == o.vk && repeat == o.repeat && text == o.text;
    }
};
void PrintTo(const Heard &h, std::ostream *os) {
    *os << (h.kind == plat::InputEvent::KeyDown ? "down " : "up ") << h.vk << (h.repeat ? " repeat " : " ") << h.text;
}

class X11InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        x11::ForgetEvents();
        x11::LookUpKey = Keymap;
    }
    void TearDown() override {
        x11::ForgetEvents();
        x11::LookUpKey = x11::SymbolsOf;
    }
    // Keeps the events, then takes them as the backend's wait does.
    static std::vector<Heard> Through(const std::vector<xcb_generic_event_t> &events) {
        for (const auto &e : events) x11::KeepEvent(e);
        std::vector<Heard> heard;
        while (x11::WaitingCount) {
            xcb_generic_event_t e = x11::Oldest();
            x11::DropOldest();
            plat::InputEvent ev;
            if (x11::TranslateKeyEvent(reinterpret_cast<const xcb_key_press_event_t &>(e), &ev))
                heard.push_back({ev.kind, ev.vk, ev.repeat, ev.text});
        }
        return heard;
    }
};

using K = plat::InputEvent;

TEST_F(X11InputTest, HeldKeysRepeatsArePressesWithTheRepeatBit) {
    struct Case {
        const char *name;
        std::vector<xcb_generic_event_t> events;
        std::vector<Heard> heard;
    } cases[] = {
        {"held, two repeats",
         {Key(XCB_KEY_PRESS, kKeyA, 100), Key(XCB_KEY_RELEASE, kKeyA, 760), Key(XCB_KEY_PRESS, kKeyA, 760),
          Key(XCB_KEY_RELEASE, kKeyA, 800), Key(XCB_KEY_PRESS, kKeyA, 800), Key(XCB_KEY_RELEASE, kKeyA, 830)},
         {{K::KeyDown, 'A', false, "a"},
          {K::KeyDown, 'A', true, "a"},
          {K::KeyDown, 'A', true, "a"},
          {K::KeyUp, 'A', false, ""}}},
        {"pressed twice",
         {Key(XCB_KEY_PRESS, kKeyA, 100), Key(XCB_KEY_RELEASE, kKeyA, 150), Key(XCB_KEY_PRESS, kKeyA, 151)},
         {{K::KeyDown, 'A', false, "a"}, {K::KeyUp, 'A', false, ""}, {K::KeyDown, 'A', false, "a"}}},
        {"another key pressed as one is released",
         {Key(XCB_KEY_PRESS, kKeyA, 100), Key(XCB_KEY_RELEASE, kKeyA, 150), Key(XCB_KEY_PRESS, kKeyB, 150)},
         {{K::KeyDown, 'A', false, "a"}, {K::KeyUp, 'A', false, ""}, {K::KeyDown, 'B', false, "b"}}},
        {"the keypad with and without Num Lock",
         {Key(XCB_KEY_PRESS, kKeypad1, 100, Mod2Mask), Key(XCB_KEY_RELEASE, kKeypad1, 120, Mod2Mask),
          Key(XCB_KEY_PRESS, kKeypad1, 200)},
         {{K::KeyDown, 0x61, false, "1"}, {K::KeyUp, 0x61, false, ""}, {K::KeyDown, VK_END, false, ""}}},
    };
    for (const Case &c : cases) {
        x11::ForgetEvents();
        EXPECT_EQ(c.heard, Through(c.events)) << c.name;
    }
}

TEST_F(X11InputTest, AFloodKeepsTheNewestInputAndEveryOtherEvent) {
    for (int i = 0; i < plat::kInputBound + 10; ++i) x11::KeepEvent(Key(XCB_KEY_PRESS, kKeyA, uint32_t(i)));
    EXPECT_EQ(plat::kInputBound, x11::WaitingCount);
    EXPECT_EQ(10u, reinterpret_cast<const xcb_key_press_event_t &>(x11::Oldest()).time);

    // A ring full of other events drops new input rather than them.
    x11::ForgetEvents();
    xcb_generic_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    for (int i = 0; i < plat::kInputBound; ++i) x11::KeepEvent(expose);
    x11::KeepEvent(Key(XCB_KEY_PRESS, kKeyA, 1));
    EXPECT_EQ(plat::kInputBound, x11::WaitingCount);
    for (int i = 0; i < plat::kInputBound; ++i, x11::DropOldest())
        ASSERT_EQ(XCB_EXPOSE, x11::Oldest().response_type) << i;
}

}  // namespace
