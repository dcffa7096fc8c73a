// The npm peers of the export benchmark: the same records (read from the CSV
// that export_bench writes, before the clock starts) written as .xlsx.
//
//   node node_peers.js exceljs|sheetjs IN.csv OUT.xlsx
//
// exceljs with its streaming writer (styles on, texts inline), SheetJS with
// its whole-workbook writer (compression on). Numbers carry the format
// "￥0.00", dates are dates, the header row is bold. Prints seconds=...,
// cpu_seconds=..., peak_rss_kb=... and baseline_rss_kb=... (after reading the CSV).
// Needs NODE_PATH naming the folder the peers were installed into.
'use strict';
const fs = require('fs');

const MONEY = '"￥"0.00';
const EPOCH = Date.UTC(1899, 11, 30);

function read(path) {
  const lines = fs.readFileSync(path, 'utf8').split('\n');
  const header = lines[0].split(',');
  const rows = [];
  for (let i = 1; i < lines.length; i++) {
    if (!lines[i]) continue;
    const fields = lines[i].split(',');
    rows.push(fields.map((v, c) => {
      if (v.length > 1 && v[0] === 'D' && /^\d+$/.test(v.slice(1))) return new Date(EPOCH + Number(v.slice(1)) * 86400000);
      if (c === 0 || c >= 10) return Number(v);
      return v;
    }));
  }
  return { header, rows };
}

async function withExceljs(header, rows, out) {
  const ExcelJS = require('exceljs');
  const book = new ExcelJS.stream.xlsx.WorkbookWriter({ filename: out, useStyles: true, useSharedStrings: false });
  const sheet = book.addWorksheet('Sheet1');
  sheet.columns = header.map((h, c) => ({
    header: h, key: String(c), width: 14,
    style: c >= 10 ? { numFmt: MONEY } : c === 9 ? { numFmt: 'yyyy-mm-dd' } : {},
  }));
  sheet.getRow(1).font = { bold: true };
  sheet.getRow(1).commit();
  for (const r of rows) sheet.addRow(r).commit();
  sheet.commit();
  await book.commit();
}

function withSheetjs(header, rows, out) {
  const XLSX = require('xlsx');
  const sheet = XLSX.utils.aoa_to_sheet([header, ...rows], { cellDates: true });
  const range = XLSX.utils.decode_range(sheet['!ref']);
  for (let r = 1; r <= range.e.r; r++) {
    for (let c = 10; c <= range.e.c; c++) {
      const cell = sheet[XLSX.utils.encode_cell({ r, c })];
      if (cell) cell.z = MONEY;
    }
  }
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, sheet, 'Sheet1');
  XLSX.writeFile(book, out, { compression: true });
}

function rssKb() {
  const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return m ? Number(m[1]) : 0;
}

async function main() {
  const [peer, input, out] = process.argv.slice(2);
  const { header, rows } = read(input);
  const baseline = rssKb();
  const cpu0 = process.cpuUsage();
  const t0 = process.hrtime.bigint();
  if (peer === 'exceljs') await withExceljs(header, rows, out);
  else if (peer === 'sheetjs') withSheetjs(header, rows, out);
  else throw new Error('unknown peer ' + peer);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const cpu = process.cpuUsage(cpu0);
  console.log(`seconds=${seconds.toFixed(3)} cpu_seconds=${((cpu.user + cpu.system) / 1e6).toFixed(3)} ` +
              `peak_rss_kb=${process.resourceUsage().maxRSS} baseline_rss_kb=${baseline}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
