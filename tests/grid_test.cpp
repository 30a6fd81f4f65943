#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "grid/fitness_tables.h"
#include "grid/grid_file.h"
#include "grid/misfit.h"
#include "grid/neighbour_file.h"
#include "grid/weight_function.h"
#include "test_support.h"
#include "textio/text_file.h"

namespace zak {
namespace {

using test::JobFixture;

TEST(GridFile, BuildsAxesAndTensor) {
  JobFixture f;
  ASSERT_NO_THROW(GP_read_CGP_lines(f.job, split_lines("2 first line ignores the rest\n0 0 90 0 0.5 extra\n\n10 20 200\n 30 1\n")));
  ASSERT_EQ(f.job.n_grid, 2);
  const GridPoint& g = f.job.grid_points[0];
  EXPECT_NEAR(g.sigma1_axis.y, 1, 1e-6f);
  EXPECT_NEAR(g.sigma3_axis.x, 1, 1e-6f);
  EXPECT_NEAR(g.sigma2_axis.z, 1, 1e-6f);
  const float diag[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0.5f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(g.tensor[i], diag[i], 1e-6f) << i;
  EXPECT_EQ(f.out.str(), "");
}

// The console lines a grid reader's failure shows, as the console prints
// them; "" when it reads the file. Its report is the job's, without a message.
template <class Read>
std::string grid_failure(Read read) {
  try {
    read();
  } catch (const Error& e) {
    EXPECT_EQ(e.routine, "ZAK_main");
    EXPECT_EQ(e.message, "");
    std::ostringstream out;
    Console console(out);
    for (const auto& l : e.console_lines) console.plain(l);
    return out.str();
  }
  return "";
}

TEST(GridFile, FailureMessages) {
  struct C { const char* text; const char* message; std::int32_t n_grid; };
  const C cases[] = {
      {"0\nanything\n", "", 0},
      {"-5\n", "", -5},
      {"", " Error---GP_read_CGP_file [2] Line #1\n", 0},
      {"abc\n", " Error---GP_read_CGP_file [2] Line #1\n", 0},
      {"2.0\n", " Error---GP_read_CGP_file [2] Line #1\n", 0},
      {"3\n1 2 3 4 0.5\n1 2 3 4 0.5\n", " Error---GP_read_CGP_file [3] Line #    4\n", 3},
      {"2\n1 2 3 4 0.5\n1 2 x 4 0.5\n", " Error---GP_read_CGP_file [3] Line #    3\n", 2},
      {"1\n1 2 3 inf 0.5\n", " Error---GP_read_CGP_file [3] Line #    2\n", 1},
      {"2000000000\n", " Error---GP_read_CGP_file [3]  Memory allocation error\n", 2000000000},
  };
  for (const auto& c : cases) {
    JobFixture f;
    EXPECT_EQ(grid_failure([&] { GP_read_CGP_lines(f.job, split_lines(c.text)); }), c.message) << c.text;
    EXPECT_EQ(f.out.str(), "") << c.text;  // the console line goes with the error
    EXPECT_EQ(f.job.n_grid, c.n_grid) << c.text;
  }
  JobFixture f;
  f.job.settings.grid_file_path = "/nonexistent/grid.txt";
  EXPECT_EQ(grid_failure([&] { GP_read_CGP_file(f.job); }), " Error---GP_read_CGP_file [1]\n");
}

// Whether `read` stops with a one-line diagnostic (no report, no routine).
template <class Read>
bool is_diagnostic(Read read) {
  try {
    read();
  } catch (const Error& e) {
    return !e.is_report() && !e.message.empty();
  }
  return false;
}

std::string weights_text(int entry, int value, const char* label = "W1") {
  std::string t;
  for (int k = 0; k <= 180; ++k) t += std::to_string(k == entry ? value : 100) + (k % 15 == 14 ? "\n" : " ");
  return t + "\n" + label + "\n";
}

TEST(WeightFunction, ReadsWeightsAndLabel) {
  JobFixture f;
  determine_weightfunc_lines(f.job, split_lines(weights_text(0, -20, "'Gaussian 30 deg' rest")), "zak_array.txt");
  EXPECT_EQ(f.job.weights[0], -20);  // the entry for 0 degrees is not held to 0..200
  EXPECT_EQ(f.job.weights[180], 100);
  EXPECT_EQ(f.job.weight_label, "Gaussian 30 deg" + std::string(25, ' '));
}

TEST(WeightFunction, InvalidWeights) {
  struct C { int entry, value; const char* console; const char* message; };
  const C cases[] = {
      {5, 201, "     201 at line       5\n", "Invalid number #  5"},
      {59, 201, "     201 at line      59\n", "Invalid number # 59"},
      {180, -1, "      -1 at line     180\n", "Invalid number #180"},
      {0, 228, "     228 at line       0\n", "Invalid number #  0"},
      {0, -29, "     -29 at line       0\n", "Invalid number #  0"},
  };
  for (const auto& c : cases) {
    JobFixture f;
    try {
      determine_weightfunc_lines(f.job, split_lines(weights_text(c.entry, c.value)), "zak_array.txt");
      ADD_FAILURE() << c.entry;
    } catch (const Error& e) {
      EXPECT_EQ(e.routine, "determine_weightfunc");
      EXPECT_EQ(e.message, c.message);
      for (const auto& l : e.console_lines) f.console.plain(l);  // shown before the report
    }
    EXPECT_EQ(f.out.str(), c.console);
  }
}

TEST(WeightFunction, UnreadableFilesStopInTheInputLayer) {
  const std::string no_label = weights_text(1, 100).substr(0, weights_text(1, 100).rfind("W1"));
  for (const std::string& text : {std::string("1 2 3\n"), no_label, std::string("1.5") + weights_text(0, 100).substr(3)}) {
    JobFixture f;
    EXPECT_TRUE(is_diagnostic([&] { determine_weightfunc_lines(f.job, split_lines(text), "zak_array.txt"); }));
  }
  JobFixture f;
  f.job.settings.home_directory = "/nonexistent";
  try {
    determine_weightfunc(f.job);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message, "zak_array.txt not available.");
  }
}

TEST(Misfit, DegenerateAndSymmetricCases) {
  const float t[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0.5f};  // diag(0, 1, 0.5)
  EXPECT_EQ(misfit_angle(t, {0, 1, 0}, {1, 0, 0}), 90.0f);  // traction along the normal
  const float r = std::sqrt(0.5f);
  const Vec3 d = predicted_slip_direction(t, {0, r, r});
  EXPECT_NEAR(d.y, r, 1e-6f);
  EXPECT_NEAR(d.z, -r, 1e-6f);
  EXPECT_NEAR(misfit_angle(t, {0, r, r}, {0, r, -r}), 0.0f, 0.05f);
  EXPECT_NEAR(misfit_angle(t, {0, r, r}, {0, -r, r}), 180.0f, 0.05f);
  EXPECT_EQ(misfit_angle(t, {0, r, r}, {0, 0, 1e-8f}), 90.0f);  // a slip too short to have a direction
  EXPECT_EQ(angle_between({1, 0, 0}, {1, 0, 0}), 0.0f);
  EXPECT_EQ(angle_between({1, 0, 0}, {-1, 0, 0}) * 57.29578f, 180.0f);
  const float nan_tensor[9] = {INFINITY, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(misfit_angle(nan_tensor, {r, r, 0}, {1, 0, 0}), 90.0f);
}

TEST(Tables, RoundingHalvesAwayFromZero) {
  struct C { float theta; int k; };
  const C cases[] = {{2.5f, 3}, {0.5f, 1}, {89.5f, 90}, {89.49999f, 89}, {30.2f, 30}, {0.0f, 0},
                     {180.0f, 180}, {179.5f, 180}, {3.5f, 4}, {0.49999997f, 0}};
  for (const auto& c : cases) EXPECT_EQ(round_half_away(c.theta), c.k) << c.theta;
}

TEST(Tables, FillFitnessAndMatch) {
  JobFixture f;
  Job& job = f.job;
  ASSERT_NO_THROW(GP_read_CGP_lines(job, split_lines("3\n0 0 90 0 0.5\n90 0 0 0 0.5\n0 90 90 0 0.5\n")));
  job.fault_data.resize(2);
  const float r = std::sqrt(0.5f);
  job.fault_data[0].normal = {0, r, r};
  job.fault_data[0].slip = {0, r, -r};
  job.fault_data[1].normal = {0, 1, 0};
  job.fault_data[1].slip = {1, 0, 0};
  job.n_data = 2;
  for (int k = 0; k <= 180; ++k) job.weights[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(200 - k);
  job.settings.misft_threshold = 90;
  job.threads = 3;
  allocate_fitness_and_match_tables(job);
  fill_fitness_and_match_tables(job);
  const Tables& t = job.tables;
  // Element (g, d) at (g - 1) + (d - 1) * n_grid; fitness = weight - 100.
  for (int d = 0; d < 2; ++d)
    for (int g = 0; g < 3; ++g) {
      const float theta = misfit_angle(job.grid_points[g].tensor, job.fault_data[d].normal, job.fault_data[d].slip);
      EXPECT_EQ(t.fitness[g + d * 3], 100 - round_half_away(theta));
      EXPECT_EQ(t.match[g + d * 3], theta <= 90.0f ? 0xFF : 0x00);
    }
  EXPECT_EQ(t.fitness[0], 100);         // datum 1 fits grid point 1 exactly
  EXPECT_EQ(t.fitness[3], 100 - 90);    // datum 2 lies on a principal plane: 90 degrees
  EXPECT_EQ(t.match[3], 0xFF);          // 90 is within the threshold of 90
}

TEST(NeighbourFile, ListsAndMessages) {
  JobFixture f;
  NeighbourLists nbs;
  ASSERT_NO_THROW(GP_read_NBS_lines(f.job, nbs, split_lines("3\n2\n5\n6\n0\n7\n65537\n8\n9\n"), "nbs.txt"));
  EXPECT_EQ(f.job.n_grid, 3);
  ASSERT_EQ(nbs.lists.size(), 3u);
  EXPECT_EQ(nbs.lists[0], (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(nbs.lists[1], (std::vector<std::int32_t>{7}));  // m = 0 still reads one neighbour
  EXPECT_EQ(nbs.lists[2], (std::vector<std::int32_t>{8}));  // 65537 counts as 1
  EXPECT_EQ(nbs.line_counter, 8);  // the last line is never read
  EXPECT_TRUE(is_diagnostic([&] { GP_read_NBS_lines(f.job, nbs, split_lines("2\n1\n"), "nbs.txt"); }));
  EXPECT_TRUE(is_diagnostic([&] { GP_read_NBS_lines(f.job, nbs, split_lines("x\n"), "nbs.txt"); }));
}

TEST(NeighbourFile, ProgressEvery3000Points) {
  JobFixture f;
  NeighbourLists nbs;
  std::string text = "6000\n";
  for (int i = 0; i < 6000; ++i) text += "1\n1\n";
  EXPECT_NO_THROW(GP_read_NBS_lines(f.job, nbs, split_lines(text), "nbs.txt"));
  EXPECT_EQ(f.out.str(), "\r   Generating computational grid points    50% completed"
                         "\r   Generating computational grid points   100% completed\n");
}

}  // namespace
}  // namespace zak
