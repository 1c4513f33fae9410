#!/bin/sh
# Runs the desktop reminder tests of the test program $1 under a session bus of their own, with a
# notification daemon (dunst) on a virtual display. A missing tool skips (exit 77) with its name;
# scripts/setup.sh installs them all.
set -u
tests=$1
for tool in dbus-run-session dunst dunstctl Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export AEROLUMO_TESTS="$tests" WORK="$work"
exec timeout 60 dbus-run-session -- sh -c '
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  xvfb=$!
  i=0; while [ ! -s "$WORK/display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  DISPLAY=":$(cat "$WORK/display")" dunst >"$WORK/dunst.log" 2>&1 &
  dunst=$!
  i=0; while ! dunstctl is-paused >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  AEROLUMO_NOTIFICATION_DAEMON=dunst "$AEROLUMO_TESTS" --gtest_filter="DesktopReminders.*"
  rc=$?
  kill $dunst $xvfb 2>/dev/null
  exit $rc'
