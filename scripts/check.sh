#!/usr/bin/env bash
# Static checks: clang-tidy (.clang-tidy) and cppcheck over src/, and
# clang-format (.clang-format) over every C and C++ file in the repository. Any
# finding fails the script.
#
# clang-tidy takes the compile commands of a native configure (no build is
# needed: the configure writes the texts' generated headers too); the Win32
# platform file is checked as MinGW-w64 code, with the cross compiler's C++
# library and the Windows headers.
# CHECK_BUILD_DIR overrides the configure folder (default build/check).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${CHECK_BUILD_DIR:-build/check}
jobs=$(nproc)
failed=0

cmake --preset host -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

echo "== clang-tidy"
mapfile -t win32 < <(find src/platform -name 'win32_*.cpp' | sort)
# No host headers: the cross compiler's own C++ library headers (not its
# compiler headers: clang brings its own), then the Windows headers.
mingw_args=(--target=x86_64-w64-mingw32 -std=c++20 -nostdlibinc -Isrc)
while read -r dir; do
  mingw_args+=(-isystem "$dir")
done < <(echo | x86_64-w64-mingw32-g++ -xc++ -E -v - 2>&1 |
           sed -n '/<...> search starts/,/End of/p' | grep '^ .*/c++' |
           sed 's/^ //')
mingw_args+=(-isystem /usr/x86_64-w64-mingw32/include)
# windows.h makes this the slowest file: it runs beside the others.
clang-tidy --quiet "${win32[@]}" -- "${mingw_args[@]}" 2>/dev/null &
win32_tidy=$!
mapfile -t native < <(find src -name '*.cpp' ! -path 'src/platform/win32_*' |
                        sort)
if ! printf '%s\n' "${native[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null; then
  failed=1
fi
if ! wait "$win32_tidy"; then
  failed=1
fi

echo "== cppcheck"
# The texts' CP949 headers are made by the configure above.
if ! cppcheck --enable=warning,style,performance,portability --std=c++20 \
    --language=c++ --inline-suppr --suppressions-list=.cppcheck-suppressions \
    --error-exitcode=1 --quiet -j "$jobs" -I src -I "$build/generated/texts" \
    src; then
  failed=1
fi

echo "== clang-format"
unformatted=()
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.c')
if [ "${#unformatted[@]}" -gt 0 ]; then
  printf 'not formatted: %s\n' "${unformatted[@]}"
  echo "fix with: clang-format -i ${unformatted[*]}"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "static checks found problems (see above)" >&2
  exit 1
fi
echo "static checks: no findings"
