#include "cli_options.h"

namespace zak::tools {

std::string next_option(const std::vector<std::string>& args, std::size_t& i,
                        std::initializer_list<const char*> known, CliOption& out) {
  out = CliOption{};
  std::string name = args[i];
  if (name == "--help" || name == "-h") {
    out.help = true;
    return {};
  }
  bool inline_value = false;
  if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
    out.value = name.substr(eq + 1);
    name = name.substr(0, eq);
    inline_value = true;
  }
  bool ok = false;
  for (const char* k : known) ok = ok || name == k;
  if (!ok) return "unknown argument '" + args[i] + "'";
  if (!inline_value) {
    if (i + 1 >= args.size()) return "option " + name + " needs a value";
    out.value = args[++i];
  }
  out.name = name;
  return {};
}

}  // namespace zak::tools
