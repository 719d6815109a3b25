#!/usr/bin/env bash
# Builds the five presets (in parallel) and runs every test: linux and
# linux-asan natively, win64 under Wine, the fuzz targets for a short fixed
# number of runs each. win32 is the product compiled and linked only, without
# its tests, since this machine cannot execute 32-bit programs.
# Ends with the line "N passed, N failed". VTL_WERROR=ON turns warnings into
# errors (CI does).
set -uo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
werror=${VTL_WERROR:-OFF}
logs=build/logs
mkdir -p "$logs"
presets=(linux linux-asan win64 win32 fuzz)

build_preset() {
    local preset=$1
    cmake --preset "$preset" -DVTL_WERROR="$werror" >"$logs/$preset.configure.log" 2>&1 &&
        cmake --build --preset "$preset" >"$logs/$preset.build.log" 2>&1
}

# Every C++ file follows .clang-format; a file that does not counts as one
# failure, named here.
unformatted=()
while IFS= read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.hpp' '*.h')
format_failures=0
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "format: ${#unformatted[@]} files differ from .clang-format: ${unformatted[*]}"
    format_failures=1
else
    echo "format: ok"
fi

declare -A pids
for preset in "${presets[@]}"; do
    build_preset "$preset" &
    pids[$preset]=$!
done


failed=$format_failures
built=()
for preset in "${presets[@]}"; do
    if wait "${pids[$preset]}"; then
        echo "build $preset: ok"
        built+=("$preset")
    else
        echo "build $preset: FAILED"
        tail -n 60 "$logs/$preset.configure.log" "$logs/$preset.build.log" 2>/dev/null
        failed=$((failed + 1))
    fi
done
echo "builds took $(( $(date +%s) - start )) s"

to_test=()
for preset in linux linux-asan win64 fuzz; do
    for b in "${built[@]}"; do
        [ "$b" = "$preset" ] && to_test+=("$preset")
    done
done
for b in "${built[@]}"; do
    [ "$b" = win32 ] && echo "win32: the product compiled and linked only; this machine cannot run 32-bit programs"
done

VTL_BUILD_FAILURES=$failed VTL_START=$start scripts/test-env.sh scripts/run-tests.sh "${to_test[@]}"
