# unprivileged_user: prints the system user tovrik-e2e, made when missing; tests
# that run as root run as it what refuses root. Tests that start together on a
# new machine may each find it missing: they take turns under one lock, so
# that the first makes it whole (its group, then its entry) and the others
# find it made.
unprivileged_user() {
  local user=tovrik-e2e out
  if ! id "$user" >/dev/null 2>&1; then
    out=$(flock /tmp/.tovrik-e2e-user.lock sh -c '
        id "$1" >/dev/null 2>&1 ||
          useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1"' _ "$user" 2>&1) ||
      { echo "$out" >&2; return 1; }
  fi
  echo "$user"
}
