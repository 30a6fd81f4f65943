# mpirun options for zakaran-mpi on this one machine (the benchmark; the
# tests hold the same list): more ranks than cores allowed, no binding of a
# rank to one core (each rank runs several threads), quiet about exit
# statuses, and as root when run as root. Sourced.
ZAKARAN_MPIRUN_OPTIONS=(--oversubscribe --bind-to none -q)
if [ "$(id -u)" -eq 0 ]; then ZAKARAN_MPIRUN_OPTIONS+=(--allow-run-as-root); fi
