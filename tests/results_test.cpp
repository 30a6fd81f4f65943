#include <gtest/gtest.h>

#include "results/results_file.h"

namespace zak {
namespace {

TEST(ResultsFile, RecordsInOrder) {
  const std::vector<FaultDatum> data = {{5.0f, 60.0f, 95.3f, 12.0f, 'N', {}, {}},
                                        {-100.0f, 0.04f, 359.96f, -1.8f, 'd', {}, {}}};
  std::vector<std::uint32_t> hits(17, 0);
  hits[2] = 12;
  hits[16] = 1;
  JobResults r;
  r.data = data;
  r.grid_count = 17;
  r.hits = hits;
  r.grid_file = "/home/u/grids/cgp_01.txt";
  r.data_file = "sub/data.fdt";
  r.k = 5;
  r.random_subsets = 0;
  r.misfit_threshold = 30;
  r.weight_label = "Gaussian 30 deg";
  r.start = {"20110503", "142207.123"};
  r.end = {"20110503", "142208.004"};
  EXPECT_EQ(format_results(r),
            "       2\n"
            "  5.0 60.0  95.3 12.0 N\n"
            "*****  0.0 360.0 -1.8 d\n"
            "           17\n"
            "            2\n"
            "cgp_01.txt\n"
            "        3       12\n"
            "       17        1\n"
            "Data = sub/data.fdt\n"
            " k =  5\n"
            " Nrandom =            0\n"
            " Random_Seed(1)\n"
            "Function = Gaussian 30 deg\n"
            "QX main ver. 7.0\n"
            "misft_threshold     =           30\n"
            "Job Start = 2011/05/03 14:22:07.123\n"
            "Job Eend = 2011/05/03 14:22:08.004\n");
  r.clock_seed = true;
  r.random_subsets = 2000;
  const std::vector<std::uint32_t> none(17, 0);
  r.hits = none;
  const std::string text = format_results(r);
  EXPECT_NE(text.find("            0\ncgp_01.txt\nData = "), std::string::npos);  // no record 6 at all
  EXPECT_NE(text.find(" Nrandom =         2000\n Random_Seed()\n"), std::string::npos);
}

}  // namespace
}  // namespace zak
