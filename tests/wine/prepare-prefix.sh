#!/usr/bin/env bash
# Creates the tests' private Wine prefix below the Wine folder given as $1 and
# keeps the test-only stand-in programs installed in it.  Cheap once done.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$1"

# Wine links the user's Desktop, Documents and the like to the Linux home
# folder; plain folders keep what the tests create inside the prefix.
replace_home_links() {
  local link
  while IFS= read -r link; do
    rm -f "$link"
    mkdir -p "$link"
  done < <(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l)
}

# Right after a prefix is made, Wine may still be finishing its set-up and an
# import can fail: it is tried a few times.
import_test_settings() {
  local attempt
  for attempt in 1 2 3 4 5; do
    "$WINE_LOADER" regedit /S "$(winepath_of "$here/test-prefix.reg")" >/dev/null 2>&1 && return 0
    sleep 1
  done
  echo "prepare-prefix: could not import test-prefix.reg into $WINEPREFIX" >&2
  return 1
}

# Without mscoree and mshtml, wineboot does not offer to install Mono and Gecko,
# which would wait for someone to answer.
create_prefix() {
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" "$WINE_LOADER" wineboot --init >/dev/null 2>&1 || true
  import_test_settings
  replace_home_links
}

winepath_of() {
  echo "Z:${1//\//\\}"
}

# Each architecture tree leaves its stand-ins below stand-ins/.
install_stand_in() {
  local source=$1 target=$2
  [[ -f $source ]] || return 0
  cmp -s "$source" "$target" || cp -f "$source" "$target"
}

is_wine_program() {
  [[ -f $1 ]] && head -c 256 "$1" | grep -qa "Wine builtin DLL"
}

# The cmd.exe stand-in runs Wine's own cmd.exe, kept in wine-cmd-<arch> before
# the stand-in first takes its place.  A prefix that no longer holds Wine's
# cmd.exe anywhere keeps whatever it has.
install_cmd_stand_in() {
  local source=$1 system_cmd=$2 saved=$3
  [[ -f $source ]] || return 0
  if ! is_wine_program "$saved"; then
    is_wine_program "$system_cmd" || return 0
    mkdir -p "$(dirname "$saved")"
    cp -f "$system_cmd" "$saved"
  fi
  install_stand_in "$source" "$system_cmd"
}

# taskkill.exe replaces Wine's wherever the prefix runs taskkill (test-prefix.reg
# prefers it).  cmd.exe is run by 32-bit programs wherever they start it
# (Wine runs the file in syswow64 as it is) and by 64-bit ones while a test
# asks for it (tests/support/start_records.h); it records nothing unless a
# test asks, and hands everything to Wine's own cmd.exe.
install_stand_ins() {
  local arch system_dir windows_dir=$WINEPREFIX/drive_c/windows
  for arch in x86_64 i686; do
    system_dir=system32
    [[ $arch == i686 ]] && system_dir=syswow64
    [[ -d $windows_dir/$system_dir ]] || continue
    install_stand_in "$wine_dir/stand-ins/$arch/taskkill.exe" "$windows_dir/$system_dir/taskkill.exe"
    install_cmd_stand_in "$wine_dir/stand-ins/$arch/cmd.exe" "$windows_dir/$system_dir/cmd.exe" \
      "$windows_dir/wine-cmd-$arch/cmd.exe"
  done
}

mkdir -p "$wine_dir"
exec 9>"$wine_dir/prefix.lock"
flock 9
if [[ ! -f $wine_dir/prefix-ready ]]; then
  echo "prepare-prefix: creating the test prefix in $WINEPREFIX" >&2
  create_prefix
  touch "$wine_dir/prefix-ready"
fi
install_stand_ins
