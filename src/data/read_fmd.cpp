#include "data/data_readers.h"
#include "data/geometry.h"
#include "data/record_pass.h"

namespace zak {

namespace {
const std::vector<ItemSpec> fmd_record = {ItemSpec::Real(), ItemSpec::Real(), ItemSpec::Real()};

void set_angles(FaultDatum& d) {
  const DatumAngles a = datum_angles_from_vectors(d.normal, d.slip);
  d.dip_direction = a.dip_direction;
  d.dip = a.dip;
  d.slip_trend = a.slip_trend;
  d.slip_plunge = a.slip_plunge;
  d.sense = a.sense;
}
}  // namespace

void read_FMD_lines(Job& job, std::vector<std::string> lines) {
  FreeFormatReader in(std::move(lines));
  const int mechanisms = count_valid_records(job, "read_FMD", in, fmd_record, max_mechanisms,
                                             [](const std::vector<Value>&) { return true; });
  job.fault_data.resize(2 * static_cast<std::size_t>(mechanisms));
  job.has_fault_data = true;
  std::vector<Value> v;
  // Entry 2m-1 is the plane as given, entry 2m its auxiliary plane.
  for (int m = 0; m < mechanisms; ++m) {
    in.read_group(fmd_record, v);
    FaultDatum& a = job.fault_data[2 * static_cast<std::size_t>(m)];
    FaultDatum& b = job.fault_data[2 * static_cast<std::size_t>(m) + 1];
    const DatumVectors given = nodal_plane_vectors(v[0].real, v[1].real, v[2].real);
    a.normal = given.normal;
    a.slip = given.slip;
    const DatumVectors aux = auxiliary_plane(a.normal, a.slip);
    b.normal = aux.normal;
    b.slip = aux.slip;
    set_angles(a);
    set_angles(b);
  }
  job.n_data = static_cast<std::int16_t>(2 * mechanisms);
}

void read_FMD(Job& job) {
  read_FMD_lines(job, data_file_lines(job, "read_FMD"));
}

}  // namespace zak
