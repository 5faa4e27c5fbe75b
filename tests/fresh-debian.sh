#!/usr/bin/env bash
# The README's two commands on a fresh, minimal Debian 12: makes a debootstrap minbase chroot,
# copies a clean clone of this repository's HEAD into it (committed work only) and runs there,
# as root,
#   1. the demo command, its program offscreen for a few seconds (then once more with automatic
#      refresh and a CSV log, which must hold readouts of the simulated device), and
#   2. the test command (the whole CI: build, tests, sanitizers, fuzzing, the source package and
#      its three binary packages by dpkg-buildpackage, lintian), then
#   3. apt install of the brelin-monitor package alone on a second fresh minimal Debian 12: the
#      installed window's demo, brelin-cli, and no brelin-sim in /usr/bin; then brelin-sim's
#      package, and brelin-cli against it.
# Prints how long each step took. Needs root and debootstrap (setup.sh installs it).
#
#   bash tests/fresh-debian.sh [--keep] [--demo-only | --package-only] [FOLDER]
#
# --package-only runs, instead of the whole test command, only its package step
# (tests/ci/50-package.sh: dpkg-buildpackage, lintian) before the apt install.
# FOLDER (new or empty, outside the repository) holds the chroot; by default a new folder under
# /var/tmp. It is removed at the end unless --keep is given. DEBIAN_MIRROR overrides the
# archive (http://deb.debian.org/debian).
set -euo pipefail
keep=0 demo_only=0 package_only=0 root=
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    --demo-only) demo_only=1 ;;
    --package-only) package_only=1 ;;
    -*) echo "usage: $0 [--keep] [--demo-only | --package-only] [FOLDER]" >&2; exit 2 ;;
    *) root=$arg ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (bash setup.sh)" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
rev=$(git -C "$repo" rev-parse HEAD)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/brelin-fresh.XXXXXX)
else
  mkdir -p "$root"
  [ -z "$(ls -A "$root")" ] || { echo "$0: $root is not empty" >&2; exit 2; }
fi
root=$(cd "$root" && pwd)
case $root/ in "$repo"/*) echo "$0: the chroot must be outside the repository" >&2; exit 2 ;; esac

mounted=()
cleanup() {
  local i
  for (( i=${#mounted[@]}-1; i>=0; i-- )); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  local r
  for r in "$root" "$root.user"; do
    [ -e "$r" ] || continue
    if [ "$keep" -eq 0 ]; then
      # Only once nothing is mounted below it any more.
      if ! grep -q " $r/" /proc/mounts; then rm -rf "$r"; fi
    else
      echo "chroot kept in $r"
    fi
  done
}
trap cleanup EXIT
mount_in() {   # mount_in TARGET mount-arguments... (below $root, or below $into when set)
  local target=${into:-$root}$1; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

seconds() { date +%s; }
took() { local s=$(( $(seconds) - $1 )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
t0=$(seconds)

# A minimal Debian 12 in folder $1, with the archive's updates and security.
fresh_system() {
  local dir=$1
  [ -n "$dir" ] && [ "$dir" != / ] || exit 2
  debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
    { tail -n 30 "$dir.debootstrap.log" >&2; exit 1; }
  rm -f "$dir.debootstrap.log"
  # As an installed system has them: the updates and the security archive.
  cat >"$dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security} bookworm-security main
EOF
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  # Packages installed in a chroot start no services.
  printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
  chmod 755 "$dir/usr/sbin/policy-rc.d"
  mkdir -p -m 700 "$dir/run/user/0"
}
# Its system folders, mounted below $into (else $root).
fresh_mounts() {
  mount_in /proc -t proc proc
  mount_in /sys -t sysfs -o ro sysfs
  mount_in /dev --bind /dev
  # What is mounted below the chroot's /dev stays there, on hosts whose mounts are shared too.
  mount --make-rslave "${into:-$root}/dev"
  mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
  mount_in /dev/shm -t tmpfs -o mode=1777 shm
}

echo "== debootstrap --variant=minbase bookworm into $root"
t=$(seconds)
fresh_system "$root"
echo "   $(took "$t"), $(du -sh "$root" | cut -f1)"

echo "== a clean clone of $rev"
git clone -q --no-checkout "$repo" "$root/root/brelin-monitor"
git -C "$root/root/brelin-monitor" checkout -q "$rev"
rm -rf "$root/root/brelin-monitor/.git"   # a fresh machine need not have git

into= fresh_mounts

# The README's commands, as written there.
readme_command() {
  awk -v m="<!-- $1 -->" '$0 ~ m {f=1; next} f && /^```sh/ {g=1; next} g && /^```/ {exit} g {print}' \
    "$root/root/brelin-monitor/README.md"
}
demo_cmd=$(readme_command demo-command)
test_cmd=$(readme_command test-command)
[ -n "$demo_cmd" ] && [ -n "$test_cmd" ] || { echo "$0: README.md lacks its commands" >&2; exit 1; }
grep -q 'build/brelin-monitor --demo$' <<<"$demo_cmd" ||
  { echo "$0: the demo command no longer ends with build/brelin-monitor --demo" >&2; exit 1; }

# A root login's environment (with its runtime folder), the programs offscreen.
in_root() {   # in_root ROOT FOLDER COMMAND
  env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    XDG_RUNTIME_DIR=/run/user/0 QT_QPA_PLATFORM=offscreen \
    chroot "$1" /bin/bash -c "cd $2 && $3"
}
in_chroot() { in_root "$root" /root/brelin-monitor "$1"; }
logs=$root/root

# The program runs until it is stopped; `timeout` ends it after a few seconds (status 124).
# Any other end, 0 included, is a failure: the demo stopped by itself.
demo_seconds=${BRELIN_DEMO_SECONDS:-8}
echo "== demo command: $demo_cmd"
echo "   (its program offscreen, stopped after ${demo_seconds}s)"
t=$(seconds)
status=0
in_chroot "${demo_cmd%build/brelin-monitor --demo}timeout $demo_seconds build/brelin-monitor --demo" \
  >"$logs/demo-command.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  tail -n 40 "$logs/demo-command.log"
  echo "FAIL demo command (status $status); the whole log: $logs/demo-command.log (use --keep)" >&2
  exit 1
fi
grep '^Installing:' "$logs/demo-command.log" | cut -c1-300 | sed 's/^/   /'
echo "   demo command ok, $(took "$t"); the chroot now $(du -sh --exclude=proc --exclude=sys --exclude=dev "$root" | cut -f1)"

echo "== the demo shows readouts (--auto-refresh --csv)"
status=0
in_chroot "rm -f /tmp/demo.csv; timeout $demo_seconds build/brelin-monitor --demo --auto-refresh --csv /tmp/demo.csv" || status=$?
# Rows past the header whose RSRP (the 8th field) is a level in dBm.
rows=$(awk -F, 'NR > 1 && $8 ~ /^-[0-9]/' "$root/tmp/demo.csv" 2>/dev/null | wc -l)
[ "$status" -eq 124 ] && [ "${rows:-0}" -ge 1 ] ||
  { echo "FAIL demo readouts (status $status, ${rows:-0} rows with an RSRP)" >&2; exit 1; }
echo "   $rows readout rows, the last: $(tail -n 1 "$root/tmp/demo.csv")"

if [ "$package_only" -eq 1 ]; then
  test_cmd="bash setup.sh && bash tests/ci/50-package.sh"
fi
if [ "$demo_only" -eq 0 ]; then
  echo "== test command: $test_cmd"
  t=$(seconds)
  log=$logs/test-command.log
  status=0
  in_chroot "$test_cmd" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "FAIL test command (status $status), $(took "$t"); the whole log: $log (use --keep)" >&2
    exit 1
  fi
  grep -E '^(100% tests passed|fuzzing:|package ok|lintian:|== )' "$log" | sed 's/^/   /'
  echo "   test command ok, $(took "$t")"

  # The package step left the packages in build-package/. brelin-monitor alone, installed by
  # apt as a user would (with what it recommends) on a second fresh system that has none of
  # the build's packages, gives a working window and brelin-cli, and no brelin-sim; then
  # brelin-sim from its own package.
  user=$root.user
  echo "== brelin-monitor alone on a second fresh Debian 12 in $user"
  t=$(seconds)
  mkdir "$user"
  fresh_system "$user"
  into=$user fresh_mounts
  cp "$root"/root/brelin-monitor/build-package/brelin-monitor_*.deb "$root"/root/brelin-monitor/build-package/brelin-sim_*.deb "$user/tmp/"
  rm -f "$user"/tmp/*-dbgsym_*
  log=$logs/install.log
  status=0
  in_root "$user" /tmp 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y ./brelin-monitor_*.deb' \
    >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { tail -n 30 "$log"; echo "FAIL apt install of brelin-monitor (status $status)" >&2; exit 1; }
  set_up=$(grep -c '^Setting up' "$log")
  in_root "$user" /tmp '! command -v brelin-sim && brelin-cli --version && brelin-monitor -V' ||
    { echo "FAIL the installed brelin-monitor: brelin-sim is there, or a program does not answer" >&2; exit 1; }
  status=0
  in_root "$user" /tmp "timeout $demo_seconds brelin-monitor --demo --auto-refresh --csv /tmp/installed.csv" \
    >"$logs/installed-demo.log" 2>&1 || status=$?
  rows=$(awk -F, 'NR > 1 && $8 ~ /^-[0-9]/' "$user/tmp/installed.csv" 2>/dev/null | wc -l)
  [ "$status" -eq 124 ] && [ "${rows:-0}" -ge 1 ] ||
    { cat "$logs/installed-demo.log"; echo "FAIL the installed demo (status $status, ${rows:-0} rows with an RSRP)" >&2; exit 1; }
  in_root "$user" /tmp 'export DEBIAN_FRONTEND=noninteractive; apt-get install -y ./brelin-sim_*.deb >/dev/null &&
      { brelin-sim --port 0 >/tmp/sim.url & sim=$!; }; for _ in $(seq 50); do [ -s /tmp/sim.url ] && break; sleep 0.1; done
      BRELIN_PASSWORD=admin brelin-cli --device "$(head -n1 /tmp/sim.url)" --json signal; status=$?; kill $sim; exit $status' \
    >"$logs/installed-cli.log" 2>&1 ||
    { cat "$logs/installed-cli.log"; echo "FAIL the installed brelin-cli against the installed brelin-sim" >&2; exit 1; }
  echo "   apt set up $set_up packages ($(du -sh --exclude=proc --exclude=sys --exclude=dev "$user" | cut -f1) in all);" \
       "the demo wrote $rows readout rows without brelin-sim; brelin-cli read brelin-sim's signal; $(took "$t")"
fi
echo "fresh Debian 12: all passed in $(took "$t0")"
