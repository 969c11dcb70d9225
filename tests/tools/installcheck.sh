#!/usr/bin/env bash
# The install step's check: on this machine (where CI has just run the install) it finds every
# package of its list installed, and it reports a name dpkg knows only as a virtual package (as
# libqt6svg6-dev is on Debian 12, which made every run reinstall) as missing rather than as present.
set -uo pipefail
script="$1/scripts/install-deps.sh"

if ! missing=$(bash "$script" --check); then
  echo "the install check finds these missing: $missing"
  exit 1
fi

copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
sed 's/^packages=(/packages=(\n  libqt6svg6-dev/' "$script" >"$copy"
if reported=$(bash "$copy" --check); then
  echo "the install check took the virtual package libqt6svg6-dev for installed"
  exit 1
fi
if [ "$reported" != "libqt6svg6-dev" ]; then
  echo "the install check reported \"$reported\" where only libqt6svg6-dev is missing"
  exit 1
fi
echo "every package is installed; a virtual name is reported missing"
