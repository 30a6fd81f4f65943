#pragma once

namespace zak {

// Flush denormal results of floating-point arithmetic to zero on the calling
// thread. Every thread that computes orientations or misfits sets it.
void set_flush_to_zero();

}  // namespace zak
