// The free-format reader: groups of reals, integers and texts over fuzzed
// lines. The first byte chooses the shape of the group.
#include <cmath>
#include <limits>

#include "fuzz_support.h"
#include "textio/free_format.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Byte 0: group length 1..8; byte 1: one bit per item, real or other;
  // integers and texts alternate among the others.
  const std::size_t n = 1 + data[0] % 8;
  std::vector<ItemSpec> items;
  for (std::size_t i = 0; i < n; ++i) {
    if ((data[1] >> i) & 1) items.push_back(ItemSpec::Real());
    else if (i % 2) items.push_back(ItemSpec::Integer(-32768, 32767));
    else items.push_back(ItemSpec::Text(1 + i * 7));
  }
  FreeFormatReader in(fuzz::lines_of(data + 2, size - 2));
  std::vector<Value> v;
  // Each group uses at least one line, so the number of groups is bounded.
  std::size_t groups = 0, last = 0;
  for (;;) {
    const ReadStatus st = in.read_group(items, v);
    fuzz::check(v.size() == items.size(), "one value per item");
    if (st == ReadStatus::end_of_file) {
      fuzz::check(in.at_end(), "end of file leaves the reader at its end");
      break;
    }
    fuzz::check(in.next_line() > last || (groups == 0 && in.next_line() > 0), "a group moves on");
    last = in.next_line();
    if (st == ReadStatus::ok) {
      for (std::size_t i = 0; i < n; ++i) {
        switch (items[i].kind) {
          case ItemSpec::real: fuzz::check(std::isfinite(v[i].real), "real is finite"); break;
          case ItemSpec::integer:
            fuzz::check(v[i].integer >= items[i].lo && v[i].integer <= items[i].hi, "integer in range");
            break;
          case ItemSpec::text: fuzz::check(v[i].text.size() == items[i].width, "text width"); break;
        }
      }
    }
    fuzz::check(++groups <= size, "more groups than bytes");
    if (in.at_end()) break;
  }
  // The token conversions on the raw input as one token.
  const std::string_view tok(reinterpret_cast<const char*>(data + 2), std::min<std::size_t>(size - 2, 64));
  float f = 0;
  if (parse_real(tok, f)) fuzz::check(std::isfinite(f), "parse_real finite", tok);
  std::int64_t k = 0;
  if (parse_integer(tok, -128, 127, k)) fuzz::check(k >= -128 && k <= 127, "parse_integer range", tok);
  return 0;
}
