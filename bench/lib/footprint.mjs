// What a running program costs, read from /proc for the whole tree of
// processes below one process id: the physical pages it holds (each page
// counted once however many of the tree's processes map it, and whatever
// other programs share it), its proportional set size, and its CPU time.
//
// Page frame numbers in /proc/<pid>/pagemap read as 0 without
// CAP_SYS_ADMIN: run as root.

import fs from 'node:fs';
import os from 'node:os';

export const PAGE_SIZE = 4096;
const TICKS_PER_SECOND = 100; // USER_HZ on Linux

/** The fields after the command name in /proc/<pid>/stat (field 3 first), or null once it is gone. */
function statFields(pid) {
  let text;
  try {
    text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  } catch {
    return null;
  }
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}

/** `root` and every process below it, found by parent ids. */
export function processTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const fields = statFields(entry);
    if (!fields) continue;
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const tree = [];
  const queue = [root];
  while (queue.length > 0) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return tree.filter((pid) => statFields(pid) !== null);
}

/** Address ranges of a process that can hold pages (inaccessible reservations skipped). */
function readableRanges(pid) {
  let text;
  try {
    text = fs.readFileSync(`/proc/${pid}/maps`, 'utf8');
  } catch {
    return [];
  }
  const ranges = [];
  for (const line of text.split('\n')) {
    const match = /^([0-9a-f]+)-([0-9a-f]+) (\S{4})/.exec(line);
    if (!match || match[3].startsWith('---')) continue;
    if (line.endsWith('[vsyscall]')) continue;
    ranges.push([parseInt(match[1], 16), parseInt(match[2], 16)]);
  }
  return ranges;
}

/** Adds the frame numbers of the pages present in `pid`'s memory to `frames`. */
function addFrames(pid, frames) {
  let fd;
  try {
    fd = fs.openSync(`/proc/${pid}/pagemap`, 'r');
  } catch {
    return;
  }
  const chunkPages = 65536;
  const buffer = Buffer.alloc(chunkPages * 8);
  try {
    for (const [start, end] of readableRanges(pid)) {
      for (let page = start / PAGE_SIZE; page < end / PAGE_SIZE; page += chunkPages) {
        const count = Math.min(chunkPages, end / PAGE_SIZE - page);
        const read = fs.readSync(fd, buffer, 0, count * 8, page * 8);
        for (let offset = 0; offset < read; offset += 8) {
          const high = buffer.readUInt32LE(offset + 4);
          if ((high & 0x80000000) === 0) continue; // not present
          // Bits 0-54 are the frame number.
          frames.add((high & 0x7fffff) * 2 ** 32 + buffer.readUInt32LE(offset));
        }
      }
    }
  } catch {
    // The process ended while it was read.
  } finally {
    fs.closeSync(fd);
  }
}

/** Bytes of distinct physical pages mapped by any of `pids`. */
export function footprint(pids) {
  const frames = new Set();
  for (const pid of pids) addFrames(pid, frames);
  frames.delete(0); // a hidden frame number: not root
  return frames.size * PAGE_SIZE;
}

/**
 * Where the footprint of `pids` goes: for each process its name and the bytes
 * of pages no other process of the set maps, then the bytes they share.
 */
export function breakdown(pids) {
  const owners = new Map();
  for (const pid of pids) {
    const frames = new Set();
    addFrames(pid, frames);
    frames.delete(0);
    for (const frame of frames) owners.set(frame, owners.has(frame) ? -1 : pid);
  }
  const own = new Map(pids.map((pid) => [pid, 0]));
  let shared = 0;
  for (const owner of owners.values()) {
    if (owner === -1) shared++;
    else own.set(owner, own.get(owner) + 1);
  }
  const processes = pids.map((pid) => ({ pid, name: processName(pid), own: own.get(pid) * PAGE_SIZE }));
  return { processes, shared: shared * PAGE_SIZE };
}

function processName(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

/** Sum of the proportional set sizes of `pids`, in bytes. */
export function pss(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (match) kib += Number(match[1]);
    } catch {
      // Gone.
    }
  }
  return kib * 1024;
}

/**
 * The CPU time used so far by each thread of `pids`, keyed by thread: the
 * scheduler's own run time (nanoseconds from /proc/<pid>/task/<tid>/schedstat),
 * which counts the short wake-ups of an idle program to the nanosecond where
 * ticks come in steps of 10 ms. Where the kernel keeps no such figures, the
 * user and system ticks of each process (with reaped children), keyed by
 * process.
 */
export function cpuTimes(pids) {
  const times = new Map();
  for (const pid of pids) {
    const threads = threadRunSeconds(pid);
    if (threads) for (const [tid, seconds] of threads) times.set(`${pid}/${tid}`, seconds);
    else times.set(String(pid), tickSeconds(pid));
  }
  return times;
}

/**
 * CPU seconds used between two `cpuTimes` readings: a thread that ended in
 * between loses its last stretch, one that started counts whole.
 */
export function cpuSecondsBetween(before, after) {
  let seconds = 0;
  for (const [key, value] of after) seconds += Math.max(0, value - (before.get(key) ?? 0));
  return seconds;
}

/** Run seconds of each thread of `pid`; null where the kernel keeps no schedstat. */
function threadRunSeconds(pid) {
  let tasks;
  try {
    tasks = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return new Map(); // gone
  }
  const threads = new Map();
  for (const tid of tasks) {
    try {
      threads.set(tid, Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e9);
    } catch (error) {
      if (error.code === 'ENOENT' && fs.existsSync(`/proc/${pid}/task/${tid}`)) return null;
      // The thread ended while it was read.
    }
  }
  return threads;
}

function tickSeconds(pid) {
  const fields = statFields(pid);
  // utime, stime, cutime, cstime are fields 14-17.
  if (!fields) return 0;
  return (Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14])) / TICKS_PER_SECOND;
}

/** True when page frame numbers are visible to this process. */
export function framesVisible() {
  return footprint([process.pid]) > 0 && os.userInfo().uid === 0;
}
