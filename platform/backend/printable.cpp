// Untrusted bytes escaped for a message.
#include "backend/printable.h"

namespace plat {

std::string Printable(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where plain char is signed, bytes from 0x80 up would be negative, fail the test below
        // and be escaped, breaking UTF-8.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F && c != '\\') {
            out += ch;
            continue;
        }
        out += '\\';
        switch (c) {
        case '\\': out += '\\'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '\t': out += 't'; break;
        default:
            out += 'x';
            // High digit first, always two digits: 0x1B becomes \x1b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The explicit string_view selects the other overload; passing bytes itself would call this one
// again without end.
std::string Printable(const char *bytes) { return bytes ? Printable(std::string_view(bytes)) : std::string(); }

}  // namespace plat
