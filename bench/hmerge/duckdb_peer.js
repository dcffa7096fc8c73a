// The DuckDB peer of the join step: the three worksheets (as CSV files that
// tabrix-query wrote from the same workbooks) loaded into in-memory tables
// before the clock starts, then the page's own statement (as `tabrix-query
// join ... --sql` prints it, its brackets turned into DuckDB's quotes and its
// worksheet references into the loaded tables) run and written to CSV.
//
//   node duckdb_peer.js STATEMENT_FILE OUT.csv NAME=FILE.csv...
//
// NAME is the worksheet's name as the statement has it (工资$). Prints
// duckdb_join_seconds, duckdb_join_cpu, duckdb_rows and peak_rss_kb. Best of 3.
// Needs NODE_PATH naming the folder the peers were installed into.
'use strict';
const fs = require('fs');
const { DuckDBInstance } = require('@duckdb/node-api');

function quoteName(name) {
  return '"' + name.replace(/"/g, '""') + '"';
}

async function main() {
  const [statementFile, out, ...tables] = process.argv.slice(2);
  let statement = fs.readFileSync(statementFile, 'utf8').trim();
  const db = await DuckDBInstance.create(':memory:');
  const connection = await db.connect();
  for (const table of tables) {
    const at = table.indexOf('=');
    const name = table.slice(0, at), file = table.slice(at + 1);
    await connection.run(`create table ${quoteName(name)} as select * from read_csv(${"'" + file.replace(/'/g, "''") + "'"}, header = true, types = {'工号': 'VARCHAR'})`);
    // [Excel 8.0;database=...].[NAME] becomes the loaded table.
    statement = statement.split(new RegExp('\\[Excel 8\\.0;database=[^\\]]*\\]\\.\\[' + name.replace(/[$]/g, '\\$') + '\\]', 'g')).join(quoteName(name));
  }
  statement = statement.replace(/\[([^\]]*)\]/g, (_, n) => quoteName(n));
  let best = Infinity, bestCpu = 0;
  for (let i = 0; i < 3; i++) {
    const cpu0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    await connection.run(`copy (${statement}) to '${out.replace(/'/g, "''")}' (header)`);
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    const cpu = process.cpuUsage(cpu0);
    if (seconds < best) {
      best = seconds;
      bestCpu = (cpu.user + cpu.system) / 1e6;
    }
  }
  const rows = (await connection.runAndReadAll(`select count(*) from (${statement})`)).getRows()[0][0];
  console.log(`duckdb_join_seconds=${best.toFixed(4)} duckdb_join_cpu=${bestCpu.toFixed(4)} duckdb_rows=${rows} ` +
              `peak_rss_kb=${process.resourceUsage().maxRSS}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
