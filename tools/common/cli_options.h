#pragma once
// Command-line options of the companion tools: "--name value" or "--name=value".
#include <initializer_list>
#include <string>
#include <vector>

namespace zak::tools {

struct CliOption {
  std::string name, value;
  bool help = false;     // --help or -h
  bool version = false;  // --version
};

// Reads the option at args[i] (one of `known`) and its value, leaving i on the
// last argument used. What is wrong with it is a diagnostic (zak::Error).
CliOption next_option(const std::vector<std::string>& args, std::size_t& i, std::initializer_list<const char*> known);

}  // namespace zak::tools
