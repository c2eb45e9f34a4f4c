// Stores a screen-saver password as the change-password dialog would: the
// text (UTF-8 on standard input, ANSI in the saver) encoded, as the value
// of "Password" in section "ScreenSaver" of the user's "control.ini". Used by
// the end-to-end tests to set up a protected saver. The text is read from
// standard input, never from the command line, which other users can read
// in the process list; one line end after it is not part of it.
//
//   printf %s TEXT | encode-password
#include <unistd.h>

#include <cstdio>
#include <string>

#include "backend/cp1252.h"
#include "password/password.h"

// Standard input, up to a limit well past any password; false when it is
// longer or cannot be read.
static bool ReadInput(std::string *input) {
    char chunk[256];
    for (;;) {
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) return false;
        input->append(chunk, size_t(n));
        if (input->size() > 200) return false;
    }
    if (!input->empty() && input->back() == '\n') input->pop_back();
    if (!input->empty() && input->back() == '\r') input->pop_back();
    return true;
}

int main(int argc, char **) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: printf %%s TEXT | encode-password\n");
        return 2;
    }
    std::string input, text;
    bool got = ReadInput(&input);
    bool ok = got && plat::Utf8ToAnsi(input.c_str(), &text) && text.size() <= 20;
    WipePassword(&input[0], (int)input.size());
    if (!ok) {
        std::fprintf(stderr, "encode-password: the text must be at most 20 ANSI characters\n");
        return 2;
    }
    char encoded[21] = {};
    text.copy(encoded, 20);
    WipePassword(&text[0], (int)text.size());
    EncodePassword(encoded);
    BOOL written = WritePrivateProfileString("ScreenSaver", "Password", encoded, "control.ini");
    WipePassword(encoded, sizeof encoded);
    if (!written) {
        char reason[256] = "";
        GetLastProfileError(reason, sizeof reason);
        std::fprintf(stderr, "encode-password: %s\n", reason);
        return 1;
    }
    return 0;
}
