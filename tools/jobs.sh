# Sourced by the scripts that build: $jobs, the number of jobs of every build and test run, is
# JOBS when that is set (JOBS=2 bash tools/test.sh), else one per processor.
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "$(basename "$0"): JOBS is the number of jobs, a whole number from 1: not '$jobs'" >&2
  exit 2
fi
export JOBS=$jobs
