#include <cstring>

#include "data/data_readers.h"
#include "data/geometry.h"
#include "data/record_pass.h"

namespace zak {

namespace {
const std::vector<ItemSpec> fdt_record = {ItemSpec::Real(), ItemSpec::Real(), ItemSpec::Real(),
                                          ItemSpec::Real(), ItemSpec::Text(1)};
bool is_sense_letter(char c) { return c != '\0' && std::strchr("NRSDnrsd", c) != nullptr; }
}  // namespace

void read_FDT_lines(Job& job, std::vector<std::string> lines) {
  FreeFormatReader in(std::move(lines));
  const int n = count_valid_records(job, "read_FDT", in, fdt_record, max_geological_data,
                                    [](const std::vector<Value>& v) { return is_sense_letter(v[4].text[0]); });
  job.fault_data.resize(static_cast<std::size_t>(n));
  job.has_fault_data = true;
  std::vector<Value> v;
  // Second pass: the data as read, with their vectors.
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
  read_FDT_lines(job, data_file_lines(job, "read_FDT"));
}

}  // namespace zak
