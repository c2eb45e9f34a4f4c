#include "x11_present_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcbext.h>  // xcb_take_socket: the writes are ours

namespace plat::x11::link {

namespace {

xcb_connection_t *Connection = nullptr;
int Socket = -1;
bool Gone = false;
bool Ours = false;    // the socket's write side is ours, not XCB's
uint32_t Sent = 0;    // the sequence number of the last request asked
uint32_t Untold = 0;  // requests written that XCB has not counted yet
std::vector<uint8_t> Out;
constexpr size_t kHeld = 64 * 1024;
constexpr size_t kEvent = 32;
uint8_t In[64 * kEvent];
size_t InHave = 0;

// XCB wants to write a request of its own (it may, to make more ids):
// what is asked goes first, and the count is taken again after it.
void GiveBack(void *) {
    Flush();
    Ours = false;
}

void Take() {
    if (Ours || !Connection) return;
    uint64_t sent = 0;
    if (!xcb_take_socket(Connection, GiveBack, nullptr, 0, &sent)) {
        Gone = true;
        return;
    }
    Sent = uint32_t(sent);
    Ours = true;
}

// A 16-bit sequence number from the server, as the request it names.
uint32_t Widen(uint16_t low) { return Sent - uint16_t(uint16_t(Sent) - low); }

}  // namespace

xcb_connection_t *Open(const char *displayName) {
    Close();
    xcb_connection_t *c = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    Connection = c;
    Socket = xcb_get_file_descriptor(c);
    return c;
}

void Started() {
    xcb_flush(Connection);
    Take();
}

void Close() {
    if (Connection) xcb_disconnect(Connection);
    Connection = nullptr;
    Socket = -1;
    Gone = Ours = false;
    Sent = Untold = 0;
    Out.clear();
    InHave = 0;
}

int Fd() { return Socket; }

bool Lost() { return Gone || !Connection; }

uint8_t *Request(uint8_t opcode, uint8_t data, size_t bytes, uint32_t *sequence) {
    // Images through the connection are written as they come rather than
    // held: a present of many stays within a few of them.
    if (!Out.empty() && Out.size() + bytes > kHeld) Flush();
    Take();
    const size_t at = Out.size();
    Out.resize(at + bytes);
    uint8_t *r = Out.data() + at;
    r[0] = opcode;
    r[1] = data;
    const uint16_t words = uint16_t(bytes / 4);
    std::memcpy(r + 2, &words, sizeof words);
    *sequence = ++Sent;
    ++Untold;
    return r;
}

void Flush() {
    size_t done = 0;
    while (!Gone && done < Out.size()) {
        const ssize_t n = send(Socket, Out.data() + done, Out.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The server has not read the last ones yet: a rare wait.
            pollfd p{Socket, POLLOUT, 0};
            poll(&p, 1, -1);
        } else if (!(n < 0 && errno == EINTR)) {
            Gone = true;
        }
    }
    Out.clear();
    if (Out.capacity() > kHeld) Out.shrink_to_fit();
    // XCB counts them without writing anything, so that its own requests,
    // should it take the socket back, have their right numbers.
    if (Untold && Connection && !Gone) xcb_writev(Connection, nullptr, 0, Untold);
    Untold = 0;
}

uint32_t LastRequest() { return Sent; }

void Read(void (*handle)(const uint8_t *event, uint32_t sequence)) {
    if (Lost()) return;
    // What XCB read while it had the socket back.
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(Connection)) {
        handle(reinterpret_cast<const uint8_t *>(e), Widen(e->sequence));
        std::free(e);
    }
    for (;;) {
        const ssize_t n = recv(Socket, In + InHave, sizeof In - InHave, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) Gone = true;
        if (n <= 0) return;
        InHave += size_t(n);
        size_t at = 0;
        for (; InHave - at >= kEvent; at += kEvent) {
            uint16_t low;
            std::memcpy(&low, In + at + 2, sizeof low);
            handle(In + at, Widen(low));
        }
        std::memmove(In, In + at, InHave - at);
        InHave -= at;
        if (size_t(n) < sizeof In) return;
    }
}

}  // namespace plat::x11::link
