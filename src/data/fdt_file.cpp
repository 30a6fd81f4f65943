#include "data/fdt_file.h"

#include <cstring>

#include "core/warnings.h"
#include "data/geometry.h"
#include "data/plausible_angles.h"
#include "data/record_pass.h"
#include "textio/text_out.h"

namespace zak {

namespace {
constexpr const char* routine = "read_FDT";
const std::vector<ItemSpec> fdt_record = {ItemSpec::Real(), ItemSpec::Real(), ItemSpec::Real(),
                                          ItemSpec::Real(), ItemSpec::Text(1)};
bool is_sense_letter(char c) { return c != '\0' && std::strchr("NRSDnrsd", c) != nullptr; }
}  // namespace

std::vector<FaultDatum> read_fdt_lines(std::vector<std::string> lines, const std::string& file, Warnings* warnings) {
  FreeFormatReader in(std::move(lines));
  const RecordFile f{routine, file, "datum", "data",
                     "dip direction, dip, slip-line trend and plunge (numbers) and a sense letter N, R, D or S"};
  const int n = count_valid_records(f, in, fdt_record, max_geological_data, [](const std::vector<Value>& v) {
    const char c = v[4].text[0];
    return is_sense_letter(c) ? std::string() : "the sense letter " + shown_text(v[4].text.substr(0, 1)) + " is not one of N, R, D, S";
  });
  std::vector<FaultDatum> data(static_cast<std::size_t>(n));
  std::vector<Value> v;
  // Second pass: the data as read, with their vectors.
  for (std::size_t i = 0; i < data.size(); ++i) {
    FaultDatum& d = data[i];
    in.read_group(fdt_record, v);
    d.dip_direction = v[0].real;
    d.dip = v[1].real;
    d.slip_trend = v[2].real;
    d.slip_plunge = v[3].real;
    d.sense = v[4].text[0];
    const DatumVectors dv =
        datum_vectors_from_angles(d.dip_direction, d.dip, d.slip_trend, d.slip_plunge, d.sense);
    d.normal = dv.normal;
    d.slip = dv.slip;
    if (warnings)
      if (const std::string w = implausible_fdt_angles(d.dip_direction, d.dip, d.slip_trend, d.slip_plunge); !w.empty())
        warnings->add(file, in.group_line() + 1, "datum " + std::to_string(i + 1) + ": " + w);
  }
  return data;
}

std::vector<FaultDatum> read_fdt_file(const std::filesystem::path& path, Warnings* warnings) {
  return read_fdt_lines(data_file_lines(path, routine), path.native(), warnings);
}

std::string fdt_exact_line(const FaultDatum& d) {
  return shortest_real(d.dip_direction) + " " + shortest_real(d.dip) + " " + shortest_real(d.slip_trend) + " " +
         shortest_real(d.slip_plunge) + " " + std::string(1, d.sense) + "\n";
}

std::string fdt_line(const FdtRecord& r, AngleStyle style) {
  if (style == AngleStyle::two_decimals)
    return formatted("%.2f %.2f %.2f %.2f %c\n", r.dip_direction, r.dip, r.slip_trend, r.slip_plunge, r.sense);
  return formatted("%6.1f %5.1f %6.1f %5.1f %c\n", r.dip_direction, r.dip, r.slip_trend, r.slip_plunge, r.sense);
}

}  // namespace zak
