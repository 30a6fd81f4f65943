#include "cli_options.h"

#include "core/error.h"

namespace zak::tools {

CliOption next_option(const std::vector<std::string>& args, std::size_t& i, std::initializer_list<const char*> known) {
  CliOption out;
  std::string name = args[i];
  if (name == "--help" || name == "-h") {
    out.help = true;
    return out;
  }
  if (name == "--version") {
    out.version = true;
    return out;
  }
  bool inline_value = false;
  if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
    out.value = name.substr(eq + 1);
    name = name.substr(0, eq);
    inline_value = true;
  }
  bool ok = false;
  for (const char* k : known) ok = ok || name == k;
  if (!ok) throw Error::diagnostic("unknown argument '" + args[i] + "'");
  if (!inline_value) {
    if (i + 1 >= args.size()) throw Error::diagnostic("option " + name + " needs a value");
    out.value = args[++i];
  }
  out.name = name;
  return out;
}

}  // namespace zak::tools
