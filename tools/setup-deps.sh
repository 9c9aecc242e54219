#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# apt-get update runs only when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libxerces-c-dev libicu-dev libboost-dev libboost-date-time-dev libboost-thread-dev
  libboost-system-dev libboost-iostreams-dev libpcre2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 clang libclang-rt-14-dev libxml2-utils
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core poppler-utils
  strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
