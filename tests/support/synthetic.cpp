#include "synthetic.h"

#include <algorithm>
#include <cmath>

#include "grid/fitness_tables.h"
#include "grid/misfit.h"

namespace zak {

namespace {

// A small generator with the same sequence everywhere (the standard
// distributions are not specified bit for bit).
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
  std::uint64_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  double normal() {  // Box-Muller
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

 private:
  std::uint64_t s_;
};

Tables zeroed_tables(int n_data, int n_grid) {
  Tables t;
  t.n_grid = static_cast<std::size_t>(std::max(n_grid, 0));
  t.n_data = static_cast<std::size_t>(n_data);
  const std::size_t bytes = std::max<std::size_t>(t.n_grid * t.n_data, 1);
  t.fitness.reset(new std::int8_t[bytes]());
  t.match.reset(new std::uint8_t[bytes]());
  return t;
}

struct Dir {
  double x, y, z;
};
Dir cross(Dir a, Dir b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Dir unit(Dir a) {
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / l, a.y / l, a.z / l};
}
constexpr double rad = 3.141592653589793 / 180.0;
Dir from_trend_plunge(double t, double p) {
  return {std::cos(p * rad) * std::sin(t * rad), std::cos(p * rad) * std::cos(t * rad), -std::sin(p * rad)};
}
void to_trend_plunge(Dir d, float& t, float& p) {
  if (d.z > 0) d = {-d.x, -d.y, -d.z};  // the lower hemisphere
  p = static_cast<float>(std::asin(std::min(1.0, -d.z)) / rad);
  double tr = std::atan2(d.x, d.y) / rad;
  if (tr < 0) tr += 360.0;
  t = static_cast<float>(tr);
}

// The grid with angular step `step` degrees: sigma1 axes ring by ring over
// the hemisphere, sigma3 turning about each axis, then the stress ratio;
// every loop runs back and forth so that neighbours stay neighbours.
template <class Emit>
int walk_grid(double step, int phis, Emit&& emit) {
  int count = 0;
  const int rings = static_cast<int>(std::floor(90.0 / step)) + 1;
  bool rev_a = false, rev_phi = false;
  for (int r = 0; r < rings; ++r) {
    const double plunge = r * step;
    const int trends = plunge >= 89.999 ? 1 : std::max(1, static_cast<int>(std::round(360.0 * std::cos(plunge * rad) / step)));
    for (int ti0 = 0; ti0 < trends; ++ti0) {
      const int ti = (r % 2) ? trends - 1 - ti0 : ti0;
      const double trend = 360.0 * ti / trends;
      const int turns = static_cast<int>(std::round(180.0 / step));
      for (int a0 = 0; a0 < turns; ++a0) {
        const int a = rev_a ? turns - 1 - a0 : a0;
        for (int f0 = 0; f0 < phis; ++f0) {
          const int f = rev_phi ? phis - 1 - f0 : f0;
          emit(trend, plunge, a * step, phis > 1 ? static_cast<double>(f) / (phis - 1) : 0.5);
          ++count;
        }
        rev_phi = !rev_phi;
      }
      rev_a = !rev_a;
    }
  }
  return count;
}

GridPoint grid_point_of(double trend, double plunge, double turn, double phi) {
  const Dir s1 = from_trend_plunge(trend, plunge);
  // Two directions across sigma1; sigma3 turns between them.
  const Dir helper = std::fabs(s1.z) > 0.9 ? Dir{1, 0, 0} : Dir{0, 0, 1};
  const Dir u = unit(cross(s1, helper)), v = unit(cross(s1, u));
  const Dir s3 = unit({std::cos(turn * rad) * u.x + std::sin(turn * rad) * v.x,
                       std::cos(turn * rad) * u.y + std::sin(turn * rad) * v.y,
                       std::cos(turn * rad) * u.z + std::sin(turn * rad) * v.z});
  float t1, p1, t3, p3;
  to_trend_plunge(s1, t1, p1);
  to_trend_plunge(s3, t3, p3);
  return make_grid_point(t1, p1, t3, p3, static_cast<float>(phi));
}

}  // namespace

Tables random_tables(const RandomTablesShape& s) {
  Tables t = zeroed_tables(s.n_data, s.n_grid);
  if (s.n_grid <= 0) return t;
  Draw draw(s.seed);
  const double step = 200.0 / std::max(s.levels - 1, 1);
  std::vector<bool> never(static_cast<std::size_t>(s.n_data), false);
  for (int i = 0; i < s.never_matching && s.n_data > 0; ++i) never[static_cast<std::size_t>(draw.below(s.n_data))] = true;
  // Most data fit around one common stretch of the grid, as data of one
  // stress state do; the others anywhere.
  const double common = draw.uniform() * s.n_grid;
  for (int d = 0; d < s.n_data; ++d) {
    const double centre = draw.uniform() < 0.7 ? common + s.n_grid * 0.05 * (draw.uniform() - 0.5)
                                               : draw.uniform() * s.n_grid;
    const double width = s.n_grid * (0.05 + 0.3 * draw.uniform()) + 1.0;
    std::int8_t* f = t.fitness.get() + static_cast<std::size_t>(d) * t.n_grid;
    std::uint8_t* m = t.match.get() + static_cast<std::size_t>(d) * t.n_grid;
    for (int g = 0; g < s.n_grid; ++g) {
      double v = 100.0 - 200.0 * std::fabs(g - centre) / width + 6.0 * (draw.uniform() - 0.5);
      v = std::round(std::clamp(v, -100.0, 100.0) / step) * step;
      const int iv = static_cast<int>(std::clamp(v, -100.0, 100.0));
      f[g] = static_cast<std::int8_t>(iv);
      m[g] = (!never[static_cast<std::size_t>(d)] && iv > s.match_above) ? 0xFF : 0x00;
    }
  }
  return t;
}

WeightTable gaussian_weights() {
  WeightTable w{};
  for (int a = 0; a <= 180; ++a)
    w[static_cast<std::size_t>(a)] = static_cast<std::int16_t>(std::lround(200.0 * std::exp(-(a / 30.0) * (a / 30.0))));
  return w;
}

BuiltJob realistic_job(const RealisticJobShape& s, int threads) {
  constexpr int phis = 6;
  double step = 5.0;
  while (walk_grid(step, phis, [](double, double, double, double) {}) > s.n_grid) step += 0.25;
  BuiltJob job;
  walk_grid(step, phis, [&](double t, double p, double a, double f) { job.grid.push_back(grid_point_of(t, p, a, f)); });
  job.data.assign(static_cast<std::size_t>(s.n_data), FaultDatum{});
  Draw draw(s.seed);
  const GridPoint truth = grid_point_of(draw.uniform() * 360, draw.uniform() * 90, draw.uniform() * 180, draw.uniform());
  for (FaultDatum& fd : job.data) {
    const Dir n = unit({draw.normal(), draw.normal(), draw.normal()});
    const Vec3 nf{static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
    const Vec3 ps = predicted_slip_direction(truth.tensor, nf);
    Dir sl{ps.x, ps.y, ps.z};
    // Slip turned within the plane: a few degrees of scatter, or anywhere.
    const double e = draw.uniform() < s.outliers ? draw.uniform() * 360.0 : 8.0 * draw.normal();
    const Dir w = cross(n, sl);
    sl = unit({std::cos(e * rad) * sl.x + std::sin(e * rad) * w.x, std::cos(e * rad) * sl.y + std::sin(e * rad) * w.y,
               std::cos(e * rad) * sl.z + std::sin(e * rad) * w.z});
    fd.normal = nf;
    fd.slip = {static_cast<float>(sl.x), static_cast<float>(sl.y), static_cast<float>(sl.z)};
    fd.sense = 'N';
  }
  job.weights = gaussian_weights();
  job.tables = allocate_tables(job.grid.size(), job.data.size());
  fill_tables(job.tables, job.grid, job.data, job.weights, job.misfit_threshold, threads);
  return job;
}

}  // namespace zak
