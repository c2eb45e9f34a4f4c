// What the guardian and the saver it starts tell each other over their
// socket pair (SOCK_SEQPACKET: one record a packet, the size fixed). The
// guardian hands over the input it holds, turned into records of its own
// making, and the window to draw in; the saver answers with a few words.
// Each side takes a packet only when it is whole, of the right size and of
// a known kind with its fields in range.
#pragma once

#include <cstdint>
#include <cstring>

namespace guardian {

// The variable that names the saver's end of the pair (a descriptor number).
constexpr const char kSocketVariable[] = "WUBRIX_GUARDIAN_FD";
// Its value when the display took the guardian's connection and never
// answered (a stopped or hung server): the saver then opens no display at
// all, which would hold it as it held the guardian.
constexpr const char kDisplaySilent[] = "silent";

// From the guardian to the saver.
enum class Given : uint8_t {
    KeyDown = 1,  // detail: the key code; state, time, x and y as X gives them
    KeyUp,
    ButtonDown,  // detail: the button
    ButtonUp,
    Motion,
    Focus,    // the cover has the keyboard's focus
    Window,   // window: draw in a new child of it, in place of the one before
    Refused,  // detail: what another program holds (HELD_* bits), after 3 s without the input
    Lost,     // the guardian's connection to the display is gone: the saver ends as on a lost display
    Last = Lost,
};
struct Record {
    uint8_t kind;
    uint8_t detail;
    uint16_t state;
    uint32_t time;
    int16_t x, y;  // on the X screen
    uint32_t seq;  // counts the input handed over; answered by an Ack
    uint32_t window;
};
static_assert(sizeof(Record) == 20);

// From the saver to the guardian.
enum class Said : uint8_t {
    Ack = 1,   // value: the last input record taken
    Pointer,   // flag: 1 to hide the pointer, 0 to show it
    Unlocked,  // the saver ends by its own choice (the password, or a key when unprotected)
    Ready,     // the saver is up and reads its input
    Drawing,   // value: the window it draws in, a child of the one given
    Last = Drawing,
};
struct Word {
    uint8_t kind;
    uint8_t flag;
    uint16_t zero;
    uint32_t value;
};
static_assert(sizeof(Word) == 8);

inline bool IsInput(uint8_t kind) { return kind >= uint8_t(Given::KeyDown) && kind <= uint8_t(Given::Motion); }

// A packet of the guardian's, checked: false for anything but one record
// of a known kind whose fields fit it.
inline bool ReadRecord(const void *bytes, long size, Record *r) {
    if (size != long(sizeof(Record))) return false;
    std::memcpy(r, bytes, sizeof *r);
    switch (Given(r->kind)) {
    case Given::KeyDown:
    case Given::KeyUp: return r->detail >= 8;
    case Given::ButtonDown:
    case Given::ButtonUp: return r->detail >= 1;
    case Given::Motion: return r->detail == 0;
    case Given::Focus: return r->detail == 0 && r->window == 0;
    case Given::Window: return r->window != 0 && r->detail == 0;
    case Given::Refused: return r->detail != 0 && r->detail <= 3;
    case Given::Lost: return r->detail == 0 && r->window == 0;
    }
    return false;
}

// A packet of the saver's, checked the same way.
inline bool ReadWord(const void *bytes, long size, Word *w) {
    if (size != long(sizeof(Word))) return false;
    std::memcpy(w, bytes, sizeof *w);
    if (w->zero) return false;
    switch (Said(w->kind)) {
    case Said::Ack: return w->flag == 0;
    case Said::Pointer: return w->flag <= 1 && w->value == 0;
    case Said::Unlocked:
    case Said::Ready: return w->flag == 0 && w->value == 0;
    case Said::Drawing: return w->flag == 0 && w->value != 0;
    }
    return false;
}

}  // namespace guardian
