// The start's pages given back (GiveBackStartPages of platform.h), for the
// guardian too, which sees no platform.
#pragma once

namespace plat {

void GiveBackStartPages();

}  // namespace plat
