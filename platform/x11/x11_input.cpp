// The ring of events read and not yet handled, and the key events among them.
#include "x11_input.h"

namespace plat::x11 {

namespace {

constexpr int kQueueBound = kInputBound;
xcb_generic_event_t Waiting[kQueueBound];
int WaitingFirst = 0;
// Carries a dropped release over to the next key event that gets translated, which clears it.
bool RepeatPending = false;

// The core protocol numbers key, button and motion events 2 to 6 without a gap; the mask strips
// the flag for events sent by another client.
bool IsInput(const xcb_generic_event_t &e) {
    uint8_t type = e.response_type & 0x7F;
    return type >= XCB_KEY_PRESS && type <= XCB_MOTION_NOTIFY;
}

// The release must already be off the ring, so that Oldest() is its successor. Keycode 38 released
// and pressed at time 5000 is a repeat; a press at 5001, or an empty ring, makes the release real.
bool IsRepeatRelease(const xcb_key_release_event_t &release) {
    if (!WaitingCount) return false;
    const auto &next = reinterpret_cast<const xcb_key_press_event_t &>(Oldest());
    return (next.response_type & 0x7F) == XCB_KEY_PRESS && next.detail == release.detail && next.time == release.time;
}

}  // namespace

int WaitingCount = 0;
KeySymbols (*LookUpKey)(const xcb_key_press_event_t &k) = SymbolsOf;

const xcb_generic_event_t &Oldest() { return Waiting[WaitingFirst]; }

// Needs a non-empty ring. The slot may be overwritten by a later KeepEvent, so copy the event
// before dropping it.
void DropOldest() {
    WaitingFirst = (WaitingFirst + 1) % kQueueBound;
    --WaitingCount;
}

void KeepEvent(const xcb_generic_event_t &e) {
    if (WaitingCount == kQueueBound) {
        // In a full ring, new input gives way to an oldest event that is not input; otherwise the
        // oldest goes.
        if (!IsInput(Oldest()) && IsInput(e)) return;
        DropOldest();
    }
    // Wraps past the end: with the first at kQueueBound - 1 and one event waiting, the next goes
    // to slot 0.
    Waiting[(WaitingFirst + WaitingCount++) % kQueueBound] = e;
}

void ForgetEvents() {
    WaitingFirst = WaitingCount = 0;
    RepeatPending = false;
}

bool TranslateKeyEvent(const xcb_key_press_event_t &k, InputEvent *ev) {
    const bool press = (k.response_type & 0x7F) == XCB_KEY_PRESS;
    if (!press && IsRepeatRelease(k)) {
        RepeatPending = true;
        return false;
    }
    KeySymbols symbols = LookUpKey(k);
    symbols.repeat = press && RepeatPending;
    TranslateKeySymbols(symbols, ev);
    RepeatPending = false;
    return ev->vk || ev->text[0];
}

}  // namespace plat::x11
