// What the page's benchmarks read of a browser's processes in /proc: the
// process and every process under it, and the CPU each has used.
const fs = require('fs');

const Hz = 100;  // clock ticks a second in /proc/PID/stat on Linux

// pid and every process under it.
function processTree(pid) {
  const children = {};
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      (children[parent] = children[parent] || []).push(Number(entry));
    } catch { /* the process ended meanwhile */ }
  }
  const found = [pid];
  const walk = (p) => (children[p] || []).forEach((c) => {
    found.push(c);
    walk(c);
  });
  walk(pid);
  return found;
}

// The clock ticks of CPU (user and system) the process has used.
function cpuTicks(pid) {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0;  // the process ended meanwhile
  }
}

module.exports = {Hz, processTree, cpuTicks};
