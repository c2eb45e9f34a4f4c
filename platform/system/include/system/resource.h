// The module's resources: a .res image as GNU windres writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::res {

enum : uint16_t { RT_CURSOR = 1, RT_BITMAP = 2, RT_ICON = 3, RT_DIALOG = 5, RT_STRING = 6, RT_GROUP_ICON = 14 };

// Parses and keeps a .res image (the bytes must outlive the module). False,
// with a one-line reason, for a damaged image; nothing is kept then. The
// string blocks, dialog templates and icon groups are checked here, so that
// the look-ups below never meet a damaged one; bitmaps and icon images are
// left to their decoders.
bool Load(const uint8_t *data, size_t size, std::string *error);
void Unload();

struct Blob {
    const uint8_t *data = nullptr;
    size_t size = 0;
};

// Finds a resource by type ordinal and by name: MAKEINTRESOURCE(n) or a
// string, matched without regard to case.
bool Find(uint16_t type, LPCSTR name, Blob *out);
// The image of an icon group: its first RT_ICON (header, palette, XOR, AND).
bool FindIconImage(LPCSTR groupName, Blob *out);
// A string table entry as ANSI text; false when absent.
bool FindString(uint16_t id, std::string *out);

struct DialogItem {
    uint32_t style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    std::string className;  // "BUTTON", "EDIT", "STATIC", ... (ordinals 0x80.. mapped to names)
    std::string text;       // ANSI
    bool textIsOrdinal = false;
    uint16_t textOrdinal = 0;
};

struct DialogTemplate {
    uint32_t style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, className, caption;  // ANSI; empty when absent
    uint16_t pointSize = 0;                // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};

// Parses an RT_DIALOG resource; false with a reason when it is damaged.
bool ParseDialog(const Blob &blob, DialogTemplate *out, std::string *error);

}  // namespace plat::res
