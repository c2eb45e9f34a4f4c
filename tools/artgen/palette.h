// The platform's standard 16 colours, in palette order: the index of a colour
// is the hex digit that stands for it in the pixel maps.
#pragma once

#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

inline constexpr Rgb kPalette[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
