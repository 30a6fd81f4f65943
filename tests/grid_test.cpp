#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "grid/fitness_tables.h"
#include "grid/grid_points_file.h"
#include "grid/misfit.h"
#include "grid/neighbour_file.h"
#include "grid/weight_function.h"
#include "test_support.h"
#include "textio/text_file.h"

namespace zak {
namespace {

using test::ConsoleCapture;

TEST(GridFile, BuildsAxesAndTensor) {
  const Grid grid = read_grid_points_lines(split_lines("2 first line ignores the rest\n0 0 90 0 0.5 extra\n\n10 20 200\n 30 1\n"));
  ASSERT_EQ(grid.count, 2);
  ASSERT_EQ(grid.points.size(), 2u);
  const GridPoint& g = grid.points[0];
  EXPECT_NEAR(g.sigma1_axis.y, 1, 1e-6f);
  EXPECT_NEAR(g.sigma3_axis.x, 1, 1e-6f);
  EXPECT_NEAR(g.sigma2_axis.z, 1, 1e-6f);
  const float diag[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0.5f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(g.tensor[i], diag[i], 1e-6f) << i;
}

// The console lines a grid reader's failure shows, as the console prints
// them, and after " | " its note for standard error; "" when it reads the
// file. Its report is the job's, without a message.
template <class Read>
std::string grid_failure(Read read) {
  try {
    read();
  } catch (const Error& e) {
    EXPECT_EQ(e.routine, "ZAK_main");
    EXPECT_EQ(e.message, "");
    ConsoleCapture c;
    for (const auto& l : e.console_lines) c.console.plain(l);
    return c.out.str() + " | " + e.note;
  }
  return "";
}

// The count of line 1 as the reader takes it, whether or not the rest reads.
std::int64_t count_read(const std::string& text) {
  std::int64_t count = 0;
  try {
    count = read_grid_records(split_lines(text), [&](const GridFault& f) {
      count = f.count;
      return Error::diagnostic("fault");
    }).count;
  } catch (const Error&) {
  }
  return count;
}

TEST(GridFile, FailureMessages) {
  struct C { const char* text; const char* message; std::int32_t n_grid; };
  const C cases[] = {
      {"0\nanything\n", "", 0},
      {"-5\n", "", -5},
      {"", " Error---GP_read_CGP_file [2] Line #1\n | g.txt: line 1: the number of grid points is not an integer; "
           "not a grid points file", 0},
      {"abc\n", " Error---GP_read_CGP_file [2] Line #1\n | g.txt: line 1: the number of grid points is not an "
                "integer; not a grid points file", 0},
      {"2.0\n", " Error---GP_read_CGP_file [2] Line #1\n | g.txt: line 1: the number of grid points is not an "
                "integer; not a grid points file", 0},
      {"\xEF\xBB\xBF" "2\n", " Error---GP_read_CGP_file [2] Line #1\n | g.txt starts with a UTF-8 byte-order mark "
                               "(Notepad writes one), which is read as part of its first line; save it as plain "
                               "text without one", 0},
      {"3\n1 2 3 4 0.5\n1 2 3 4 0.5\n", " Error---GP_read_CGP_file [3] Line #    4\n | g.txt: ends at grid point 3, "
                                       "but line 1 counts 3", 3},
      // The console's line number counts records; the note gives the file's own line.
      {"2\n1 2 3 4 0.5\n\n1 2 x 4 0.5\n", " Error---GP_read_CGP_file [3] Line #    3\n | g.txt: line 4: grid point 2 "
                                         "is not five numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress "
                                         "ratio)", 2},
      {"1\n1 2 3 inf 0.5\n", " Error---GP_read_CGP_file [3] Line #    2\n | g.txt: line 2: grid point 1 is not five "
                              "numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress ratio)", 1},
      {"2000000000\n", " Error---GP_read_CGP_file [3]  Memory allocation error\n | g.txt: line 1 counts 2000000000 "
                       "grid points, more than this machine's memory holds", 2000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid_failure([&] { read_grid_points_lines(split_lines(c.text), "g.txt"); }), c.message) << c.text;
    EXPECT_EQ(count_read(c.text), c.n_grid) << c.text;
  }
  EXPECT_EQ(grid_failure([&] { read_grid_points_file("/nonexistent/grid.txt"); }),
            " Error---GP_read_CGP_file [1]\n | cannot open the grid points file /nonexistent/grid.txt: No such file or "
            "directory");
}

// The wording that names the file and the line, as the report uses it.
std::string named_fault(const std::string& text) {
  try {
    read_grid_records(split_lines(text), grid_faults_naming("g.txt"));
  } catch (const Error& e) {
    EXPECT_FALSE(e.is_report());
    return e.what();
  }
  return "";
}

TEST(GridFile, ReadsFreeFormatAndNamesBadRecords) {
  const GridRecords g =
      read_grid_records(split_lines("3 points\n1 2 3 4 0.5 extra\n\n5, 6, 7\n8 0.25\n-1 -2 -3 -4 1e0\n"),
                        grid_faults_naming("g.txt"));
  EXPECT_EQ(g.count, 3);
  ASSERT_EQ(g.records.size(), 3u);
  EXPECT_FLOAT_EQ(g.records[0].phi, 0.5);
  EXPECT_FLOAT_EQ(g.records[1].s1_trend, 5);  // a record split over two lines
  EXPECT_FLOAT_EQ(g.records[1].phi, 0.25);
  EXPECT_FLOAT_EQ(g.records[2].s3_plunge, -4);
  EXPECT_EQ(read_grid_records(split_lines("0\n"), grid_faults_naming("g.txt")).records.size(), 0u);

  EXPECT_EQ(named_fault("x\n"), "g.txt: line 1: the number of grid points is not an integer; not a grid points file");
  EXPECT_EQ(named_fault(""), "g.txt: line 1: the number of grid points is not an integer; not a grid points file");
  EXPECT_EQ(named_fault("2\n1 2 3 4 5\n1 2 x 4 5\n"),
            "g.txt: line 3: grid point 2 is not five numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress ratio)");
  EXPECT_EQ(named_fault("3\n1 2 3 4 5\n1 2 3 4 5\n"), "g.txt: ends at grid point 3, but line 1 counts 3");
}

TEST(GridFile, WrittenRecordsReadBack) {
  const std::vector<GridAxes> points = {{359.99996, 10.0004, 0.0, -0.0001, 0.49951}, {12.3456, 45.6789, 102.1, 0, 1}};
  const std::string text = grid_points_text(points);
  EXPECT_EQ(text, "2\n  0.000 10.000   0.000  0.000 0.4995\n 12.346 45.679 102.100  0.000 1.0000\n");
  const GridRecords back = read_grid_records(split_lines(text), grid_faults_naming("g.txt"));
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_FLOAT_EQ(back.records[1].s1_plunge, 45.679f);
  EXPECT_FLOAT_EQ(back.records[1].phi, 1.0f);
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
  const WeightFunction f = read_weight_lines(split_lines(weights_text(0, -20, "'Gaussian 30 deg' rest")), "zak_array.txt");
  EXPECT_EQ(f.weights[0], -20);  // the entry for 0 degrees is not held to 0..200
  EXPECT_EQ(f.weights[180], 100);
  EXPECT_EQ(f.label, "Gaussian 30 deg" + std::string(25, ' '));
}

TEST(WeightFunction, InvalidWeights) {
  // Fifteen weights a line: the note names the file's line of the weight.
  struct C { int entry, value; const char* console; const char* message; const char* note; };
  const C cases[] = {
      {5, 201, "     201 at line       5\n", "Invalid number #  5",
       "zak_array.txt:1: the weight for 5 degrees is 201, outside 0..200"},
      {59, 201, "     201 at line      59\n", "Invalid number # 59",
       "zak_array.txt:4: the weight for 59 degrees is 201, outside 0..200"},
      {180, -1, "      -1 at line     180\n", "Invalid number #180",
       "zak_array.txt:13: the weight for 180 degrees is -1, outside 0..200"},
      {0, 228, "     228 at line       0\n", "Invalid number #  0",
       "zak_array.txt:1: the weight for 0 degrees is 228, outside -28..227 (a fitness of weight - 100 must fit a byte)"},
      {0, -29, "     -29 at line       0\n", "Invalid number #  0",
       "zak_array.txt:1: the weight for 0 degrees is -29, outside -28..227 (a fitness of weight - 100 must fit a byte)"},
  };
  for (const auto& c : cases) {
    ConsoleCapture f;
    try {
      read_weight_lines(split_lines(weights_text(c.entry, c.value)), "zak_array.txt");
      ADD_FAILURE() << c.entry;
    } catch (const Error& e) {
      EXPECT_EQ(e.routine, "determine_weightfunc");
      EXPECT_EQ(e.message, c.message);
      EXPECT_EQ(e.note, c.note);
      for (const auto& l : e.console_lines) f.console.plain(l);  // shown before the report
    }
    EXPECT_EQ(f.out.str(), c.console);
  }
}

TEST(WeightFunction, UnreadableFilesStopInTheInputLayer) {
  const std::string no_label = weights_text(1, 100).substr(0, weights_text(1, 100).rfind("W1"));
  const std::pair<std::string, std::string> cases[] = {
      {"1 2 3\n", "zak_array.txt: the file ends before the 181st weight (it holds 3)"},
      {no_label, "zak_array.txt: the label after the weights is missing"},
      {"1.5" + weights_text(0, 100).substr(3),
       "zak_array.txt:1: the weight for 0 degrees, '1.5', is not a whole number from -32768 to 32767"},
      {weights_text(0, 100).substr(0, 100) + "\n\n x" + weights_text(0, 100).substr(100),
       "zak_array.txt:4: the weight for 25 degrees, 'x100', is not a whole number from -32768 to 32767"},
      {"\xEF\xBB\xBF" + weights_text(0, 100),
       "zak_array.txt starts with a UTF-8 byte-order mark (Notepad writes one), which is read as part of its first "
       "line; save it as plain text without one"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_TRUE(is_diagnostic([&] { read_weight_lines(split_lines(text), "zak_array.txt"); }));
    try {
      read_weight_lines(split_lines(text), "zak_array.txt");
    } catch (const Error& e) {
      EXPECT_EQ(e.message, message);
    }
  }
  try {
    read_weight_function("/nonexistent/zak_array.txt");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message, "zak_array.txt not available.");
    EXPECT_EQ(e.note, "cannot open the weight function file /nonexistent/zak_array.txt: No such file or directory");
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
  const Grid grid = read_grid_points_lines(split_lines("3\n0 0 90 0 0.5\n90 0 0 0 0.5\n0 90 90 0 0.5\n"));
  std::vector<FaultDatum> data(2);
  const float r = std::sqrt(0.5f);
  data[0].normal = {0, r, r};
  data[0].slip = {0, r, -r};
  data[1].normal = {0, 1, 0};
  data[1].slip = {1, 0, 0};
  WeightTable weights{};
  for (int k = 0; k <= 180; ++k) weights[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(200 - k);
  Tables t = allocate_tables(grid.points.size(), data.size());
  fill_tables(t, grid.points, data, weights, 90, 3);
  // Element (g, d) at (g - 1) + (d - 1) * n_grid; fitness = weight - 100.
  for (int d = 0; d < 2; ++d)
    for (int g = 0; g < 3; ++g) {
      const float theta = misfit_angle(grid.points[g].tensor, data[d].normal, data[d].slip);
      EXPECT_EQ(t.fitness[g + d * 3], 100 - round_half_away(theta));
      EXPECT_EQ(t.match[g + d * 3], theta <= 90.0f ? 0xFF : 0x00);
    }
  EXPECT_EQ(t.fitness[0], 100);         // datum 1 fits grid point 1 exactly
  EXPECT_EQ(t.fitness[3], 100 - 90);    // datum 2 lies on a principal plane: 90 degrees
  EXPECT_EQ(t.match[3], 0xFF);          // 90 is within the threshold of 90
}

TEST(NeighbourFile, ListsAndMessages) {
  ConsoleCapture f;
  const NeighbourLists nbs = read_neighbour_lines(split_lines("3\n2\n5\n6\n0\n7\n65537\n8\n9\n"), "nbs.txt", f.console);
  EXPECT_EQ(nbs.count, 3);
  ASSERT_EQ(nbs.lists.size(), 3u);
  EXPECT_EQ(nbs.lists[0], (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(nbs.lists[1], (std::vector<std::int32_t>{7}));  // m = 0 still reads one neighbour
  EXPECT_EQ(nbs.lists[2], (std::vector<std::int32_t>{8}));  // 65537 counts as 1
  EXPECT_EQ(nbs.line_counter, 8);  // the last line is never read
  EXPECT_TRUE(is_diagnostic([&] { read_neighbour_lines(split_lines("2\n1\n"), "nbs.txt", f.console); }));
  EXPECT_TRUE(is_diagnostic([&] { read_neighbour_lines(split_lines("x\n"), "nbs.txt", f.console); }));
}

TEST(NeighbourFile, ProgressEvery3000Points) {
  ConsoleCapture f;
  std::string text = "6000\n";
  for (int i = 0; i < 6000; ++i) text += "1\n1\n";
  EXPECT_NO_THROW(read_neighbour_lines(split_lines(text), "nbs.txt", f.console));
  EXPECT_EQ(f.out.str(), "\r   Generating computational grid points    50% completed"
                         "\r   Generating computational grid points   100% completed\n");
}

}  // namespace
}  // namespace zak
