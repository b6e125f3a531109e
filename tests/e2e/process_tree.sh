# descendants PID: the ids of the process's children, their children and so
# on, found through their parents' ids, never by name.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
