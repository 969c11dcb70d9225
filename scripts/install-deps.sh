#!/usr/bin/env bash
# Installs every Debian package WinKYR needs to build, run and test.
# Idempotent and non-interactive: packages already present are skipped, and when everything is
# present it changes nothing and reaches no package source.
#   --check   installs nothing: lists what is missing, one name a line, and exits 1 if anything is.
# Every name is a real package (not one that another package only provides), since the check asks
# dpkg for each name as installed.
set -euo pipefail
check_only=0
if [ "${1:-}" = "--check" ]; then check_only=1; fi

packages=(
  # compiler and build tools; git and clang-format for the formatting check, Python for the layout test
  g++ cmake ninja-build ccache pkg-config git clang-format python3
  # Qt 6: widgets, OpenGL widgets, print support, SVG, multimedia, uic
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev
  qt6-multimedia-dev qt6-qpa-plugins
  # instrument links
  libserialport-dev libftdi1-dev
  # speech
  libespeak-ng-dev espeak-ng-data
  # toolbar and menu pictures (freely licensed icon theme)
  adwaita-icon-theme
  # off-screen OpenGL, GLU, glyph outlines and the fonts they are found among (fontconfig keeps their cache)
  libosmesa6-dev libglu1-mesa-dev libgl-dev libfreetype-dev libfontconfig-dev fonts-liberation fontconfig
  # Motion-JPEG frames of the 3-D view's films
  libjpeg62-turbo-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # dense kernels; OpenBLAS also carries the LAPACK routines the tests compare with
  libopenblas-dev
  # test oracles (used only by tests and benchmarks): FFTW, Eigen, ezdxf for the DXF files of the ground
  # model, ffprobe (FFmpeg) for sound and video files
  libfftw3-dev libeigen3-dev python3-ezdxf ffmpeg
  # the independent reference of the GPS projection tests (PROJ through Python)
  python3-pyproj
  # the picture tests' large PNG files, compressed as they are written
  zlib1g-dev
  # a display server for window tests
  xvfb xauth
  # the comma-decimal locale the file-format tests switch to
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

have_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}

if [ "$check_only" -eq 1 ]; then
  for p in "${missing[@]}"; do echo "$p"; done
  if ! have_comma_locale; then echo "locale de_DE.UTF-8"; fi
  [ ${#missing[@]} -eq 0 ] && have_comma_locale
  exit
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# German number formats (decimal comma) for the tests that check files keep the point.
if ! have_comma_locale; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
