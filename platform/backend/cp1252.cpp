// Windows ANSI (code page 1252): bytes 0x00..0x7F and 0xA0..0xFF are the
// Latin-1 code points of the same number; 0x80..0x9F hold the typographic
// characters below, and its five undefined bytes stand for themselves.
#include "backend/cp1252.h"

namespace plat {

namespace {

const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Decodes one UTF-8 sequence at *p and advances past it; false for a
// malformed, overlong or surrogate sequence.
bool NextCodePoint(const unsigned char **p, uint32_t *cp) {
    const unsigned char *s = *p;
    int extra;
    uint32_t c = s[0], min;
    if (c < 0x80) {
        extra = 0;
        min = 0;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        c &= 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        c &= 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        c &= 0x07;
        min = 0x10000;
    } else
        return false;
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return false;  // also stops at the terminator
        c = (c << 6) | (s[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    *cp = c;
    *p = s + 1 + extra;
    return true;
}

}  // namespace

void AppendUtf8(uint32_t cp, std::string *out) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

uint32_t AnsiToUnicode(uint8_t c) { return c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : c; }

int UnicodeToAnsi(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

bool Utf8ToAnsi(const char *utf8, std::string *out) {
    std::string ansi;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        uint32_t cp;
        int c;
        if (!NextCodePoint(&p, &cp) || (c = UnicodeToAnsi(cp)) < 0) {
            out->clear();
            return false;
        }
        ansi.push_back(char(c));
    }
    *out = std::move(ansi);
    return true;
}

std::string AnsiToUtf8(const char *ansi, int count) {
    std::string out;
    for (int i = 0; count < 0 ? ansi[i] != 0 : i < count; ++i) AppendUtf8(AnsiToUnicode(uint8_t(ansi[i])), &out);
    return out;
}

// The case pairs: a..z, the Latin-1 letters (lower = upper + 0x20, except
// the signs 0xD7/0xF7), and the four letters of 0x80..0x9F. ß (0xDF),
// µ (0xB5) and ƒ (0x83) have no upper case in this code page.
uint8_t AnsiUpperChar(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

uint8_t AnsiLowerChar(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

int Utf8SequenceLength(uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

}  // namespace plat
