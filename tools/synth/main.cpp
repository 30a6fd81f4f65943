// zakaran-synth: synthetic fault-slip data or focal mechanisms from known stress states.
#include <cstdio>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_writer.h"
#include "core/version.h"
#include "fault_synthesis.h"
#include "synth_options.h"

namespace {

// Turns command-line options into a file of synthetic faults or focal mechanisms and reports how
// many came from each stress state. Control runs from main into run, which parses, synthesizes,
// formats, writes and then summarizes; errors come back here to be printed on stderr and become
// exit status 1.
int fail(const std::string& why) {
  std::fprintf(stderr, "zakaran-synth: %s\n", why.c_str());
  return 1;
}

int run(const std::vector<std::string>& args) {
  using namespace zak;
  synth::SynthOptions opt;
  // Caught separately from main's handler so that only option errors carry the hint about --help.
  try {
    opt = synth::parse_synth_options(args);
  } catch (const Error& e) {
    return fail(std::string(e.what()) + " (see --help)");
  }
  if (opt.help) {
    std::fputs(synth::synth_usage, stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("zakaran-synth %s\n", program_version);
    return 0;
  }
  // Notes go to stderr, keeping stdout for the summary.
  for (const std::string& n : opt.notes) std::fprintf(stderr, "zakaran-synth: %s\n", n.c_str());
  const auto faults = synth::synthesize(opt.count, opt.stresses, opt.shares, opt.noise, opt.seed);
  std::string text;
  for (const auto& f : faults) text += opt.type == synth::DataType::fdt ? synth::fdt_line(f) : synth::fmd_line(f);
  write_file(opt.output, text);
  // What is said is counted from what was written.
  std::vector<int> counts(opt.stresses.size(), 0);
  // Each state is a zero-based index into opt.stresses; the printed number is one higher, so state
  // 0 appears as "stress 1".
  for (const auto& f : faults) ++counts[static_cast<std::size_t>(f.state)];
  std::printf("%zu %s written to %s:", faults.size(),
              opt.type == synth::DataType::fdt ? "faults" : "focal mechanisms", opt.output.c_str());
  for (std::size_t s = 0; s < counts.size(); ++s)
    std::printf("%s %d from stress %zu", s ? "," : "", counts[s], s + 1);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const zak::Error& e) {
    return fail(e.what());
  }
}
