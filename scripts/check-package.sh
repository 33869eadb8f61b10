#!/usr/bin/env bash
# Checks the suite's .deb on a clean Debian 12: makes a minimal root with debootstrap (from the
# archive this machine's apt uses, or DEBIAN_MIRROR), installs the package there with apt (which
# must find every dependency from the package's own Depends, no Recommends), then, as an
# ordinary user, glosses a text with the installed reader in-process, and again through a
# session bus of the stock configuration that activates the installed dictionary server.
# Needs root. Slow (minutes): not part of the test run.
# Usage: scripts/check-package.sh DEB [ROOT]   (an existing ROOT from an earlier run is reused)
set -euo pipefail
deb=$(realpath "${1:?usage: check-package.sh DEB [ROOT]}")
root=${2:-$(mktemp -d /tmp/tarnlow-debian12.XXXXXX)}
chmod 755 "$root"  # mktemp makes it private, and the learner inside must reach everything under it
if [ ! -f "$root/etc/debian_version" ]; then
  mirror=${DEBIAN_MIRROR:-$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
                            grep -E '^(URIs:|deb )' | grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ')}
  debootstrap --variant=minbase bookworm "$root" "${mirror:?no Debian archive found: set DEBIAN_MIRROR}"
fi
cp "$deb" "$root/tmp/suite.deb"
cat >"$root/tmp/check.sh" <<'INSIDE'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
apt-get update -qq
apt-get install -y -qq --no-install-recommends /tmp/suite.deb >/tmp/apt.log
id learner >/dev/null 2>&1 || useradd -m learner
as_learner() { chroot --userspec=learner:learner / env HOME=/home/learner LANG=C.UTF-8 "$@"; }
printf 'The cat reads a good book.\n' >/home/learner/tiny.txt
chown learner:learner /home/learner/tiny.txt
as_learner tarnlow new /home/learner/tiny.txt /home/learner/tiny.QDW
as_learner tarnlow show /home/learner/tiny.QDW | tee /tmp/show.txt
grep -q '猫' /tmp/show.txt
echo "package check: the installed reader glosses in-process"

apt-get install -y -qq --no-install-recommends dbus-daemon >>/tmp/apt.log
rm -f /tmp/bus.address /tmp/bus.log
chroot --userspec=learner:learner / env HOME=/home/learner dbus-daemon --session --nofork --print-address=3 \
  3>/tmp/bus.address 2>/tmp/bus.log &
bus=$!
for _ in $(seq 50); do [ -s /tmp/bus.address ] && break; sleep 0.1; done
as_learner env DBUS_SESSION_BUS_ADDRESS="$(head -n 1 /tmp/bus.address)" timeout 120 tarnlow show /home/learner/tiny.QDW >/tmp/show-bus.txt
kill "$bus"
grep -q "Successfully activated service 'org.tarnlow.RIZEVIDIVAZOZIDIZO'" /tmp/bus.log
cmp /tmp/show.txt /tmp/show-bus.txt
echo "package check: the session bus started the installed dictionary server"
INSIDE
unshare --mount --propagation private bash -c "mount -t proc proc '$root/proc' && chroot '$root' bash /tmp/check.sh"
echo "package check: passed in $root"
