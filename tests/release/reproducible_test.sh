#!/usr/bin/env bash
# Builds the release files twice from this source, in two fresh folders with
# different names, one after the other (so at different times): the first
# from the source tree itself, the second from a copy of it elsewhere (no
# Git history there: SOURCE_DATE_EPOCH is the last commit's time), with
# another time zone, locale and umask. The handler, the doctor, the ZIP and
# the installer must come out byte for byte the same, and the same as this
# build tree's own when that is unsigned. Only the release targets are built
# (cpack is kept from building the rest), and always unsigned.
#   reproducible_test.sh <source folder> <work folder> <build tree>
set -euo pipefail

source=$(realpath "$1")
rm -rf "$2"
mkdir -p "$2"
work=$(realpath "$2")
tree=$(realpath "$3")
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
zip="package/quillarch-url-handler-$version-win64.zip"
files=(
  quillarch-url-handler.exe
  quillarch-doctor.exe
  "$zip"
  "quillarch-url-handler-$version-win64-setup.exe"
)

build() {  # source, build folder, umask, then the environment to build in
  local from=$1 folder=$2 mask=$3
  shift 3
  if ! (cd "$from" && umask "$mask" &&
        env -u QUILLARCH_SIGN_PKCS12 -u QUILLARCH_SIGN_PASSWORD \
          -u QUILLARCH_SIGN_TIMESTAMP_URL "$@" bash -c '
            set -e
            cmake --preset windows -B "$0" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
            cmake --build "$0" -j "$1" --target installer
            cpack --config "$0/CPackConfig.cmake" -B "$0/package"' \
          "$folder" "$jobs") >"$folder.log" 2>&1; then
    tail -40 "$folder.log"
    echo "FAIL: the build in $folder failed"
    exit 1
  fi
}

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)}
epoch=${epoch:-315532800}

first="$work/first"
build "$source" "$first" 022 TZ=UTC LC_ALL=C
# A second later at the least, so that no time can match by chance.
sleep 1
copy="$work/source-copy-elsewhere"
mkdir -p "$copy"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
second="$work/the-second-build-in-a-longer-folder"
build "$copy" "$second" 027 TZ=Asia/Seoul LC_ALL=ko_KR.UTF-8 \
  SOURCE_DATE_EPOCH="$epoch"

failures=0
echo "SHA-256 of the release files:"
printf '  %-64s  %-64s  %s\n' "first build" "second build" "file"
for file in "${files[@]}"; do
  a=$(sha256sum <"$first/$file" | cut -d' ' -f1)
  b=$(sha256sum <"$second/$file" | cut -d' ' -f1)
  printf '  %s  %s  %s\n' "$a" "$b" "$(basename "$file")"
  if [ "$a" != "$b" ]; then
    echo "FAIL: $file differs between the builds; first differing bytes:"
    cmp -l "$first/$file" "$second/$file" | head -5 || true
    failures=$((failures + 1))
  fi
done

# The build tree's own programs and installer, made by a whole build, unless
# it signs them.
if grep -q '^QUILLARCH_SIGN_PKCS12:[A-Z]*=.' "$tree/CMakeCache.txt"; then
  echo "the build tree signs its files: not compared"
else
  for file in "${files[0]}" "${files[1]}" "${files[3]}"; do
    cmp -s "$first/$file" "$tree/$file" ||
      { echo "FAIL: $tree/$file differs (is the tree built from this source?)"
        failures=$((failures + 1)); }
  done
fi

# The ZIP's entries in name order, each with the last commit's time.
python3 - "$first/$zip" "$epoch" <<'EOF' || failures=$((failures + 1))
import sys, time, zipfile
archive, epoch = sys.argv[1], int(sys.argv[2])
entries = zipfile.ZipFile(archive).infolist()
names = [i.filename for i in entries]
times = {i.date_time for i in entries}
# A ZIP entry's time holds seconds in steps of two: an odd second is
# stored as the even one before it.
commit = time.gmtime(epoch)[:6]
expected = commit[:5] + (commit[5] - commit[5] % 2,)
print("ZIP entries: %s; times: %s; the last commit's: %s"
      % (names, sorted(times), commit))
if names != sorted(names) or times != {expected}:
    print("FAIL: the ZIP's entries are not in name order with that time")
    sys.exit(1)
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the two builds' release files are identical"
