// Windows ANSI (code page 1252): the platform's 8-bit character set.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The Unicode code point of an ANSI byte (the undefined bytes of 0x80..0x9F
// map to themselves, as Windows does).
uint32_t AnsiToUnicode(uint8_t c);
// The ANSI byte of a code point, or -1 when the code page lacks it.
int UnicodeToAnsi(uint32_t cp);
// Converts UTF-8 text to ANSI; false when a character has no ANSI byte
// (out then holds nothing).
bool Utf8ToAnsi(const char *utf8, std::string *out);
std::string AnsiToUtf8(const char *ansi, int count = -1);
// Appends a code point of the Basic Multilingual Plane as UTF-8.
void AppendUtf8(uint32_t cp, std::string *out);
// The bytes of the UTF-8 sequence that a lead byte starts: 1 for ASCII and
// for a byte that starts none.
int Utf8SequenceLength(uint8_t lead);
// Upper and lower case of one ANSI byte, with the letters above 127.
uint8_t AnsiUpperChar(uint8_t c);
uint8_t AnsiLowerChar(uint8_t c);

}  // namespace plat
