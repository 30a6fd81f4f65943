#include "core/warnings.h"

namespace zak {

Warnings::Warnings(std::ostream* out, std::string program, std::size_t per_file)
    : out_(out), program_(std::move(program)), per_file_(per_file) {}

void Warnings::emit(std::string line) {
  if (out_) *out_ << line << '\n' << std::flush;
  lines_.push_back(std::move(line));
}

void Warnings::add(const std::string& file, std::size_t line, std::string_view text) {
  ++count_;
  if (++per_file_count_[file] > per_file_) return;
  std::string out = program_;
  out.append(": ").append(file);
  if (line > 0) out.append(":").append(std::to_string(line));
  out.append(": warning: ").append(text);
  emit(std::move(out));
}

void Warnings::finish() {
  for (auto& [file, n] : per_file_count_) {
    if (n <= per_file_) continue;
    const std::size_t more = n - per_file_;
    std::string out = program_;
    out.append(": ").append(file).append(": warning: ").append(std::to_string(more)).append(" more not shown");
    emit(std::move(out));
    n = per_file_;
  }
}

}  // namespace zak
