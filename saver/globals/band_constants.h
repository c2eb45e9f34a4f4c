// The band's figures: how many there are, which the settings count their
// shown flags by.
#pragma once

#define SPRITE_COUNT 6
