# Sourced: phase NAME COMMAND... runs a command and keeps its time; the
# times are printed when the script ends.
phase_times=()
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  phase_times+=("  $name: $((SECONDS - start)) s")
}
phase_report() { [ ${#phase_times[@]} -eq 0 ] || printf '%s\n' "phase times:" "${phase_times[@]}"; }
trap phase_report EXIT
