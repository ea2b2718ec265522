# Sourced by the scripts that need Debian packages (scripts/test.sh, .ci/run,
# bench/*.sh): one way to find and install what a machine lacks.
#
#   install_missing [--no-install-recommends] PACKAGE...
# installs the packages named that are not installed, with apt-get, as root.
# Run as another user it prints the `sudo apt-get install` line to run on
# stderr and returns 1 at once; on a machine without dpkg it does nothing.

# Prints the packages named that are not installed, one a line.
missing_packages() {
  command -v dpkg-query >/dev/null || return 0
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

install_missing() {
  local options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options=("$1")
    shift
  fi
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" != 0 ]; then
    echo "$0: this needs packages the machine lacks; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}
