#include <gtest/gtest.h>

#include "results/results_file.h"
#include "test_support.h"

namespace zak {
namespace {

TEST(ResultsFile, RecordsInOrder) {
  test::JobFixture f;
  Job& job = f.job;
  job.fault_data.resize(2);
  job.fault_data[0] = {5.0f, 60.0f, 95.3f, 12.0f, 'N', {}, {}};
  job.fault_data[1] = {-100.0f, 0.04f, 359.96f, -1.8f, 'd', {}, {}};
  job.n_data = 2;
  job.grid_points.resize(17);
  job.n_grid = 17;
  job.grid_points[2].hit_count = 12;
  job.grid_points[16].hit_count = 1;
  job.settings.grid_file_path = "/home/u/grids/cgp_01.txt";
  job.settings.DataFile = "sub/data.fdt   ";
  job.settings.k = 5;
  job.settings.Nrandom = 0;
  job.settings.misft_threshold = 30;
  job.weight_label = "Gaussian 30 deg";
  const Stamp start{"20110503", "142207.123"}, end{"20110503", "142208.004"};
  EXPECT_EQ(format_results(job, start, end),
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
  job.settings.clock_seed = true;
  job.settings.Nrandom = 2000;
  for (auto& g : job.grid_points) g.hit_count = 0;
  const std::string text = format_results(job, start, end);
  EXPECT_NE(text.find("            0\ncgp_01.txt\nData = "), std::string::npos);  // no record 6 at all
  EXPECT_NE(text.find(" Nrandom =         2000\n Random_Seed()\n"), std::string::npos);
}

}  // namespace
}  // namespace zak
