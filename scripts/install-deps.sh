#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the MinGW-w64
# cross compiler, 64-bit Wine, Xvfb, and the Korean locale under which Wine's
# ANSI code page is 949; for the browser tier (tests/browser) Chromium,
# Firefox ESR, xdg-utils, node and, into build/node, the pinned
# puppeteer-core. Safe to run again; it installs only what is missing.
# With --bench it also installs what scripts/bench.sh needs; with
# --no-puppeteer it leaves out the npm part (the plain demo's case).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

need=()
command -v x86_64-w64-mingw32-g++ >/dev/null || need+=(g++-mingw-w64-x86-64)
command -v x86_64-w64-mingw32-windres >/dev/null || need+=(binutils-mingw-w64-x86-64)
command -v wine >/dev/null || need+=(wine)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
# The per-user installer.
command -v makensis >/dev/null || need+=(nsis)
# Authenticode signing of the release files (scripts/sign.sh).
command -v osslsigncode >/dev/null || need+=(osslsigncode)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# The fake platform's SHA-256 in the unit tests.
[ -f /usr/include/openssl/evp.h ] || need+=(libssl-dev)
command -v locale-gen >/dev/null || need+=(locales)
command -v python3 >/dev/null || need+=(python3)
# The sanitizer and fuzzing builds, and the static checks (scripts/check.sh).
command -v clang++ >/dev/null || need+=(clang)
compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' \
  >/dev/null || need+=(libclang-rt-14-dev)
command -v clang-tidy >/dev/null || need+=(clang-tidy)
command -v clang-format >/dev/null || need+=(clang-format)
command -v cppcheck >/dev/null || need+=(cppcheck)
# The browser tier: the system's browsers, which hand a quillarch: link to
# xdg-open (Chromium) or GIO (Firefox), and node for the browser driver.
command -v chromium >/dev/null || need+=(chromium)
command -v firefox-esr >/dev/null || need+=(firefox-esr)
command -v xdg-open >/dev/null || need+=(xdg-utils)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
# The pictures (scripts/pictures.sh, the pictures test): the Korean font
# they are drawn with, Debian's Python imaging library for Debian's python3,
# xwininfo to find a window and xdotool to press its keys.
[ -f /usr/share/fonts/truetype/nanum/NanumGothic.ttf ] || need+=(fonts-nanum)
/usr/bin/python3 -c 'import PIL.ImageGrab' 2>/dev/null || need+=(python3-pil)
# The release kit's test (packaging/check_release_kit.py): winget's JSON
# schemas checked with Debian's jsonschema, the manifests read with its YAML.
/usr/bin/python3 -c 'import jsonschema' 2>/dev/null || need+=(python3-jsonschema)
/usr/bin/python3 -c 'import yaml' 2>/dev/null || need+=(python3-yaml)
command -v xwininfo >/dev/null || need+=(x11-utils)
command -v xdotool >/dev/null || need+=(xdotool)
# Only the benchmarks (scripts/bench.sh) count instructions with callgrind.
if [ "${1:-}" = "--bench" ]; then
  command -v valgrind >/dev/null || need+=(valgrind)
fi

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${need[*]}; run this script as root" >&2
    exit 1
  fi
  echo "install-deps: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${need[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: the ko_KR.UTF-8 locale is missing; run this script as root" >&2
    exit 1
  fi
  sed -i 's/^# *ko_KR.UTF-8 UTF-8/ko_KR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ko_KR.UTF-8 UTF-8' /etc/locale.gen || echo 'ko_KR.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# The browser driver's one package, puppeteer-core (it downloads no browser),
# at the version and with the checksums of tests/browser/package-lock.json,
# into build/node; npm's cache and logs stay there too. --no-puppeteer leaves
# it out (the demo without --browser needs no browser driver).
puppeteer=yes
for arg in "$@"; do
  [ "$arg" != "--no-puppeteer" ] || puppeteer=no
done
node_dir="$root/build/node"
if [ "$puppeteer" = no ]; then
  :
elif ! cmp -s "$root/tests/browser/package-lock.json" "$node_dir/package-lock.json" ||
    [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  echo "install-deps: installing puppeteer-core into build/node"
  mkdir -p "$node_dir"
  cp "$root/tests/browser/package.json" "$root/tests/browser/package-lock.json" \
    "$node_dir/"
  (cd "$node_dir" && npm_config_update_notifier=false npm ci --no-audit \
    --no-fund --loglevel=error --cache "$node_dir/.npm-cache" >/dev/null)
fi
