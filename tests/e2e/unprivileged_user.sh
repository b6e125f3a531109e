# unprivileged_user: prints the system user tovrik-e2e, made when missing; tests
# that run as root run as it what refuses root. Tests that start together on a
# new machine may each find it missing: one useradd makes it, and another
# failing because it now exists is no fault.
unprivileged_user() {
  local user=tovrik-e2e out
  if ! id "$user" >/dev/null 2>&1; then
    out=$(useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>&1) ||
      id "$user" >/dev/null 2>&1 || { echo "$out" >&2; return 1; }
  fi
  echo "$user"
}
