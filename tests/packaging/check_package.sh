#!/usr/bin/env bash
# Packages the programs of a build with scripts/package.sh and checks the
# package: its name and fields, its dependencies against the programs' own
# libraries, its exact file list with modes and links, the desktop entry, the
# icons, and that the packaged programs run.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail

src="$1"
build="$2"
version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

deb="$("$src/scripts/package.sh" --build-dir "$build" --output "$work" | tail -n 1)"
[ "$(basename "$deb")" = "tabrix_${version}_amd64.deb" ] || fail "package file name: $(basename "$deb")"

# ---------------------------------------------------------------- control fields
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tabrix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends lists packages separated by ", " (or " | " for alternatives), each
# perhaps with a version: "libc6 (>= 2.34)".
depends="$(field Depends)"
depended() {
  sed -e 's/([^)]*)//g' -e 's/[,|]/\n/g' <<<"$depends" | tr -d ' ' | grep -qx "$1"
}
for p in fonts-noto-cjk qt6-qpa-plugins; do
  depended "$p" || fail "Depends lacks $p: $depends"
done
# Every library the programs link against comes from a package named in Depends.
root="$work/root"
dpkg-deb --extract "$deb" "$root"
for program in Tabrix quenda_check tabrix-query; do
  binary="$root/opt/tabrix/$program"
  [ -x "$binary" ] || { fail "$program missing"; continue; }
  if ldd "$binary" | grep -q "not found"; then
    fail "$program: libraries not found: $(ldd "$binary" | grep "not found" | tr '\n' ' ')"
  fi
  for soname in $(readelf --dynamic "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owners="$(dpkg-query --search "*/$soname" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | tr -d ' ' | sort -u)"
    found=0
    for owner in $owners; do
      if depended "$owner"; then found=1; fi
    done
    [ "$found" = 1 ] || fail "$program needs $soname (package: ${owners:-none}), not in Depends: $depends"
  done
  # Packaged programs are stripped.
  if readelf --section-headers --wide "$binary" | grep -qE '\.debug_|\.symtab'; then
    fail "$program is not stripped"
  fi
done

# ---------------------------------------------------------------- file list
# Every entry other than a folder, as "mode path[ -> target]"; folders only
# those that lead to these files.
dpkg-deb --contents "$deb" | awk '{ $2 = $3 = $4 = $5 = ""; print }' | tr -s ' ' >"$work/listing"
grep -v '^d' "$work/listing" | sort >"$work/files"
{
  echo "-rw-r--r-- ./opt/tabrix/curVer.txt"
  echo "-rwxr-xr-x ./opt/tabrix/Tabrix"
  echo "-rwxr-xr-x ./opt/tabrix/quenda_check"
  echo "-rwxr-xr-x ./opt/tabrix/tabrix-query"
  echo "lrwxrwxrwx ./usr/bin/tabrix -> /opt/tabrix/Tabrix"
  echo "lrwxrwxrwx ./usr/bin/tabrix-query -> /opt/tabrix/tabrix-query"
  echo "-rw-r--r-- ./usr/share/applications/tabrix.desktop"
  for size in 16 22 24 32 48 64 128 256; do
    echo "-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/tabrix.png"
  done
  echo "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/tabrix.svg"
} | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files" >"$work/files.diff"; then
  fail "file list differs from the expected one:"
  cat "$work/files.diff" >&2
fi
while read -r mode path; do
  [ "$path" = "./" ] && continue
  grep -q " ${path}" "$work/expected" || fail "folder $path holds none of the package's files"
  [ "$mode" = "drwxr-xr-x" ] || fail "folder $path has mode $mode"
done < <(grep '^d' "$work/listing")
if dpkg-deb --contents "$deb" | awk '{ print $2 }' | grep -vqx "root/root"; then
  fail "files not owned by root/root"
fi

# ---------------------------------------------------------------- files' contents
grep -qx "\[SoftAtt\]" "$root/opt/tabrix/curVer.txt" && grep -qx "Ver=$version" "$root/opt/tabrix/curVer.txt" ||
  fail "curVer.txt: $(cat "$root/opt/tabrix/curVer.txt")"

desktop="$root/usr/share/applications/tabrix.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
else
  fail "desktop-file-validate is missing (package desktop-file-utils, scripts/install-deps.sh)"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = Tabrix ] || fail "Name: $(entry Name)"
entry 'Name\[zh_CN\]' | grep -q '[^ -~]' || fail "no Chinese name: $(entry 'Name\[zh_CN\]')"
[ "$(entry Exec)" = "tabrix %F" ] || fail "Exec: $(entry Exec)"
[ "$(entry Icon)" = tabrix ] || fail "Icon: $(entry Icon)"
[ "$(entry Type)" = Application ] || fail "Type: $(entry Type)"
tr ';' '\n' <<<"$(entry Categories)" | grep -qx Spreadsheet || fail "Categories: $(entry Categories)"
for type in application/vnd.ms-excel application/vnd.openxmlformats-officedocument.spreadsheetml.sheet \
  application/vnd.ms-excel.sheet.macroEnabled.12; do
  tr ';' '\n' <<<"$(entry MimeType)" | grep -qx "$type" || fail "MimeType lacks $type"
done

# PNG: the signature, then the IHDR chunk's width and height as 32-bit big-endian numbers.
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/tabrix.png"
  [ -f "$png" ] || continue
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done
grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/tabrix.svg" || fail "tabrix.svg is no SVG"

# ---------------------------------------------------------------- the programs run
tables="$("$root/opt/tabrix/tabrix-query" --tables "$src/examples/工资表.xls" 2>&1)" ||
  fail "packaged tabrix-query failed: $tables"
grep -q '\$' <<<"$tables" || fail "packaged tabrix-query listed no worksheet: $tables"
# The window starts and keeps running until it is ended.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/opt/tabrix/Tabrix" >"$work/tabrix.log" 2>&1 || status=$?
[ "$status" = 124 ] || fail "packaged Tabrix ended with status $status: $(cat "$work/tabrix.log")"

if [ "$failures" -gt 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb"): all checks passed"
