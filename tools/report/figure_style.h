#pragma once
// Page layout and line widths of the figure. Every kind of mark has a line
// width of its own, so the marks can be told apart and counted in the SVG
// (cairo writes the width into each path's style).
namespace zak::report::style {

constexpr double page_width = 900, page_height = 500;  // points
constexpr double net_radius = 125;
constexpr double net_centre_y = 245;
constexpr double net_centre_x[3] = {160, 450, 740};    // sigma1, sigma3, data

constexpr double net_outline = 1.25;
constexpr double s1_symbol = 0.6;
constexpr double s3_symbol = 0.5;
constexpr double plane = 0.9;
constexpr double slip_arrow = 0.35;
constexpr double slip_point = 0.45;   // a vertical slip line: no map-view direction
constexpr double group_mark = 1.1;
constexpr double legend_symbol = 0.55;
constexpr double legend_line = 1.2;
constexpr double tick = 0.8;
constexpr double colour_bar_frame = 0.7;

constexpr double symbol_min = 1.5, symbol_max = 10;    // radii, points
constexpr int group_marks = 3;                         // groups whose mean axes are marked

}  // namespace zak::report::style
