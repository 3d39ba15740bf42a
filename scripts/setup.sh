#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (only what is missing),
# then configures and builds into build/. Sourced by run.sh and test.sh.
set -euo pipefail

STAMPWRIGHT_PACKAGES=(
  g++ cmake ninja-build pkg-config libxcb1-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev qt6-qpa-plugins
  xvfb xauth xdotool x11-utils openbox dbus e2fsprogs util-linux tzdata locales
  dpkg-dev file desktop-file-utils appstream man-db groff-base binutils gzip
  poppler-utils fonts-dejavu-core
  # translations/: lupdate and lrelease (with their CMake package); Qt's own
  # texts of the standard dialogs (qtbase_*.qm)
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # the run journal's checksum
  zlib1g-dev
  # platform/VolumeIdentity: a volume's UUID read from its superblock
  libblkid-dev
  # app/StartupWarmUp: fontconfig reads its fonts on a thread while the
  # window program starts
  libfontconfig-dev
  # the Exif and HEIC readers of the reader process (dates/ExifReader, dates/HeifReader)
  libexiv2-dev libheif-dev
  # tests/touch/tst_ntfscreation: a real NTFS volume (mkntfs, ntfs-3g over FUSE)
  ntfs-3g
  # tests/common/VolumeImages.h: FAT and exFAT volumes from image files, as
  # memory cards are read (mkfs.vfat and fusefat, mkfs.exfat and exfat-fuse)
  dosfstools fusefat exfatprogs exfat-fuse
  # dates/: the readers of video and audio (MediaInfoLib, TagLib), PDF
  # (poppler-qt6) and office files (QuaZip)
  libmediainfo-dev libtag1-dev libpoppler-qt6-dev libquazip1-qt6-dev
  # scripts/fuzz.sh: clang and its libFuzzer
  clang libclang-rt-14-dev
  # tests/latencyfs: a FUSE file system with a delay on every request
  libfuse3-dev fuse3
  # bench/slow_volume.sh --photos and bench/from_metadata.sh: jhead -ft, the
  # command the dates from contents are measured against
  jhead
  # tests/a11y: the accessibility bus and its registry (at-spi2-core), and the
  # library its walker reads the windows' tree with, as a screen reader does
  at-spi2-core libatspi2.0-dev
)

stampwright_install_packages() {
  local missing=()
  local p
  for p in "${STAMPWRIGHT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# The German locale the translated-menus test starts the program in.
stampwright_locales() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen
}

stampwright_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # ccache, where installed, makes rebuilds of other checkouts cheap.
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$root/build" -G Ninja "${launcher[@]}"
  cmake --build "$root/build" --parallel "$(nproc)"
}

stampwright_install_packages
stampwright_locales
stampwright_build
