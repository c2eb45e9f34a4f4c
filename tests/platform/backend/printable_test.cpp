// Untrusted bytes quoted in a message: nothing in them ends the line or
// reaches the terminal as a control, and what is printable stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "backend/printable.h"

namespace {

TEST(Printable, EscapesControlsAndBackslashesAlone) {
    struct Case {
        std::string bytes, printed;
    };
    const Case cases[] = {
        {"", ""},
        {"BASS", "BASS"},
        {"/home/a b/.config/wubrix/control.ini", "/home/a b/.config/wubrix/control.ini"},
        {"\n?", "\\n?"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2J", "\\x1b[2J"},  // a terminal's command
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f\x01\x1f", "\\x7f\\x01\\x1f"},
        {"C:\\n", "C:\\\\n"},                        // a backslash cannot pass for an escape
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // UTF-8 is kept
        {"\xff", "\xff"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.printed, plat::Printable(c.bytes)) << c.printed;
    EXPECT_EQ("", plat::Printable(static_cast<const char *>(nullptr)));
    EXPECT_EQ("x\\ny", plat::Printable("x\ny"));
}

}  // namespace
