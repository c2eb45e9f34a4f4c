// The one integer scale at which a backend shows the screen surface on a
// dense display: the program sees a screen of the display's size divided by
// it, and every pixel it draws is shown as a square of scale x scale.
#pragma once

#include <string>

namespace plat {

// The smallest screen the program is laid out for, in its own pixels.
constexpr int kMinScreenWidth = 640, kMinScreenHeight = 480;

// Xft.dpi of an X resource string (the root window's RESOURCE_MANAGER), 0
// when it has none or a senseless one.
int XftDpi(const char *resources);

// The scale for a desktop of dpi dots per inch: the nearest whole multiple
// of 96 dpi (144 and up gives 2, 240 and up 3), at least 1; 1 for 0.
int ScaleForDpi(double dpi);

// The scale for a width x height display: the value of WUBRIX_SCALE when
// it is a whole number from 1 up that leaves the screen at least
// kMinScreenWidth x kMinScreenHeight, else the one for dpi, lowered as far
// as the screen needs. A WUBRIX_SCALE that is set but not taken leaves a
// line for stderr in complaint (empty otherwise). An empty one counts as
// unset.
int ChooseScale(const char *wubrixScale, double dpi, int width, int height, std::string *complaint);

}  // namespace plat
