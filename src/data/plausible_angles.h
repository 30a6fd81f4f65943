#pragma once
// Angles that the data readers take as they stand (no range is tested, and
// nothing projects a slip line into its plane) but that are almost surely
// mistakes: the text of a warning about them, or an empty text.
#include <string>

namespace zak {

// Dips and plunges lie in 0..90 degrees, azimuths and rakes in -360..360.
inline constexpr double steepest_angle = 90, widest_azimuth = 360;
// A measured slip line lies in its measured plane to within a few degrees.
inline constexpr double slip_line_off_plane_limit = 15;

std::string implausible_fdt_angles(float dip_direction, float dip, float slip_trend, float slip_plunge);
std::string implausible_fmd_angles(float strike, float dip, float rake);

}  // namespace zak
