// The npm peers of the .xlsx reading benchmark: the first worksheet of an
// .xlsx read completely, as a user of each library would.
//
//   node node_read.js sheetjs|exceljs FILE [RUNS]
//
// SheetJS: XLSX.readFile with dates as dates; exceljs: its streaming reader
// (WorkbookReader), every cell's value taken. Prints seconds (best of the
// runs), cpu_seconds (of that run), cells (with a value) and the peak
// resident memory. Needs NODE_PATH naming the folder the peers were installed into.
'use strict';

async function readSheetjs(path) {
  const XLSX = require('xlsx');
  const book = XLSX.readFile(path, { cellDates: true });
  const sheet = book.Sheets[book.SheetNames[0]];
  let cells = 0;
  for (const address in sheet) {
    if (address[0] === '!') continue;
    const cell = sheet[address];
    if (cell && cell.v !== undefined && cell.v !== '') cells++;
  }
  return cells;
}

async function readExceljs(path) {
  const ExcelJS = require('exceljs');
  const reader = new ExcelJS.stream.xlsx.WorkbookReader(path, { sharedStrings: 'cache', styles: 'cache', worksheets: 'emit' });
  let cells = 0;
  for await (const sheet of reader) {
    for await (const row of sheet) {
      row.eachCell({ includeEmpty: false }, (cell) => { if (cell.value !== null && cell.value !== '') cells++; });
    }
    break; // the first worksheet
  }
  return cells;
}

async function main() {
  const [peer, path, runsText] = process.argv.slice(2);
  const runs = Number(runsText || 1);
  const read = peer === 'sheetjs' ? readSheetjs : peer === 'exceljs' ? readExceljs : null;
  if (!read) throw new Error('unknown peer ' + peer);
  let best = Infinity, bestCpu = 0, cells = 0;
  for (let i = 0; i < runs; i++) {
    const cpu0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    cells = await read(path);
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    const cpu = process.cpuUsage(cpu0);
    if (seconds < best) {
      best = seconds;
      bestCpu = (cpu.user + cpu.system) / 1e6;
    }
  }
  console.log(`seconds=${best.toFixed(4)} cpu_seconds=${bestCpu.toFixed(3)} cells=${cells} peak_rss_kb=${process.resourceUsage().maxRSS}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
