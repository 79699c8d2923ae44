# The jobs that a stage's builds, tests and fuzzers take, in $jobs: VELTA_JOBS
# when it is set, else as many as the machine has processors, at most 8, so
# that a shared machine keeps the rest for others. .ci/run and every stage
# source it, so that a stage run by itself takes the same.
cores=$(nproc)
jobs=${VELTA_JOBS:-$((cores < 8 ? cores : 8))}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "VELTA_JOBS must be a whole number of jobs, 1 or more; it is '$jobs'" >&2
  exit 2
fi
