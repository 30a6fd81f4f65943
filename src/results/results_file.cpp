#include "results/results_file.h"

#include "core/error.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/version.h"
#include "textio/text_out.h"

namespace zak {

std::string format_stamp(const Stamp& s) {
  return s.date.substr(0, 4) + "/" + s.date.substr(4, 2) + "/" + s.date.substr(6, 2) + " " +
         s.time.substr(0, 2) + ":" + s.time.substr(2, 2) + ":" + s.time.substr(4, 6);
}

std::string format_results(const JobResults& r) {
  std::string out;
  auto line = [&](const std::string& l) { out += l; out += '\n'; };
  line(plain_line(int_item(static_cast<std::int64_t>(r.data.size()), 7)));
  for (const FaultDatum& d : r.data)
    line(fixed1_item(d.dip_direction, 5) + fixed1_item(d.dip, 5) + fixed1_item(d.slip_trend, 6) +
         fixed1_item(d.slip_plunge, 5) + " " + std::string(1, d.sense));
  line(plain_line(int_item(r.grid_count, 12)));
  std::int64_t with_hits = 0;
  for (std::uint32_t h : r.hits) with_hits += h != 0;
  line(plain_line(int_item(with_hits, 12)));
  line(path_file_name(r.grid_file));
  for (std::size_t g = 0; g < r.hits.size(); ++g)
    if (r.hits[g] != 0) line(int_item(static_cast<std::int64_t>(g) + 1, 9) + int_item(r.hits[g], 9));
  line("Data = " + r.data_file.native());
  line(" k = " + int_item(r.k, 2));
  line(" Nrandom = " + int_item(r.random_subsets, 12));
  line(plain_line(r.clock_seed ? "Random_Seed()" : "Random_Seed(1)"));
  line(std::string("Function = ").append(trim_right(r.weight_label)));
  line(std::string("QX main ver. ").append(program_version));
  line("misft_threshold     = " + int_item(r.misfit_threshold, 12));
  line("Job Start = " + format_stamp(r.start));
  line("Job Eend = " + format_stamp(r.end));
  return out;
}

void save_results(const std::filesystem::path& save_file, const JobResults& r) {
  // A results file that cannot be put in place is the job's error; one whose
  // data could not be written is named with the system's reason.
  try {
    if (save_file.empty())
      throw Error::in("ZAK_save_results", "File I/O error").with_note("the results file name (SaveFile) is empty");
    write_file(save_file, format_results(r));
  } catch (const Error& e) {
    if (!e.write) throw;
    if (!e.write->writing)
      throw Error::in("ZAK_save_results", "File I/O error")
          .with_note("cannot write the results file " + shown_name(e.write->path) + ": " + e.write->reason);
    throw Error::diagnostic("cannot write the results file " + e.write->path + ": " + e.write->reason);
  }
}

}  // namespace zak
