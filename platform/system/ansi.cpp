// The text functions of KERNEL and USER over Windows ANSI texts: length,
// copy, comparison, case conversion, wsprintf and MulDiv.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#include "backend/cp1252.h"
#include "windows.h"

int lstrlen(LPCSTR s) {
    int n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    int i = 0;
    do dst[i] = src[i];
    while (src[i++]);
    return dst;
}

namespace {

template <typename Fold>
int CompareTexts(LPCSTR a, LPCSTR b, Fold fold) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(a);
    const uint8_t *q = reinterpret_cast<const uint8_t *>(b);
    for (;; ++p, ++q) {
        uint8_t x = fold(*p), y = fold(*q);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

}  // namespace

int lstrcmp(LPCSTR a, LPCSTR b) {
    return CompareTexts(a, b, [](uint8_t c) { return c; });
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return CompareTexts(a, b, plat::AnsiUpperChar); }

LPSTR AnsiUpper(LPSTR s) {
    for (char *p = s; *p; ++p) *p = char(plat::AnsiUpperChar(uint8_t(*p)));
    return s;
}

LPSTR AnsiLower(LPSTR s) {
    for (char *p = s; *p; ++p) *p = char(plat::AnsiLowerChar(uint8_t(*p)));
    return s;
}

namespace {

// Windows writes at most this many bytes, the terminator included.
constexpr int kWsprintfLimit = 1024;

struct Output {
    char *buf;
    int len = 0;
    void put(char c) {
        if (len < kWsprintfLimit - 1) buf[len++] = c;
    }
};

// One conversion: its digits or text in [text, text + n), padded to width
// with blanks (or zeros after the sign when zeroPad), on the right when left.
void PutField(Output *out, const char *text, int n, int width, bool left, bool zeroPad) {
    int pad = width > n ? width - n : 0;
    if (left) {
        for (int i = 0; i < n; ++i) out->put(text[i]);
        while (pad--) out->put(' ');
        return;
    }
    if (zeroPad && n > 0 && text[0] == '-') {
        out->put('-');
        ++text, --n;
    }
    while (pad--) out->put(zeroPad ? '0' : ' ');
    for (int i = 0; i < n; ++i) out->put(text[i]);
}

// The digits of v in base 10 or 16, with a leading '-' when negative.
int FormatNumber(char *digits, uint32_t v, bool negative, int base, bool upper) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char rev[16];
    int n = 0;
    do rev[n++] = set[v % base];
    while (v /= base);
    int len = 0;
    if (negative) digits[len++] = '-';
    while (n) digits[len++] = rev[--n];
    return len;
}

}  // namespace

// The 16-bit forms (%d %i %u %x %X without 'l') take an int argument and use
// its low 16 bits, as a 16-bit program's int arguments would be; the 'l'
// forms take all 32 bits.
int wsprintf(LPSTR buf, LPCSTR format, ...) {
    va_list ap;
    va_start(ap, format);
    Output out{buf};
    for (const char *f = format; *f; ++f) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        const char *start = f++;
        bool left = false, zeroPad = false;
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zeroPad = true;
            else
                break;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        bool isLong = false;
        if (*f == 'l') isLong = true, ++f;
        char digits[16];
        switch (*f) {
        case 'd':
        case 'i': {
            int32_t v = isLong ? int32_t(va_arg(ap, long)) : int16_t(va_arg(ap, int));
            uint32_t mag = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
            PutField(&out, digits, FormatNumber(digits, mag, v < 0, 10, false), width, left, zeroPad);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint32_t v = isLong ? uint32_t(va_arg(ap, unsigned long)) : uint16_t(va_arg(ap, int));
            int base = *f == 'u' ? 10 : 16;
            PutField(&out, digits, FormatNumber(digits, v, false, base, *f == 'X'), width, left, zeroPad);
            break;
        }
        case 's': {
            const char *s = va_arg(ap, const char *);
            if (!s) s = "";
            PutField(&out, s, lstrlen(s), width, left, false);
            break;
        }
        case 'c': {
            char c = char(va_arg(ap, int));
            PutField(&out, &c, 1, width, left, false);
            break;
        }
        case '\0':  // a lone '%' at the end: written as it stands
            for (const char *p = start; p < f; ++p) out.put(*p);
            --f;
            break;
        default:  // "%%" and unknown conversions: the character itself
            out.put(*f);
            break;
        }
    }
    va_end(ap);
    buf[out.len] = 0;
    return out.len;
}

// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0
// or the result does not fit an int.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t num = int64_t(a) * b;
    int64_t den = c;
    bool negative = (num < 0) != (den < 0);
    int64_t q = (std::llabs(num) + std::llabs(den) / 2) / std::llabs(den);
    if (negative) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int(q);
}
