// EncodePassword on any text (the input up to its first zero byte): the
// length is kept and no zero byte is written; every byte that differs from
// the upper-cased text is an accepted value; texts that differ only in the
// letter case of a to z, or that lower-case to the same text, give the same
// form; and encoding is deterministic.
#include <string>

#include "fuzz_support.h"
#include "password/password.h"
#include "windows.h"

namespace {

// The values a mix may write: 33 to 126 but '=', '[' and ']'; 145, 146;
// 160 to 255.
bool Accepted(uint8_t c) {
    if (c >= 33 && c <= 126) return c != '=' && c != '[' && c != ']';
    return c == 145 || c == 146 || c >= 160;
}

std::string Encoded(std::string text) {
    EncodePassword(&text[0]);
    return text.c_str();  // up to the terminator, wherever the encoding left it
}

std::string SwapAsciiCase(std::string text) {
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string typed(reinterpret_cast<const char *>(data), size);
    const std::string text = typed.c_str();
    const std::string encoded = Encoded(text);

    FUZZ_CHECK(encoded.size() == text.size(), "length %zu became %zu", text.size(), encoded.size());
    std::string upper = text;
    AnsiUpper(&upper[0]);
    for (size_t i = 0; i < encoded.size(); ++i)
        FUZZ_CHECK(Accepted(uint8_t(encoded[i])) || encoded[i] == upper[i],
                   "position %zu holds %u, neither accepted nor the typed character", i, unsigned(uint8_t(encoded[i])));

    FUZZ_CHECK(Encoded(text) == encoded, "two encodings differ");
    FUZZ_CHECK(Encoded(SwapAsciiCase(text)) == encoded, "a to z in the other case encode otherwise");
    std::string lower = text;
    AnsiLower(&lower[0]);
    FUZZ_CHECK(Encoded(lower) == encoded, "the lower-cased text encodes otherwise");
    return 0;
}
