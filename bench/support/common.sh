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

# Runs COMMAND RUNS times, each a fresh process (so that nothing was read
# before it), and prints its line of key=value pairs with the best of each
# figure: the least of every *_seconds and *_cpu, the last run's value of the
# other keys, in the order the program prints them: best_of RUNS COMMAND...
best_of() {
  local runs="$1"
  shift
  for _ in $(seq "$runs"); do "$@"; done |
    awk '{
      for (i = 1; i <= NF; ++i) {
        at = index($i, "="); key = substr($i, 1, at - 1); x = substr($i, at + 1)
        if (!(key in v)) order[++n] = key
        else if (key ~ /_(seconds|cpu)$/ && x + 0 >= v[key] + 0) continue
        v[key] = x
      }
    }
    END { for (i = 1; i <= n; ++i) printf "%s%s=%s", (i > 1 ? " " : ""), order[i], v[order[i]]; print "" }'
}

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
