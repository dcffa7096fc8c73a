# What the run scripts bench/<area>/run.sh share; each sources it after
# `set -euo pipefail`, naming its folder under TABRIX_BENCH_OUT (none: the
# folder itself):
#   source "$(dirname "$0")/../support/common.sh" AREA
# It sets
#   here  the area's folder (its generator, its peers)
#   bin   the benchmark programs (TABRIX_BENCH_BIN, set by bench/run.sh)
#   out   the area's output folder (under TABRIX_BENCH_OUT, set by bench/run.sh), created
here="$(cd "$(dirname "$0")" && pwd)"
bin="${TABRIX_BENCH_BIN:?}"
out="${TABRIX_BENCH_OUT:?}${1:+/$1}"
mkdir -p "$out"

# The number after KEY= in a line of key=value pairs: value KEY LINE.
value() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

# Runs the area's generator GENERATOR FOLDER unless FOLDER/LAST, the last file
# it writes, is newer than the area's generate.cpp: generate GENERATOR FOLDER LAST.
generate() {
  if [ ! -f "$2/$3" ] || [ "$here/generate.cpp" -nt "$2/$3" ]; then
    echo "writing the workbooks into $2 ..."
    "$bin/$1" "$2"
  fi
}

# The files of a folder with their sizes, one a line.
list_files() { ls -l "$1" | awk 'NR > 1 { printf "  %s %s\n", $5, $9 }'; }

pandas_version() { /usr/bin/python3 -c 'import pandas; print(pandas.__version__)'; }
