// Reading results and grid points files: what is taken from them, and a clear
// message naming the line for each kind of damage.
#include <gtest/gtest.h>

#include "grid_reader.h"
#include "options.h"
#include "report_error.h"
#include "results_reader.h"
#include "textio/text_file.h"

namespace zak::report {
namespace {

// Checks parse_results, parse_grid and parse_options on good and damaged input. The results tests
// start from one intact fixture, rebuilt here as a single string with a newline after each line,
// and damage it by text replacement before it is split and parsed again. Two helpers turn a thrown
// ReportError into its message, so that tables of cases can compare wording and line numbers. The
// option tests need no file: they pass argument lists straight to the parser.
std::string fixture(const char* name) {
  std::string why, text;
  const auto lines = read_text_lines(std::string(REPORT_FIXTURES "/") + name, &why);
  for (const auto& l : *lines) text += l + "\n";
  return text;
}

// Only the first occurrence changes, so a pattern must be long enough to hit the intended record.
// If the pattern is gone from the fixture, the expectation names it and std::string::replace then
// throws out_of_range, so a stale case cannot pass on undamaged text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The message of the failure, empty when the text parses.
std::string results_error(const std::string& text) {
  try {
    parse_results(split_lines(text), "res.txt");
  } catch (const ReportError& e) {
    return e.what();
  }
  return "";
}

// The expected values mirror the fixture, so editing that file means updating them here. Index 2
// of the hits is grid point 4, not 3: grid points without hits have no record, and the number is
// read from the record itself.
TEST(ResultsReader, TakesTheEchoTheHitsAndTheHeader) {
  const Results r = parse_results(split_lines(fixture("results.txt")), "res.txt");
  ASSERT_EQ(r.data.size(), 3u);
  EXPECT_DOUBLE_EQ(r.data[1].dip_direction, 5.0);
  EXPECT_DOUBLE_EQ(r.data[1].dip, 60.0);
  EXPECT_DOUBLE_EQ(r.data[1].slip_trend, 95.3);
  EXPECT_DOUBLE_EQ(r.data[1].slip_plunge, 12.0);
  EXPECT_EQ(r.data[1].sense, 'r');
  EXPECT_EQ(r.n_grid, 6);
  EXPECT_EQ(r.grid_name, "grid.txt");
  ASSERT_EQ(r.hits.size(), 5u);
  EXPECT_EQ(r.hits[2].grid_point, 4);
  EXPECT_EQ(r.hits[2].hits, 10);
  EXPECT_EQ(r.data_file, "data.fdt");
  EXPECT_EQ(r.k, "5");
  EXPECT_EQ(r.nrandom, "0");
  EXPECT_EQ(r.seed, "1");
  EXPECT_EQ(r.function, "W1");
  EXPECT_EQ(r.threshold, "60");
  EXPECT_EQ(r.job_end, "2024/01/02 10:00:01.500");
}

// The five asterisks take the place of the five characters "  5.0", so the later columns keep
// their positions. The datum must still parse and stay in the list; only its shown flag drops, and
// its neighbour's flag is untouched.
TEST(ResultsReader, AnglesThatDidNotFitAreKeptOutOfTheFigureOnly) {
  const Results r =
      parse_results(split_lines(replaced(fixture("results.txt"), "  5.0 60.0", "***** 60.0")), "res.txt");
  EXPECT_FALSE(r.data[1].shown);
  EXPECT_TRUE(r.data[0].shown);
}

// The count and the five records have to go together, because a count that disagrees with the
// records is itself reported as damage.
TEST(ResultsReader, NoHitsIsAResultNotDamage) {
  std::string t = fixture("results.txt");
  t = replaced(t, "            5\ngrid.txt\n", "            0\ngrid.txt\n");
  t = replaced(t, "        1       40\n        2       20\n        4       10\n        5       15\n        6       15\n", "");
  const Results r = parse_results(split_lines(t), "res.txt");
  EXPECT_TRUE(r.hits.empty());
}

TEST(ResultsReader, DamageIsNamedWithItsLine) {
  const std::string good = fixture("results.txt");
  const struct {
    std::string text, message;
  } cases[] = {
      {"", "res.txt: empty file"},
      {replaced(good, "      3\n", "three\n"), "res.txt: line 1: the number of data"},
      {replaced(good, "      3\n", "      4\n"), "res.txt: line 5: datum 4 is not in the form"},
      {replaced(good, " 90.0 30.0  90.0 30.0 N", " 90.0 3x.0  90.0 30.0 N"), "line 2: datum 1 is not in the form"},
      {replaced(good, " 90.0 30.0  90.0 30.0 N", " 90.0 30.0  90.0 30.0 X"), "line 2: datum 1 has the sense letter 'X'"},
      {replaced(good, "            6\n", "six\n"), "line 5: expected the number of grid points"},
      {replaced(good, "            5\n", "            7\n"), "line 6: 7 grid points with hits, but the grid has only 6"},
      {replaced(good, "            5\n", "            6\n"), "line 13: only 5 hit records, but line 6 counts 6"},
      {replaced(good, "            5\n", "            4\n"), "line 12: more hit records than the 4 that line 6 counts"},
      {replaced(good, "        6       15", "        7       15"), "line 12: hit record names grid point 7, beyond the grid of 6 points"},
      {replaced(good, "        4       10", "        1       10"), "line 10: hit records are not in ascending grid point order"},
      {replaced(good, "        4       10", "        4        0"), "line 10: grid point 4 has a hit count that is not positive"},
      {replaced(good, "        4       10", "        4*********"), "line 10: the hit count of hit record 3 did not fit"},
      {replaced(good, "        4       10", "    4  10"), "line 10: hit record 3 of 5 is not a grid point number"},
      {replaced(good, "Function = W1\n", ""), "line 17: expected the weight function record"},
      {good.substr(0, good.find("Job Eend")), "res.txt: ends early, where the job end record should follow (line 21)"},
      {good + "more\n", "res.txt: line 22: text after the job end record"},
  };
  // Matching is by substring because some cases leave out the file name. The message must also
  // hold no newline, so that each failure stays on one line.
  for (const auto& c : cases) {
    const std::string e = results_error(c.text);
    EXPECT_NE(e.find(c.message), std::string::npos) << "expected \"" << c.message << "\", got \"" << e << "\"";
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
  }
  EXPECT_EQ(results_error(good + "\n  \n"), "");  // trailing blank lines are harmless
}

// Returns the whole message, or an empty string when the grid parses, so callers can compare the
// exact wording.
std::string grid_error(const std::string& text) {
  try {
    parse_grid(split_lines(text), "g.txt");
  } catch (const ReportError& e) {
    return e.what();
  }
  return "";
}

// A record is five numbers, wherever the line breaks fall: "5, 6, 7" and "8 0.25" together make
// the second point. Commas separate like blanks, the empty line is skipped, and text after the
// count or after a fifth number is ignored.
TEST(GridReader, ReadsFreeFormatAndNamesBadRecords) {
  const Grid g = parse_grid(split_lines("3 points\n1 2 3 4 0.5 extra\n\n5, 6, 7\n8 0.25\n-1 -2 -3 -4 1e0\n"), "g.txt");
  EXPECT_EQ(g.count, 3);
  ASSERT_EQ(g.points.size(), 3u);
  EXPECT_FLOAT_EQ(g.points[0].phi, 0.5);
  EXPECT_FLOAT_EQ(g.points[1].s1_trend, 5);  // a record split over two lines
  EXPECT_FLOAT_EQ(g.points[1].phi, 0.25);
  EXPECT_FLOAT_EQ(g.points[2].s3_plunge, -4);
  EXPECT_EQ(parse_grid(split_lines("0\n"), "g.txt").points.size(), 0u);

  EXPECT_EQ(grid_error("x\n"), "g.txt: line 1: the number of grid points is not an integer; not a grid points file");
  EXPECT_EQ(grid_error(""), "g.txt: line 1: the number of grid points is not an integer; not a grid points file");
  EXPECT_EQ(grid_error("2\n1 2 3 4 5\n1 2 x 4 5\n"),
            "g.txt: line 3: grid point 2 is not five numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress ratio)");
  EXPECT_EQ(grid_error("3\n1 2 3 4 5\n1 2 3 4 5\n"), "g.txt: ends at grid point 3, but line 1 counts 3");
}

// Values are chosen to differ from the defaults checked further down, so an option that was
// accepted but not stored would show up.
TEST(Options, ReadsEveryOptionAndRefusesBadOnes) {
  const Options o = parse_options({"r.txt", "--grid", "g.txt", "--format", "tsv", "--top", "0", "--group-angle",
                                   "12.5", "--linkage", "single", "-o", "f.png", "--png-scale", "1", "--data", "d.fmd",
                                   "--min-share", "0.25", "--split", "out", "--tables", "groups,states",
                                   "--bootstrap", "50", "--seed", "7", "--subsets", "2000", "--threads", "3",
                                   "--weights", "w.txt"});
  EXPECT_EQ(o.results, "r.txt");
  EXPECT_EQ(o.grid, "g.txt");
  EXPECT_EQ(o.format, OutputFormat::tsv);
  EXPECT_EQ(o.data, "d.fmd");
  EXPECT_DOUBLE_EQ(o.min_share, 0.25);
  EXPECT_EQ(o.split, "out");
  // Naming some tables switches the others off, and their order in the list does not matter.
  EXPECT_TRUE(o.tables.states && o.tables.groups && !o.tables.data && !o.tables.top);
  EXPECT_EQ(o.bootstrap, 50);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.subsets, 2000);
  EXPECT_EQ(o.threads, 3);
  EXPECT_EQ(o.weights, "w.txt");
  EXPECT_EQ(o.top, 0u);
  EXPECT_DOUBLE_EQ(o.group_angle, 12.5);
  EXPECT_EQ(o.linkage, Linkage::single);
  EXPECT_EQ(o.figure, "f.png");
  EXPECT_DOUBLE_EQ(o.png_scale, 1);
  // With only the results file given, every table is on, there is no figure and bootstrap is 0.
  const Options d = parse_options({"r.txt"});
  EXPECT_EQ(d.top, 10u);
  EXPECT_DOUBLE_EQ(d.group_angle, 20);
  EXPECT_FALSE(d.figure);
  EXPECT_EQ(d.format, OutputFormat::text);
  EXPECT_DOUBLE_EQ(d.min_share, 0.1);
  EXPECT_TRUE(d.tables.states && d.tables.data && d.tables.top && d.tables.groups);
  EXPECT_EQ(d.bootstrap, 0);
  EXPECT_EQ(d.seed, 1u);
  EXPECT_EQ(d.subsets, 100000);

  // Each list breaks one rule: no results file or two, an option without its value, an unknown
  // option or word, or a number out of range. The nan case matters because every ordered
  // comparison with NaN is false, so a test for "too small or too large" alone would let it
  // through.
  const std::vector<std::vector<std::string>> bad = {
      {},           {"r.txt", "s.txt"},        {"r.txt", "--top", "-1"},     {"r.txt", "--top"},
      {"r.txt", "--format", "csv"},            {"r.txt", "--group-angle", "200"},
      {"r.txt", "--group-angle", "nan"},       {"r.txt", "--linkage", "complete"},
      {"r.txt", "--colour"},                   {"r.txt", "--png-scale", "0"},
      {"r.txt", "--min-share", "1.5"},         {"r.txt", "--tables", "states,plots"},
      {"r.txt", "--tables", ""},               {"r.txt", "--bootstrap", "-3"},
      {"r.txt", "--subsets", "0"},             {"r.txt", "--threads", "0"},
      {"r.txt", "--seed", "x"}};
  // The label checks for the empty list first, since back() on an empty vector is undefined.
  for (const auto& args : bad) EXPECT_THROW(parse_options(args), ReportError) << (args.empty() ? "" : args.back());
}

}  // namespace
}  // namespace zak::report
