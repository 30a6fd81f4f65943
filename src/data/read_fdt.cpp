#include <cstring>

#include "app/error_report.h"
#include "data/data_readers.h"
#include "data/geometry.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
const std::vector<ItemSpec> fdt_record = {ItemSpec::Real(), ItemSpec::Real(), ItemSpec::Real(),
                                          ItemSpec::Real(), ItemSpec::Text(1)};
bool is_sense_letter(char c) { return c != '\0' && std::strchr("NRSDnrsd", c) != nullptr; }
}  // namespace

void read_FDT_lines(Job& job, std::vector<std::string> lines) {
  FreeFormatReader in(std::move(lines));
  // Validation pass: every datum must read, with a known letter.
  std::vector<Value> v;
  int n = 0;
  while (!in.only_blank_lines_left()) {
    if (in.read_group(fdt_record, v) != ReadStatus::ok || !is_sense_letter(v[4].text[0]))
      report_fatal_error(job, "Invalid data at line number", n + 1);
    if (n == max_geological_data) report_fatal_error(job, "Too many data");
    ++n;
  }
  if (job.has_fault_data) report_fatal_error(job, "Memory allocation error");
  job.fault_data.resize(static_cast<std::size_t>(n));
  job.has_fault_data = true;
  // Second pass: the data as read, with their vectors.
  in.rewind();
  for (int i = 0; i < n; ++i) {
    in.read_group(fdt_record, v);
    FaultDatum& d = job.fault_data[static_cast<std::size_t>(i)];
    d.dip_direction = v[0].real;
    d.dip = v[1].real;
    d.slip_trend = v[2].real;
    d.slip_plunge = v[3].real;
    d.sense = v[4].text[0];
    const DatumVectors dv =
        datum_vectors_from_angles(d.dip_direction, d.dip, d.slip_trend, d.slip_plunge, d.sense);
    d.normal = dv.normal;
    d.slip = dv.slip;
  }
  job.n_data = static_cast<std::int16_t>(n);
}

void read_FDT(Job& job) {
  job.current_routine = "read_FDT";
  auto lines = read_text_lines(std::string(trim_right(job.settings.DataFile)), nullptr);
  if (!lines) report_fatal_error(job, "Data file not found");
  read_FDT_lines(job, std::move(*lines));
}

}  // namespace zak
