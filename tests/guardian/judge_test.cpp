// What the guardian makes of the server's events, on recorded events
// without a server: each tamper with the cover's windows, a window that
// comes above them, the focus, the screen, a compositing manager and its
// overlay, and the same events sent by another client, which count for
// nothing.
#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <cstring>

#include "judge.h"

namespace {

using guardian::Act;

constexpr xcb_window_t kRoot = 0x100, kOverlay = 0x200, kCover = 0x301, kDrawn = 0x302, kSaver = 0x401, kOther = 0x501;
constexpr int kShape = 64, kRandr = 89, kXfixes = 87;
constexpr xcb_atom_t kSelection = 333;

guardian::Windows Lock() {
    guardian::Windows w;
    w.root = kRoot, w.overlay = kOverlay, w.cover = kCover, w.drawn = kDrawn, w.saver = kSaver;
    w.width = 1024, w.height = 768;
    w.shapeEvent = kShape, w.randrEvent = kRandr, w.xfixesEvent = kXfixes;
    w.compositorSelection = kSelection;
    return w;
}

template <typename T>
xcb_generic_event_t As(const T &t) {
    static_assert(sizeof(T) <= sizeof(xcb_generic_event_t) + 4);
    xcb_generic_event_t e{};
    std::memcpy(&e, &t, sizeof e < sizeof t ? sizeof e : sizeof t);
    return e;
}

xcb_generic_event_t Key() {
    xcb_key_press_event_t k{};
    k.response_type = XCB_KEY_PRESS, k.detail = 38, k.root = kRoot, k.event = kRoot;
    return As(k);
}
xcb_generic_event_t Button() {
    xcb_button_press_event_t b{};
    b.response_type = XCB_BUTTON_PRESS, b.detail = 1, b.event = kRoot;
    return As(b);
}
xcb_generic_event_t Motion() {
    xcb_motion_notify_event_t m{};
    m.response_type = XCB_MOTION_NOTIFY, m.event = kRoot, m.root_x = 5;
    return As(m);
}
xcb_generic_event_t Unmap(xcb_window_t event, xcb_window_t window) {
    xcb_unmap_notify_event_t u{};
    u.response_type = XCB_UNMAP_NOTIFY, u.event = event, u.window = window;
    return As(u);
}
xcb_generic_event_t Destroy(xcb_window_t event, xcb_window_t window) {
    xcb_destroy_notify_event_t d{};
    d.response_type = XCB_DESTROY_NOTIFY, d.event = event, d.window = window;
    return As(d);
}
xcb_generic_event_t Reparent(xcb_window_t event, xcb_window_t window, xcb_window_t parent) {
    xcb_reparent_notify_event_t r{};
    r.response_type = XCB_REPARENT_NOTIFY, r.event = event, r.window = window, r.parent = parent;
    return As(r);
}
xcb_generic_event_t Configure(xcb_window_t event, xcb_window_t window, int16_t x, uint16_t width) {
    xcb_configure_notify_event_t c{};
    c.response_type = XCB_CONFIGURE_NOTIFY, c.event = event, c.window = window;
    c.x = x, c.width = width, c.height = 768;
    return As(c);
}
xcb_generic_event_t Map(xcb_window_t event, xcb_window_t window) {
    xcb_map_notify_event_t m{};
    m.response_type = XCB_MAP_NOTIFY, m.event = event, m.window = window;
    return As(m);
}
xcb_generic_event_t Shape(xcb_window_t window, uint8_t shaped) {
    xcb_shape_notify_event_t s{};
    s.response_type = kShape + XCB_SHAPE_NOTIFY, s.affected_window = window, s.shaped = shaped;
    return As(s);
}
xcb_generic_event_t OverlayShape(uint8_t shaped, uint16_t width, uint8_t kind = XCB_SHAPE_SK_BOUNDING) {
    xcb_shape_notify_event_t s{};
    s.response_type = kShape + XCB_SHAPE_NOTIFY, s.affected_window = kOverlay, s.shaped = shaped;
    s.shape_kind = kind, s.extents_width = width, s.extents_height = width ? 768 : 0;
    return As(s);
}
xcb_generic_event_t Focus(uint8_t type, xcb_window_t window) {
    xcb_focus_in_event_t f{};
    f.response_type = type, f.event = window, f.mode = XCB_NOTIFY_MODE_NORMAL;
    return As(f);
}
xcb_generic_event_t Visibility(xcb_window_t window, uint8_t state) {
    xcb_visibility_notify_event_t v{};
    v.response_type = XCB_VISIBILITY_NOTIFY, v.window = window, v.state = state;
    return As(v);
}
xcb_generic_event_t ScreenChange() {
    xcb_randr_screen_change_notify_event_t s{};
    s.response_type = kRandr + XCB_RANDR_SCREEN_CHANGE_NOTIFY, s.width = 800, s.height = 600;
    return As(s);
}
xcb_generic_event_t Selection(xcb_atom_t selection, xcb_window_t owner) {
    xcb_xfixes_selection_notify_event_t s{};
    s.response_type = kXfixes + XCB_XFIXES_SELECTION_NOTIFY, s.selection = selection, s.owner = owner;
    return As(s);
}
xcb_generic_event_t Error() {
    xcb_generic_error_t e{};
    e.response_type = 0, e.error_code = XCB_MATCH, e.major_code = 7;
    return As(e);
}
xcb_generic_event_t Sent(xcb_generic_event_t e) {
    e.response_type |= 0x80;
    return e;
}

// The request of the guardian's that the server read last when it made the event.
xcb_generic_event_t Numbered(xcb_generic_event_t e, uint32_t sequence) {
    e.full_sequence = sequence;
    return e;
}

struct Case {
    const char *what;
    xcb_generic_event_t event;
    Act act;
    xcb_window_t window;
    bool retake;
};

template <size_t N>
void ExpectAll(const guardian::Windows &w, const Case (&cases)[N]) {
    for (const Case &c : cases) {
        const guardian::Judgement j = guardian::Judge(w, c.event);
        EXPECT_EQ(int(j.act), int(c.act)) << c.what;
        if (c.act != Act::None && c.act != Act::Input && c.act != Act::Error) {
            EXPECT_EQ(j.window, c.window) << c.what;
        }
        EXPECT_EQ(j.retake, c.retake) << c.what;
    }
}

TEST(JudgeTest, EachEventMeansWhatTheLockMustDo) {
    const Case cases[] = {
        {"a key", Key(), Act::Input, 0, false},
        {"a button", Button(), Act::Input, 0, false},
        {"a pointer move", Motion(), Act::Input, 0, false},
        {"a protocol error", Error(), Act::Error, 0, false},
        {"the cover unmapped", Unmap(kCover, kCover), Act::Reset, kCover, true},
        {"the drawn window unmapped", Unmap(kDrawn, kDrawn), Act::Reset, kDrawn, true},
        {"the cover destroyed", Destroy(kCover, kCover), Act::Remake, kCover, true},
        {"the cover reparented", Reparent(kCover, kCover, kOther), Act::Replace, kCover, true},
        {"the drawn window reparented", Reparent(kDrawn, kDrawn, kOther), Act::Replace, kDrawn, false},
        {"the cover back on the root", Reparent(kCover, kCover, kRoot), Act::None, 0, false},
        {"the cover moved", Configure(kCover, kCover, 5000, 1024), Act::Reset, kCover, false},
        {"the cover resized", Configure(kCover, kCover, 0, 1), Act::Reset, kCover, false},
        {"the cover raised where it was", Configure(kCover, kCover, 0, 1024), Act::None, 0, false},
        {"the cover shaped", Shape(kCover, 1), Act::Reset, kCover, false},
        {"the cover's shape taken off", Shape(kCover, 0), Act::None, 0, false},
        // The overlay is above every window on the root: the cover is
        // raised over them at a pace (raise_pace.h).
        {"another window mapped on the root", Map(kRoot, kOther), Act::RaisePaced, kOther, true},
        {"another window raised on the root", Configure(kRoot, kOther, 100, 300), Act::RaisePaced, kOther, false},
        {"another window mapped in the overlay", Map(kOverlay, kOther), Act::RaiseDrawn, kOther, false},
        {"another window mapped beside the saver's", Map(kDrawn, kOther), Act::RaiseSaver, kSaver, false},
        {"the saver's window unmapped", Unmap(kDrawn, kSaver), Act::RedoSaver, kSaver, false},
        {"the saver's window moved", Configure(kDrawn, kSaver, 5000, 1024), Act::RedoSaver, kSaver, false},
        {"the saver's window taken away", Reparent(kDrawn, kSaver, kOther), Act::RedoSaver, kSaver, false},
        {"the saver's window mapped", Map(kDrawn, kSaver), Act::None, 0, false},
        {"the cover's own map on the root", Map(kRoot, kCover), Act::None, 0, false},
        {"another window unmapped on the root", Unmap(kRoot, kOther), Act::None, 0, false},
        // A compositing manager that stops compositing under a full-screen
        // window unmaps the overlay: drawn goes into the cover, and back.
        {"the overlay unmapped", Unmap(kRoot, kOverlay), Act::OverlayUnmapped, kDrawn, false},
        {"the overlay mapped again", Map(kRoot, kOverlay), Act::OverlayMapped, kDrawn, false},
        {"the overlay shaped to nothing", OverlayShape(1, 0), Act::OverlayCut, kDrawn, false},
        {"the overlay shaped to less than the screen", OverlayShape(1, 1000), Act::OverlayCut, kDrawn, false},
        {"the overlay shaped to the whole screen", OverlayShape(1, 1024), Act::OverlayWhole, kDrawn, false},
        {"the overlay's shape taken off", OverlayShape(0, 0), Act::OverlayWhole, kDrawn, false},
        {"the overlay's input shape set", OverlayShape(1, 0, XCB_SHAPE_SK_INPUT), Act::None, 0, false},
        {"the drawn window put into the cover", Reparent(kDrawn, kDrawn, kCover), Act::PutBack, kDrawn, false},
        {"the drawn window in the overlay", Reparent(kDrawn, kDrawn, kOverlay), Act::None, 0, false},
        {"the focus left the cover", Focus(XCB_FOCUS_OUT, kCover), Act::Retake, kCover, true},
        {"the focus came to the cover", Focus(XCB_FOCUS_IN, kCover), Act::Focused, kCover, false},
        {"the focus left another window", Focus(XCB_FOCUS_OUT, kOther), Act::None, 0, false},
        {"the drawn window obscured", Visibility(kDrawn, XCB_VISIBILITY_PARTIALLY_OBSCURED), Act::Raise, kDrawn, false},
        {"the drawn window in full view", Visibility(kDrawn, XCB_VISIBILITY_UNOBSCURED), Act::None, 0, false},
        {"the screen's size changed", ScreenChange(), Act::Screen, 0, false},
        {"a compositing manager appeared", Selection(kSelection, kOther), Act::Compositor, kOther, false},
        {"the compositing manager went", Selection(kSelection, 0), Act::Compositor, 0, false},
        {"another selection changed hands", Selection(kSelection + 1, kOther), Act::None, 0, false},
        // Whatever another client sends counts for nothing.
        {"a key sent", Sent(Key()), Act::None, 0, false},
        {"a button sent", Sent(Button()), Act::None, 0, false},
        {"a move sent", Sent(Motion()), Act::None, 0, false},
        {"a focus-in sent", Sent(Focus(XCB_FOCUS_IN, kCover)), Act::None, 0, false},
        {"an unmap sent", Sent(Unmap(kCover, kCover)), Act::None, 0, false},
        {"an unmap of the overlay sent", Sent(Unmap(kRoot, kOverlay)), Act::None, 0, false},
        {"a map of the overlay sent", Sent(Map(kRoot, kOverlay)), Act::None, 0, false},
        {"a shape of the overlay sent", Sent(OverlayShape(1, 0)), Act::None, 0, false},
    };
    ExpectAll(Lock(), cases);
}

// While the overlay is unmapped, or shaped to less than the screen, drawn is
// in the cover, and nothing is above a window raised on the root.
TEST(JudgeTest, WhileTheOverlayDoesNotShowDrawnIsInTheCover) {
    guardian::Windows unmapped = Lock(), cut = Lock();
    unmapped.overlayMapped = false;
    cut.overlayWhole = false;
    const Case cases[] = {
        {"the drawn window in the cover", Reparent(kDrawn, kDrawn, kCover), Act::None, 0, false},
        {"the drawn window put into the overlay", Reparent(kDrawn, kDrawn, kOverlay), Act::PutBack, kDrawn, false},
        {"the drawn window reparented", Reparent(kDrawn, kDrawn, kOther), Act::Replace, kDrawn, false},
        {"another window mapped on the root", Map(kRoot, kOther), Act::Raise, kOther, true},
        {"another window raised on the root", Configure(kRoot, kOther, 100, 300), Act::Raise, kOther, false},
        {"another window mapped beside drawn in the cover", Map(kCover, kOther), Act::RaiseDrawn, kOther, false},
        {"another window mapped in the unmapped overlay", Map(kOverlay, kOther), Act::None, 0, false},
        {"the overlay mapped again", Map(kRoot, kOverlay), Act::OverlayMapped, kDrawn, false},
        {"the overlay unmapped once more", Unmap(kRoot, kOverlay), Act::OverlayUnmapped, kDrawn, false},
        {"a map of the overlay sent", Sent(Map(kRoot, kOverlay)), Act::None, 0, false},
    };
    ExpectAll(unmapped, cases);
    ExpectAll(cut, cases);
}

// A move of drawn unmaps it and reparents it: what the move itself reports,
// and what came before it, mean nothing; what comes after it is judged.
TEST(JudgeTest, TheGuardiansOwnMoveOfDrawnIsNoTamper) {
    guardian::Windows w = Lock();
    w.drawnMove = 1000;
    const Case cases[] = {
        {"unmapped by the move", Numbered(Unmap(kDrawn, kDrawn), 1000), Act::None, 0, false},
        {"unmapped before the move", Numbered(Unmap(kDrawn, kDrawn), 999), Act::Reset, kDrawn, true},
        {"unmapped after the move", Numbered(Unmap(kDrawn, kDrawn), 1001), Act::Reset, kDrawn, true},
        {"into the cover before the move", Numbered(Reparent(kDrawn, kDrawn, kCover), 999), Act::None, 0, false},
        {"elsewhere before the move", Numbered(Reparent(kDrawn, kDrawn, kOther), 999), Act::None, 0, false},
        {"into the cover by another client", Numbered(Reparent(kDrawn, kDrawn, kCover), 1000), Act::PutBack, kDrawn,
         false},
        {"elsewhere after the move", Numbered(Reparent(kDrawn, kDrawn, kOther), 1001), Act::Replace, kDrawn, false},
        {"the cover unmapped then", Numbered(Unmap(kCover, kCover), 1000), Act::Reset, kCover, true},
    };
    ExpectAll(w, cases);
    w.drawnMove = 2;  // the count wrapped since
    EXPECT_EQ(int(guardian::Judge(w, Numbered(Reparent(kDrawn, kDrawn, kCover), 0xfffffff0u)).act), int(Act::None));
}

TEST(JudgeTest, WithoutTheOverlayTheCoverIsDrawnIn) {
    guardian::Windows w = Lock();
    w.overlay = 0;
    w.drawn = w.cover;
    EXPECT_EQ(int(guardian::Judge(w, Reparent(kCover, kCover, kOther)).act), int(Act::Replace));
    EXPECT_EQ(int(guardian::Judge(w, Visibility(kCover, XCB_VISIBILITY_FULLY_OBSCURED)).act), int(Act::Raise));
    EXPECT_EQ(int(guardian::Judge(w, Map(kCover, kOther)).act), int(Act::RaiseSaver));
    // Nothing else is above a window raised on the root: the cover is raised at once.
    const guardian::Judgement mapped = guardian::Judge(w, Map(kRoot, kOther));
    EXPECT_EQ(int(mapped.act), int(Act::Raise));
    EXPECT_TRUE(mapped.retake);
    EXPECT_EQ(int(guardian::Judge(w, Configure(kRoot, kOther, 100, 300)).act), int(Act::Raise));
}

TEST(JudgeTest, UnderXwaylandTheWindowManagerPlacesTheCover) {
    guardian::Windows w = Lock();
    w.xwayland = true;
    w.overlay = 0;
    w.drawn = w.cover;
    EXPECT_EQ(int(guardian::Judge(w, Map(kCover, kCover)).act), int(Act::FullScreen));
    EXPECT_EQ(int(guardian::Judge(w, Key()).act), int(Act::Input));
    EXPECT_EQ(int(guardian::Judge(w, Focus(XCB_FOCUS_IN, kCover)).act), int(Act::Focused));
    for (const xcb_generic_event_t &e :
         {Configure(kCover, kCover, 5000, 1024), Unmap(kCover, kCover), Map(kRoot, kOther),
          Reparent(kCover, kCover, kOther), Focus(XCB_FOCUS_OUT, kCover),
          Visibility(kCover, XCB_VISIBILITY_FULLY_OBSCURED)})
        EXPECT_EQ(int(guardian::Judge(w, e).act), int(Act::None)) << "the window manager's to answer";
}

TEST(JudgeTest, NoSaverWindowYetNothingToRaise) {
    guardian::Windows w = Lock();
    w.saver = 0;
    EXPECT_EQ(int(guardian::Judge(w, Map(kDrawn, kOther)).act), int(Act::None));
}

}  // namespace
