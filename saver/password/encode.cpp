// The encoded form of the screen-saver password: the typed text upper-cased
// and then scrambled in place. Every typed password is brought into this
// form before it is compared with the stored value or written, so the stored
// value is never the text as typed.
#include "password/password.h"

// Mixed into the first position of each pass. Any fixed 8-bit value does the
// job, since encoding and checking both use this same constant and only ever
// compare encoded forms with each other. What it does fix is which stored
// values match: a "Password" value written by an encoder with another
// constant matches no typed password here.
const BYTE PasswordStartMask = 0xA5;

// The bytes a mix may never write: the zero byte, the control characters and
// the blank (0 to 32), the characters that structure a profile file ('=',
// '[' and ']'), and 127 to 159 except the two quotation marks 145 and 146.
static BOOL IsRefusedPasswordByte(BYTE t) {
    if (t <= 32) return TRUE;
    if (t == '=' || t == '[' || t == ']') return TRUE;
    if (t >= 127 && t <= 159) return t != 145 && t != 146;
    return FALSE;
}

BOOL MixPasswordChar(BYTE FAR *c, WORD k) {
    BYTE t = (BYTE)(*c ^ (k & 0xFF));
    if (IsRefusedPasswordByte(t)) return FALSE;
    *c = t;
    return TRUE;
}

// Two passes over the text, upward and then downward; a one-character text
// gets one pass and an empty text none. The first position of a pass mixes
// in the length and the start mask; every other position the length, its
// own position and the neighbour that the pass has just rewritten.
void ScramblePassword(LPSTR text) {
    short n = (short)lstrlen(text);
    short passes = n >= 2 ? 2 : n;
    for (short pass = 0; pass < passes; pass++) {
        for (short step = 0; step < n; step++) {
            short j = pass == 0 ? step : (short)(n - 1 - step);
            BYTE c = (BYTE)text[j];
            if (step == 0) {
                MixPasswordChar(&c, (WORD)n);
                MixPasswordChar(&c, PasswordStartMask);
            } else {
                BYTE b = (BYTE)(pass == 0 ? text[j - 1] : text[j + 1]);
                MixPasswordChar(&c, (WORD)n);
                MixPasswordChar(&c, (WORD)j);
                MixPasswordChar(&c, b);
            }
            text[j] = (char)c;
        }
    }
}

void EncodePassword(LPSTR text) {
    AnsiUpper(text);
    ScramblePassword(text);
}
