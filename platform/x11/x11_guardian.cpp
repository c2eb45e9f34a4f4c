#include "x11_guardian.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "x11_input.h"
#include "x11_private.h"
#include "x11_window.h"

namespace plat::x11 {

namespace {

int Fd = -1;
unsigned Refusal = 0;

// An input record as the server's event would be, with no send-event bit:
// the rest of the backend reads it as it read the server's own.
xcb_generic_event_t AsEvent(const guardian::Record &r) {
    xcb_generic_event_t e{};
    auto &k = reinterpret_cast<xcb_key_press_event_t &>(e);  // keys, buttons and motion share the layout
    using guardian::Given;
    switch (Given(r.kind)) {
    case Given::KeyDown: k.response_type = XCB_KEY_PRESS; break;
    case Given::KeyUp: k.response_type = XCB_KEY_RELEASE; break;
    case Given::ButtonDown: k.response_type = XCB_BUTTON_PRESS; break;
    case Given::ButtonUp: k.response_type = XCB_BUTTON_RELEASE; break;
    default: k.response_type = XCB_MOTION_NOTIFY; break;
    }
    k.detail = r.detail;
    k.state = r.state;
    k.time = r.time;
    k.root = Root;
    k.event = Drawn;
    k.root_x = k.event_x = r.x;
    k.root_y = k.event_y = r.y;
    k.same_screen = 1;
    return e;
}

// True when a record was taken; *gone when the guardian has gone.
bool ReadOne(bool *gone, uint32_t *seq) {
    uint8_t packet[64];
    const ssize_t n = recv(Fd, packet, sizeof packet, MSG_DONTWAIT | MSG_TRUNC);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) *gone = true;
    if (n <= 0) return false;
    guardian::Record r;
    if (!guardian::ReadRecord(packet, long(n), &r)) return true;  // not a record: nothing
    using guardian::Given;
    if (guardian::IsInput(r.kind)) {
        KeepEvent(AsEvent(r));
        *seq = r.seq;
    } else if (Given(r.kind) == Given::Focus) {
        xcb_generic_event_t e{};
        e.response_type = XCB_FOCUS_IN;
        KeepEvent(e);
    } else if (Given(r.kind) == Given::Window) {
        DrawIn(r.window);
    } else if (Given(r.kind) == Given::Refused) {
        Refusal = r.detail;
    } else if (Given(r.kind) == Given::Lost) {
        ConnectionLost();
    }
    return true;
}

}  // namespace

bool GuardianOpen() {
    const char *name = std::getenv(guardian::kSocketVariable);
    char *end = nullptr;
    const long fd = name && *name ? std::strtol(name, &end, 10) : -1;
    if (fd < 0 || fd > 65535 || *end) return false;
    Fd = int(fd);
    // The window to draw in came first.
    pollfd p{Fd, POLLIN, 0};
    while (!Drawn && poll(&p, 1, 2000) > 0) ReadGuardian();
    return Drawn != 0;
}

int GuardianFd() { return Fd; }

void ReadGuardian() {
    bool gone = false;
    uint32_t seq = 0;
    while (ReadOne(&gone, &seq)) {
    }
    if (gone) _exit(1);  // the guardian ended: the screen is its, and so is the code
    if (seq) TellGuardian(guardian::Said::Ack, 0, seq);
}

void TellGuardian(guardian::Said kind, uint8_t flag, uint32_t value) {
    if (Fd < 0) return;
    const guardian::Word w{uint8_t(kind), flag, 0, value};
    send(Fd, &w, sizeof w, MSG_NOSIGNAL);
}

unsigned TakeRefusal() {
    const unsigned held = Refusal;
    Refusal = 0;
    return held;
}

void GuardianClose() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
}

}  // namespace plat::x11
