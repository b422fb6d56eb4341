# A shell function for the Windows stage's scripts (sourced): waits up to 60 s for a window on
# the X display whose caption holds the text, and prints its id.
wait_window() {
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}
