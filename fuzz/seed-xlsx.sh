#!/usr/bin/env bash
# Seeds fuzz/corpus-xlsx with the corpus' small .xlsx packages, each also
# re-zipped without compression so that mutations reach the XML directly.
# Then:  fuzz/build/xlsx_fuzzer -dict=fuzz/xlsx.dict -max_len=65536 -rss_limit_mb=2048 fuzz/corpus-xlsx
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p corpus-xlsx
/usr/bin/python3 - <<'PY'
import pathlib, zipfile
out = pathlib.Path("corpus-xlsx")
for path in sorted(pathlib.Path("../tests/data/corpus").iterdir()):
    data = path.read_bytes()
    if not data.startswith(b"PK") or len(data) > 65536:
        continue
    (out / path.name).write_bytes(data)
    try:
        with zipfile.ZipFile(path) as source, zipfile.ZipFile(out / ("stored-" + path.name), "w") as stored:
            for info in source.infolist():
                stored.writestr(info.filename, source.read(info), compress_type=zipfile.ZIP_STORED)
    except (zipfile.BadZipFile, OSError):
        pass
PY
ls corpus-xlsx | wc -l
