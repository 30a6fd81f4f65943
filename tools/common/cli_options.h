#pragma once
// Command-line options of the companion tools: "--name value" or "--name=value".
#include <initializer_list>
#include <string>
#include <vector>

namespace zak::tools {

struct CliOption {
  std::string name, value;
  bool help = false;  // --help or -h
};

// Reads the option at args[i] (one of `known`) and its value, leaving i on the
// last argument used. Returns what is wrong with it, or an empty text.
std::string next_option(const std::vector<std::string>& args, std::size_t& i,
                        std::initializer_list<const char*> known, CliOption& out);

}  // namespace zak::tools
