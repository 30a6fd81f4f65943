// zakaran-synth: synthetic fault-slip data or focal mechanisms from known stress states.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fault_synthesis.h"
#include "output_file.h"
#include "synth_options.h"

namespace {
int fail(const std::string& why) {
  std::fprintf(stderr, "zakaran-synth: %s\n", why.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace zak;
  const std::vector<std::string> args(argv + 1, argv + argc);
  synth::SynthOptions opt;
  if (const std::string why = synth::parse_synth_options(args, opt); !why.empty()) return fail(why + " (see --help)");
  if (opt.help) {
    std::fputs(synth::synth_usage, stdout);
    return 0;
  }
  const auto faults = synth::synthesize(opt.count, opt.stresses, opt.shares, opt.noise, opt.seed);
  std::string text;
  for (const auto& f : faults) text += opt.type == synth::DataType::fdt ? synth::fdt_line(f) : synth::fmd_line(f);
  if (auto why = stress::write_file_atomically(opt.output, text); !why.empty())
    return fail("cannot write '" + opt.output + "': " + why);
  const auto counts = synth::state_counts(opt.count, opt.shares);
  std::printf("%d %s written to %s:", opt.count,
              opt.type == synth::DataType::fdt ? "faults" : "focal mechanisms", opt.output.c_str());
  for (std::size_t s = 0; s < counts.size(); ++s)
    std::printf("%s %d from stress %zu", s ? "," : "", counts[s], s + 1);
  std::printf("\n");
  return 0;
}
