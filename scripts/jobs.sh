# Sourced by the scripts that build, test or check: talvo_jobs prints how
# many jobs they run at once. TALVO_JOBS sets it; by default the processors
# this process may use, at most 8: the machine may be shared, and more jobs
# than that make little of the build faster while they take the memory of
# as many compilers and engine processes.
talvo_jobs() {
  local n=${TALVO_JOBS:-}
  if [ -n "$n" ]; then
    if [[ ! $n =~ ^[1-9][0-9]*$ ]]; then
      echo "TALVO_JOBS must be a whole number from 1, not '$n'" >&2
      return 1
    fi
    echo "$n"
    return
  fi
  n=$(nproc)
  echo $((n < 8 ? n : 8))
}
