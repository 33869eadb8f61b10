#!/usr/bin/env bash
# Checks the suite's .deb on a clean Debian 12: makes a minimal root with debootstrap (from the
# archive this machine's apt uses, or DEBIAN_MIRROR), installs the package there with apt (which
# must find every dependency from the package's own Depends, no Recommends), then, as an
# ordinary user who never ran a set-up script: glosses a text with the installed reader
# in-process, and again through a session bus of the stock configuration that activates the
# installed dictionary server; translates a page with the installed translator; starts the
# browser and the Flash player (on Qt's offscreen platform) and sees them running; speaks into a
# WAV file, is told that speech is not ready without a sound server, and speaks through one
# (PulseAudio, which the package recommends, with a null output).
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
# A lesson movie for the player, when the shared test data are beside the checkout.
movie=$(dirname "$(realpath "$0")")/../../shared/data/swf/shumway__timeline_Simple.swf
rm -rf "$root/tmp/lessons" && mkdir -p "$root/tmp/lessons"
[ -f "$movie" ] && cp "$movie" "$root/tmp/lessons/"
cat >"$root/tmp/check.sh" <<'INSIDE'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
apt-get update -qq
apt-get install -y -qq --no-install-recommends /tmp/suite.deb >/tmp/apt.log
# A new learner each run, even in a reused root: nothing of an earlier run's settings.
if id learner >/dev/null 2>&1; then userdel -r learner 2>/dev/null || true; fi
useradd -m learner
as_learner() { chroot --userspec=learner:learner / env HOME=/home/learner LANG=C.UTF-8 "$@"; }
printf 'The cat reads a good book.\n' >/home/learner/tiny.txt
chown learner:learner /home/learner/tiny.txt
as_learner tarnlow new /home/learner/tiny.txt /home/learner/tiny.QDW
as_learner tarnlow show /home/learner/tiny.QDW 2>/tmp/show.log | tee /tmp/show.txt
grep -q '猫' /tmp/show.txt
if grep 'no word classes' /tmp/show.log >&2; then exit 1; fi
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

# The translator as a learner without settings: written on first use, naming the installed files.
printf '<html><head><title>Page</title></head><body><p>The cat reads a good book.</p></body></html>\n' >/home/learner/page.html
chown learner:learner /home/learner/page.html
as_learner mirelight translate /home/learner/page.html -o /home/learner/translated.html
grep -q 'cat(猫)' /home/learner/translated.html
grep -q "^System.mdb=/home/learner/.config/tarnlow/systemroot/System.mdb" /home/learner/.config/tarnlow/systemroot/WordWispon.ini
echo "package check: the installed translator glosses a page on first use"

# The browser and the reader's window (through the bus, which starts the server) and the player
# keep running.
running() {  # running NAME LOG COMMAND...: started, and still there five seconds later
  local name=$1 log=$2; shift 2
  chroot --userspec=learner:learner / env HOME=/home/learner LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@" >"$log" 2>&1 &
  local pid=$!
  sleep 5
  if ! kill -0 "$pid" 2>/dev/null; then cat "$log" >&2; echo "package check: $name ended early" >&2; exit 1; fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
  if grep -E 'cannot open shared object|Could not (load|find) the Qt platform plugin' "$log" >&2; then exit 1; fi
}
rm -f /tmp/bus.address /tmp/bus.log
chroot --userspec=learner:learner / env HOME=/home/learner dbus-daemon --session --nofork --print-address=3 \
  3>/tmp/bus.address 2>/tmp/bus.log &
bus=$!
for _ in $(seq 50); do [ -s /tmp/bus.address ] && break; sleep 0.1; done
running quenscope /tmp/quenscope.log env DBUS_SESSION_BUS_ADDRESS="$(head -n 1 /tmp/bus.address)" quenscope
running tarnlow /tmp/tarnlow.log env DBUS_SESSION_BUS_ADDRESS="$(head -n 1 /tmp/bus.address)" tarnlow
kill "$bus"
grep -q "Successfully activated service 'org.tarnlow.RIZEVIDIVAZOZIDIZO'" /tmp/bus.log
running flickmoor /tmp/flickmoor.log flickmoor /tmp/lessons
echo "package check: the browser and the reader reached the dictionary and the player ran"

# Speech: into a file with the engine alone; not ready, saying why, without a sound server; heard
# through one.
as_learner tarnlow speak -o /home/learner/hello.wav "Hello, learner."
[ "$(head -c 4 /home/learner/hello.wav)" = RIFF ] && [ "$(stat -c %s /home/learner/hello.wav)" -gt 20000 ]
if as_learner tarnlow speak "Hello" 2>/tmp/speak.log; then echo "package check: speech ready without a sound server" >&2; exit 1; fi
grep -q '没有找到音频输出设备' /tmp/speak.log
apt-get install -y -qq --no-install-recommends pulseaudio >>/tmp/apt.log
mkdir -p /tmp/learner-run && chown learner:learner /tmp/learner-run && chmod 700 /tmp/learner-run
chroot --userspec=learner:learner / env HOME=/home/learner XDG_RUNTIME_DIR=/tmp/learner-run pulseaudio -n \
  --daemonize=no --exit-idle-time=-1 --use-pid-file=no -L module-null-sink \
  -L "module-native-protocol-unix socket=/tmp/learner-run/native" >/tmp/pulse.log 2>&1 &
sound=$!
for _ in $(seq 100); do [ -S /tmp/learner-run/native ] && break; sleep 0.1; done
as_learner env XDG_RUNTIME_DIR=/tmp/learner-run PULSE_SERVER=unix:/tmp/learner-run/native timeout 60 \
  tarnlow speak "Speech works for a new learner."
kill "$sound"
echo "package check: speech is written, refused without a sound server, and heard through one"
INSIDE
unshare --mount --propagation private bash -c "mount -t proc proc '$root/proc' && chroot '$root' bash /tmp/check.sh"
echo "package check: passed in $root"
