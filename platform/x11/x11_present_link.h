// The presenter's own connection to the X server. It carries the puts and
// fills of the surface and the events they bring (the server's word that
// a put is done, the damage of the window drawn in), and nothing else, so
// it is never waited on: its requests are written at once, with no poll
// before the write, and what the server sent is read when the presenter
// asks, without a wake of its own. XCB opens it and asks its questions at
// the start; from then on the connection is written and read here alone,
// and a request's sequence number is counted here.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

namespace plat::x11::link {

// Connects to the display that d is connected to; nullptr when it cannot.
// The XCB calls of the start are made on it until Started.
xcb_connection_t *Open(const char *displayName);
// From here on requests go through Request and events through Read.
void Started();
void Close();
// The connection's descriptor, to sleep on; -1 when closed.
int Fd();
// Whether the server has gone (a write or a read failed).
bool Lost();

// Room for one request of the given length in bytes (a multiple of four),
// its first four bytes set to opcode, data and the length; the rest is the
// caller's to fill. Its sequence number is *sequence.
uint8_t *Request(uint8_t opcode, uint8_t data, size_t bytes, uint32_t *sequence);
// Writes what was asked, without waiting unless the socket is full.
void Flush();
// The sequence number of the last request asked.
uint32_t LastRequest();

// Hands each event or error that has come to handle (32 bytes, its
// sequence number widened to the requests'); reads without waiting.
void Read(void (*handle)(const uint8_t *event, uint32_t sequence));

}  // namespace plat::x11::link
