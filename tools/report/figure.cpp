/*
 * Draws the report's figure with cairo: one net each for the σ1 and σ3 axes of the states, one for
 * the fault planes and their slip, and the legends below. write_figure chooses the format by file
 * extension, lets render stream the page into a temporary file and renames that to the target once
 * all has gone well. render makes the surface and calls draw_figure, which works in the same page
 * units for every format. The helpers share one cairo context, so a colour, font or line width
 * stays in force until it is set again.
 */
#include "figure.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "figure_style.h"
#include "report_error.h"
#include "stereonet.h"

namespace zak::report {

namespace {

constexpr double pi = 3.14159265358979323846;
namespace st = style;

// Place of one net on the page: its centre and radius in page units.
struct Net {
  double cx, cy, r;
  // Net coordinates (y North) to page coordinates (y down).
  double px(const NetPoint& p) const { return cx + r * p.x; }
  // Subtracted because y grows downwards on the page: North, at y = 1, lands on the top of the
  // circle.
  double py(const NetPoint& p) const { return cy - r * p.y; }
};

// Net 0 shows σ1, net 1 σ3 and net 2 the data.
Net net(int i) { return {st::net_centre_x[i], st::net_centre_y, st::net_radius}; }

void rgb(cairo_t* cr, const std::array<double, 3>& c, double a = 1) { cairo_set_source_rgba(cr, c[0], c[1], c[2], a); }

void font(cairo_t* cr, double size, bool bold = false) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Text anchored at x by `align` (0 left, 0.5 centre, 1 right), baseline y.
void text(cairo_t* cr, double x, double y, const std::string& s, double align = 0) {
  // Measured with the font now in force, so font() has to be called before text(). The advance
  // decides the shift: with align 1 the text ends at x.
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - align * e.x_advance, y);
  cairo_show_text(cr, s.c_str());
  // Showing text leaves a current point behind it, from which a following arc would draw a joining
  // line.
  cairo_new_path(cr);
}

void net_frame(cairo_t* cr, const Net& n, const std::string& title) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, st::net_outline);
  cairo_new_path(cr);
  cairo_arc(cr, n.cx, n.cy, n.r, 0, 2 * pi);
  cairo_stroke(cr);
  // Ticks at the four cardinal points and a centre cross.
  cairo_set_line_width(cr, st::tick);
  for (int q = 0; q < 4; ++q) {
    // q counts clockwise from North: 0 gives (0, -1), the top of the page, and 1 gives (1, 0),
    // East.
    const double a = q * pi / 2, dx = std::sin(a), dy = -std::cos(a);
    cairo_move_to(cr, n.cx + dx * n.r, n.cy + dy * n.r);
    cairo_line_to(cr, n.cx + dx * (n.r - 7), n.cy + dy * (n.r - 7));
  }
  cairo_move_to(cr, n.cx - 4, n.cy);
  cairo_line_to(cr, n.cx + 4, n.cy);
  cairo_move_to(cr, n.cx, n.cy - 4);
  cairo_line_to(cr, n.cx, n.cy + 4);
  // One stroke draws the four ticks and the cross, which have been gathered in a single path.
  cairo_stroke(cr);
  font(cr, 12, true);
  text(cr, n.cx, n.cy - n.r - 6, "N", 0.5);
  font(cr, 13, true);
  text(cr, n.cx, n.cy - n.r - 26, title, 0.5);
}

void circle_symbol(cairo_t* cr, double x, double y, double radius, const std::array<double, 3>& fill, double width) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * pi);
  rgb(cr, fill, 0.92);
  // Keeps the path, so that the stroke below outlines the same circle.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Relies on the states being sorted with the most hits first, as do the drawing order in axis_net
// and the smallest size in hits_legend.
std::int64_t max_hits(const std::vector<RankedState>& states) { return states.empty() ? 0 : states.front().hits; }

// Draws the σ1 net when which is 0 and the σ3 net otherwise. Symbol size shows the hits relative
// to the best state, colour the stress ratio, so both nets show a state with the same size and
// colour.
void axis_net(cairo_t* cr, int which, const FigureInput& in) {
  const Net n = net(which);
  net_frame(cr, n, which == 0 ? "σ1 axes of the grid points with hits" : "σ3 axes of the grid points with hits");
  const auto& states = *in.states;
  // Leaves a note in the empty net and skips the group marks as well.
  if (states.empty()) {
    font(cr, 12);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    text(cr, n.cx, n.cy + 30, "no hits", 0.5);
    return;
  }
  const std::int64_t top = max_hits(states);
  // Fewest hits first, so the peaks stay on top where many grid points crowd.
  for (auto it = states.rbegin(); it != states.rend(); ++it) {
    const RankedState& s = *it;
    const NetPoint p = which == 0 ? project_line(s.axes.s1_trend, s.axes.s1_plunge)
                                  : project_line(s.axes.s3_trend, s.axes.s3_plunge);
    circle_symbol(cr, n.px(p), n.py(p), symbol_radius(s.hits, top, st::symbol_min, st::symbol_max),
                  ratio_colour(s.axes.phi), which == 0 ? st::s1_symbol : st::s3_symbol);
  }
  // Mean axes of the leading groups: a cross and the group number.
  const auto& groups = *in.groups;
  // Marks the first groups in the order given, at most group_marks of them, so the caller's order
  // decides which ones appear.
  for (std::size_t g = 0; g < groups.size() && g < static_cast<std::size_t>(st::group_marks); ++g) {
    const AxesView& m = groups[g].mean;
    const NetPoint p = which == 0 ? project_line(m.s1_trend, m.s1_plunge) : project_line(m.s3_trend, m.s3_plunge);
    const double x = n.px(p), y = n.py(p), a = 6;
    cairo_set_source_rgb(cr, 0.8, 0.05, 0.05);
    cairo_set_line_width(cr, st::group_mark);
    cairo_new_path(cr);
    cairo_move_to(cr, x - a, y - a);
    cairo_line_to(cr, x + a, y + a);
    cairo_move_to(cr, x - a, y + a);
    cairo_line_to(cr, x + a, y - a);
    cairo_stroke(cr);
    font(cr, 11, true);
    // Written up and to the right of the cross, in the red still set from it.
    text(cr, x + a + 2, y - a, std::to_string(groups[g].number));
  }
}

struct SenseStyle {
  char letter;
  const char* name;
  std::array<double, 3> colour;
};
// The order is also that of the legend, and the first entry serves as the fallback in sense_style.
const SenseStyle senses[4] = {{'N', "normal", {0.12, 0.35, 0.80}},
                              {'R', "reverse", {0.85, 0.15, 0.10}},
                              {'D', "dextral", {0.10, 0.55, 0.20}},
                              {'S', "sinistral", {0.90, 0.50, 0.00}}};
// Takes letters of either case. A letter not in the table is drawn in the style of normal faults.
const SenseStyle& sense_style(char c) {
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& s : senses)
    if (s.letter == u) return s;
  return senses[0];
}

// One closed outline, shaft and head, centred on (x, y) and pointing along (dx, dy) on the page.
void arrow_path(cairo_t* cr, double x, double y, double dx, double dy, double length) {
  const double head = 6.5, half_head = 3.4, half_shaft = 0.7;
  // The direction turned by a right angle, used to step sideways from the shaft. It has unit
  // length only if (dx, dy) has, and all the widths depend on that.
  const double nx = -dy, ny = dx;
  const double tx = x - dx * length / 2, ty = y - dy * length / 2;
  const double hx = x + dx * length / 2, hy = y + dy * length / 2;
  // The base of the head, on the axis behind the tip. With length 18 along x and centre 0 the tail
  // is at -9, the base at 2.5 and the tip at 9.
  const double kx = hx - dx * head, ky = hy - dy * head;
  cairo_new_path(cr);
  cairo_move_to(cr, tx + nx * half_shaft, ty + ny * half_shaft);
  cairo_line_to(cr, kx + nx * half_shaft, ky + ny * half_shaft);
  cairo_line_to(cr, kx + nx * half_head, ky + ny * half_head);
  cairo_line_to(cr, hx, hy);
  cairo_line_to(cr, kx - nx * half_head, ky - ny * half_head);
  cairo_line_to(cr, kx - nx * half_shaft, ky - ny * half_shaft);
  cairo_line_to(cr, tx - nx * half_shaft, ty - ny * half_shaft);
  cairo_close_path(cr);
}

// Draws an arrow where the slip has a direction on the net, and a dot where it has none.
void slip_mark(cairo_t* cr, const Net& n, const EchoDatum& d, const std::array<double, 3>& c) {
  const SlipArrow a = slip_arrow(d);
  const double x = n.px(a.at), y = n.py(a.at);
  if (a.has_direction) {
    // The direction is in net coordinates, so its y changes sign for the page, as in Net::py.
    arrow_path(cr, x, y, a.dir.x, -a.dir.y, 18);
    rgb(cr, c);
    // Filled and then stroked in the same colour, so the line width adds to the thickness of the
    // thin shaft.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, st::slip_arrow);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 3, 0, 2 * pi);
    rgb(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, st::slip_point);
    cairo_stroke(cr);
  }
}

void data_net(cairo_t* cr, const FigureInput& in) {
  const Net n = net(2);
  net_frame(cr, n, "Data: fault planes and slip");
  std::size_t hidden = 0;
  for (const EchoDatum& d : in.results->data) {
    // Data that cannot be drawn are only counted here; the note under the legend reports them.
    if (!d.shown) { ++hidden; continue; }
    const auto& s = sense_style(d.sense);
    const auto pts = great_circle(d.dip_direction, d.dip);
    cairo_new_path(cr);
    // The first point starts the path and the others extend it. The path stays open, since closing
    // it would add a straight line between its two ends.
    for (std::size_t i = 0; i < pts.size(); ++i)
      (i ? cairo_line_to : cairo_move_to)(cr, n.px(pts[i]), n.py(pts[i]));
    rgb(cr, s.colour, 0.85);
    cairo_set_line_width(cr, st::plane);
    cairo_stroke(cr);
  }
  // A second pass, so that no plane is drawn over a slip mark.
  for (const EchoDatum& d : in.results->data)
    if (d.shown) slip_mark(cr, n, d, sense_style(d.sense).colour);
  // Legend: a line and an arrow per sense, two columns.
  const double y0 = n.cy + n.r + 32;
  font(cr, 11);
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the quotient the row: sinistral, i = 3, stands 130 to the
    // right and 20 down.
    const double x = n.cx - n.r + 10 + (i % 2) * 130, y = y0 + (i / 2) * 20;
    rgb(cr, senses[i].colour);
    cairo_set_line_width(cr, st::legend_line);
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x + 22, y - 4);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x + 30, y, std::string(senses[i].name) + " (" + senses[i].letter + ")");
  }
  font(cr, 10);
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  std::string note = "arrows: hanging-wall movement, at the slip line";
  text(cr, n.cx - n.r + 10, y0 + 42, note);
  if (hidden > 0)
    text(cr, n.cx - n.r + 10, y0 + 56, std::to_string(hidden) + " data not shown: angles written as asterisks");
}

void colour_bar(cairo_t* cr) {
  // Runs from just right of the first net's centre to just left of the second's, as the colours
  // apply to both axis nets.
  const double x0 = st::net_centre_x[0] + 10, x1 = st::net_centre_x[1] - 10, y = st::net_centre_y + st::net_radius + 30;
  const double h = 11;
  const int cells = 50;
  for (int i = 0; i < cells; ++i) {
    const double a = x0 + (x1 - x0) * i / cells, b = x0 + (x1 - x0) * (i + 1) / cells;
    // Each cell takes the colour of its middle, so with 50 cells the first stands for 0.01 and the
    // last for 0.99.
    rgb(cr, ratio_colour((i + 0.5) / cells));
    cairo_rectangle(cr, a, y, b - a + 0.3, h);  // overlap hides seams between cells
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, st::colour_bar_frame);
  cairo_rectangle(cr, x0, y, x1 - x0, h);
  cairo_stroke(cr);
  font(cr, 10);
  for (int i = 0; i <= 4; ++i) {
    const double x = x0 + (x1 - x0) * i / 4;
    static const char* const labels[5] = {"0", "0.25", "0.5", "0.75", "1"};
    text(cr, x, y + h + 12, labels[i], 0.5);
  }
  font(cr, 11);
  text(cr, (x0 + x1) / 2, y - 5, "stress ratio Φ = (σ2 − σ3) / (σ1 − σ3)", 0.5);
}

// Shows sample symbols for the most hits, half of them and the fewest, leaving out sizes that
// would repeat or fall out of order.
void hits_legend(cairo_t* cr, const std::vector<RankedState>& states) {
  if (states.empty()) return;
  const std::int64_t top = max_hits(states), low = states.back().hits;
  std::vector<std::int64_t> sizes = {top};
  // With hits from 10 to 100 the samples are 100, 50 and 10. With 2 to 3 the half is 1, below the
  // fewest, and is dropped. If all states have equal hits, one sample remains.
  if (top / 2 > low) sizes.push_back(top / 2);
  if (low < top) sizes.push_back(low);
  double x = st::net_centre_x[0] - st::net_radius + 10;
  const double y = st::net_centre_y + st::net_radius + 100;
  font(cr, 11);
  cairo_set_source_rgb(cr, 0, 0, 0);
  text(cr, x, y + 4, "hits:");
  x += 40;
  for (std::int64_t v : sizes) {
    // The same scaling as in axis_net, without which the samples would not match the nets.
    const double r = symbol_radius(v, top, st::symbol_min, st::symbol_max);
    circle_symbol(cr, x + r, y, r, {0.8, 0.8, 0.8}, st::legend_symbol);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x + 2 * r + 5, y + 4, std::to_string(v));
    // Steps past the symbol and leaves a fixed space for its number.
    x += 2 * r + 50;
  }
  cairo_set_source_rgb(cr, 0.8, 0.05, 0.05);
  text(cr, x + 10, y + 4, "×  mean axes of the groups with the most hits");
}

}  // namespace

void draw_figure(cairo_t* cr, const FigureInput& in) {
  // The page is painted white first because an image surface starts out black and the vector
  // formats have no background of their own.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0, 0, 0);
  font(cr, 15, true);
  text(cr, 20, 28, in.title);
  std::int64_t total = 0;
  // Sums the hits of the states listed, for the line under the title.
  for (const auto& s : *in.states) total += s.hits;
  font(cr, 11);
  text(cr, 20, 46,
       std::to_string(total) + " hits on " + std::to_string(in.states->size()) + " of " +
           std::to_string(in.results->n_grid) + " grid points; " + std::to_string(in.results->data.size()) +
           " data. Lower hemisphere, equal area.");
  axis_net(cr, 0, in);
  axis_net(cr, 1, in);
  data_net(cr, in);
  // Without states there are no symbols for the colour bar and the sizes to explain.
  if (!in.states->empty()) {
    colour_bar(cr);
    hits_legend(cr, *in.states);
  }
}

// The case of the extension does not matter. An unknown or missing extension gives SVG.
FigureFormat format_for(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return FigureFormat::png;
  if (ext == ".pdf") return FigureFormat::pdf;
  return FigureFormat::svg;
}

namespace {

// Cairo's output callback, with the open file as its closure. A short write becomes a cairo error,
// which render then finds in the status.
cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

// Draws the page onto a surface of the format and streams it into `f`.
cairo_status_t render(FigureFormat format, FILE* f, const FigureInput& in) {
  cairo_surface_t* s = nullptr;
  switch (format) {
    case FigureFormat::svg: s = cairo_svg_surface_create_for_stream(write_to, f, st::page_width, st::page_height); break;
    case FigureFormat::pdf: s = cairo_pdf_surface_create_for_stream(write_to, f, st::page_width, st::page_height); break;
    case FigureFormat::png:
      // The image has png_scale pixels to a page unit, and the scale set on the context below lets
      // draw_figure keep using page units.
      s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(st::page_width * in.png_scale)),
                                     static_cast<int>(std::lround(st::page_height * in.png_scale)));
      break;
  }
  // Cairo objects remember their first error and ignore later calls, so the drawing code checks
  // nothing and the status is read once at the end.
  cairo_t* cr = cairo_create(s);
  if (format == FigureFormat::png) cairo_scale(cr, in.png_scale, in.png_scale);
  draw_figure(cr, in);
  // Has to be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // A PNG exists only as pixels in memory until this call, which writes it to the file.
  if (status == CAIRO_STATUS_SUCCESS && format == FigureFormat::png)
    status = cairo_surface_write_to_png_stream(s, write_to, f);
  // The vector formats may write their last output only here, so the file must still be open and
  // the surface's status is asked for afterwards.
  cairo_surface_finish(s);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(s);
  cairo_surface_destroy(s);
  return status;
}

}  // namespace

// Writes under a temporary name and renames at the end, so a failure leaves an earlier figure at
// this path as it was. Each failure is thrown as a ReportError that names the path.
void write_figure(const std::string& path, const FigureInput& in) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec)) throw ReportError(path + ": cannot write the figure: it is a directory");
  // The temporary file goes into the target's own directory, because a rename cannot cross file
  // systems.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  // Replaces the six X in place with a unique ending, so tmp holds the real name from here on.
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw ReportError(path + ": cannot write the figure: " + std::strerror(errno));
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    fs::remove(tmp, ec);
    throw ReportError(path + ": cannot write the figure: " + std::strerror(errno));
  }
  const cairo_status_t status = render(format_for(path), f, in);
  // Closing flushes the last buffered bytes and can fail on a full disk even after every write
  // succeeded, so its result counts too.
  const bool closed = std::fclose(f) == 0;
  if (status != CAIRO_STATUS_SUCCESS || !closed) {
    fs::remove(tmp, ec);
    throw ReportError(path + ": cannot write the figure: " +
                      (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : "write failed"));
  }
  // mkstemp makes the file private; a figure is an ordinary document.
  ::chmod(tmp.c_str(), 0644 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
  fs::rename(tmp, target, ec);
  if (ec) {
    // Copied first, because the removal below overwrites ec.
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    throw ReportError(path + ": cannot write the figure: " + why);
  }
}

// Frees what cairo and fontconfig keep for the whole process. Call it only after the last drawing,
// with no cairo object left alive. Cairo goes first, since its cached fonts hold fontconfig
// objects.
void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace zak::report
