// The real executable on small job folders, compared as whole files.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace zak {
namespace {

using test::banner;
using test::TempDir;

// Weights of 200 for every angle make every fitness +100, so every subset
// has equal sums everywhere and its best grid point is grid point 1; with a
// threshold of 180 every datum matches everywhere.
std::string flat_weights() {
  std::string t;
  for (int k = 0; k <= 180; ++k) t += "200\n";
  return t + "'flat 200'\n";
}

const char* three_points = "3\n0 0 90 0 0.5\n90 10 0 80 0.3\n45 45 225 45 0.7\n";

// A job on the flat weights and three grid points with a threshold of 180.
void write_job(const TempDir& d, const std::string& data_name, const std::string& data, int k,
               const std::string& type, int nrandom) {
  test::write_job(d, {.data_name = data_name, .data = data, .k = k, .type = type, .nrandom = nrandom, .threshold = 180,
                      .weights = flat_weights(), .grid = three_points});
}

std::string stamps() { return "Job Start = <stamp>\nJob Eend = <stamp>\n"; }

TEST(EndToEnd, GeologicalAllCombinations) {
  TempDir d;
  write_job(d, "faults.fdt",
            "10 20 30 40 N\n100.25 50 120 30 r\n200 60 110 5 D\n300 70 30 0 s\n45 80 135 10 S\n\n5 5 5 5 n\n\n\n", 5,
            "g", 0);
  const auto r = test::run_zakaran(d.path(), {"project.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, banner +
                       "   DataFile = faults.fdt\n"
                       "   SaveFile = out.txt\n"
                       "   k        =     5\n"
                       " \n"
                       "   *      Main Loop      *\n");
  EXPECT_EQ(test::without_stamps(d.read("out.txt")),
            "       6\n"
            " 10.0 20.0  30.0 40.0 N\n"
            "100.3 50.0 120.0 30.0 r\n"
            "200.0 60.0 110.0  5.0 D\n"
            "300.0 70.0  30.0  0.0 s\n"
            " 45.0 80.0 135.0 10.0 S\n"
            "  5.0  5.0   5.0  5.0 n\n"
            "            3\n"
            "            1\n"
            "grid.txt\n"
            "        1        6\n"
            "Data = faults.fdt\n"
            " k =  5\n"
            " Nrandom =            0\n"
            " Random_Seed(1)\n"
            "Function = flat 200\n"
            "QX main ver. 7.0\n"
            "misft_threshold     =          180\n" + stamps());
}

TEST(EndToEnd, FocalMechanismsSkipBothPlanesOfOneMechanism) {
  TempDir d;
  write_job(d, "quakes.fmd", "0 60 90\n0 60 90 4.5 12\r\n0,60,90\n0 60 90\n0 60 90\n", 4, "s", 0);
  const auto r = test::run_zakaran(d.path(), {"project.txt", "ignored"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string echo;
  for (int m = 0; m < 5; ++m) echo += " 90.0 60.0  90.0 60.0 R\n270.0 30.0 270.0 30.0 R\n";
  // C(5, 4) mechanisms times 2^4 choices of plane.
  EXPECT_EQ(test::without_stamps(d.read("out.txt")),
            "      10\n" + echo +
                "            3\n            1\ngrid.txt\n        1       80\n"
                "Data = quakes.fmd\n k =  4\n Nrandom =            0\n Random_Seed(1)\n"
                "Function = flat 200\nQX main ver. 7.0\nmisft_threshold     =          180\n" + stamps());
}

TEST(EndToEnd, RandomSubsetsWithProgress) {
  TempDir d;
  std::string data;
  for (int i = 0; i < 8; ++i) data += std::to_string(10 * i) + " 40 " + std::to_string(10 * i) + " 40 N\n";
  write_job(d, "f.fdt", data, 5, "geo", 2000);
  const auto r = test::run_zakaran(d.path(), {"--threads", "1", "project.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, banner +
                       "   DataFile = f.fdt\n   SaveFile = out.txt\n   k        =     5\n"
                       "   Nrandom  =         2000\n \n   *      Main Loop      *\n"
                       "\r       1000 /     2000\r       2000 /     2000\n");
  const std::string res = d.read("out.txt");
  EXPECT_NE(res.find(" Nrandom =         2000\n Random_Seed(1)\n"), std::string::npos);
  // Every one of the 2000 subsets counts, at grid point 1.
  EXPECT_NE(res.find("            1\ngrid.txt\n        1     2000\nData = f.fdt\n"), std::string::npos) << res;
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  const char* project;  // nullptr: none written
  std::string stdout_tail;
};

TEST(EndToEnd, RefusalsEndWithStatusOneAndNoResults) {
  const RefusalCase cases[] = {
      {"missing project argument", {"nothere.txt"}, nullptr, " *** Error ***   project file not found\n"},
      {"no project.txt", {}, nullptr, ""},
      {"project without line 6", {}, "f.fdt\nout.txt\n5\ng\n1000\n", ""},
      {"long command line", {std::string(1001, 'x')}, nullptr, " *** Error ***   invalid arguments          -1\n"},
  };
  for (const auto& c : cases) {
    TempDir d;
    if (c.project) d.write("project.txt", c.project);
    const auto r = test::run_zakaran(d.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, banner + c.stdout_tail) << c.name;
    EXPECT_FALSE(d.exists("out.txt")) << c.name;
  }
  TempDir d;
  const auto r = test::run_zakaran(d.path(), {});
  EXPECT_NE(r.err.find("project.txt"), std::string::npos);  // the file layer names the file
}

TEST(EndToEnd, FatalErrorReportKeepsAnEarlierResultsFile) {
  struct C { const char* name; int k; const char* pref; const char* report; };
  const C cases[] = {
      {"k of 3", 3, "grid.txt\n180\n100\nnb\n",
       " \n   Error in the subprogram ZAK_main\n\n  Subset size k must be 4 or 5\n"},
      {"limit below C(6,5)", 5, "grid.txt\n180\n5\nnb\n",
       " \n   Error in the subprogram ZAK_main\n\n  Too large number of iteration\n"},
      {"three-line pref", 5, "grid.txt\n180\n100\n",
       " \n   Error in the subprogram read_pref_file\n\n  Invalid pref file [4]\n"},
      {"missing grid", 5, "nogrid.txt\n180\n100\nnb\n",
       " Error---GP_read_CGP_file [1]\n \n   Error in the subprogram ZAK_main\n\n\n"},
  };
  for (const auto& c : cases) {
    TempDir d;
    write_job(d, "f.fdt", "1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n", c.k, "g", 0);
    d.write("pref.txt", c.pref);
    d.write("out.txt", "earlier results\n");
    const auto r = test::run_zakaran(d.path(), {});
    EXPECT_EQ(r.status, 1) << c.name;
    const std::string tail = std::string(c.report) + "  Execution terminated.\n  Press ENTER to close this window.\n";
    ASSERT_GE(r.out.size(), tail.size()) << c.name;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << c.name;
    EXPECT_EQ(d.read("out.txt"), "earlier results\n") << c.name;
  }
}

TEST(EndToEnd, DataErrorReportsTheDatumNumber) {
  TempDir d;
  write_job(d, "f.fdt", "1 2 3 4 N\n\n1 2 3 4 X\n", 5, "g", 0);
  const auto r = test::run_zakaran(d.path(), {});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("   Error in the subprogram read_FDT\n\n  Invalid data at line number         2\n"),
            std::string::npos)
      << r.out;
}

TEST(EndToEnd, HelpAndVersion) {
  TempDir d;
  const auto h = test::run_zakaran(d.path(), {"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("Usage: zakaran"), std::string::npos);
  const auto v = test::run_zakaran(d.path(), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "zakaran 7.0\n");
  const auto bad = test::run_zakaran(d.path(), {"--threads", "zero"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--threads"), std::string::npos);
}

TEST(EndToEnd, ResultsInAMissingDirectoryFail) {
  TempDir d;
  write_job(d, "f.fdt", "1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n1 2 3 4 N\n", 4, "g", 0);
  d.write("project.txt", "f.fdt\nnodir/out.txt\n4\ng\n0\n");
  const auto r = test::run_zakaran(d.path(), {});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Error in the subprogram ZAK_save_results\n\n  File I/O error\n"), std::string::npos);
  EXPECT_FALSE(d.exists("nodir"));
}

}  // namespace
}  // namespace zak
