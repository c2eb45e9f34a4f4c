// The system's icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK,
// IDI_APPLICATION) as 32 x 32 text pixel maps: a palette hex digit a pixel,
// '.' for transparent.
#pragma once

#include <cstdint>

namespace plat {

struct SystemIconArt {
    uint16_t id;
    const char *rows[32];
};

// The art of a system icon, or null for an unknown id.
const SystemIconArt *FindSystemIconArt(uint16_t id);

}  // namespace plat
