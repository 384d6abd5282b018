// The page's JavaScript, type-checked from its JSDoc by the TypeScript
// compiler (panel/jsconfig.json): a call with the wrong types fails the page
// tests like a failing case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const panel = path.resolve(import.meta.dirname, '..');
const tsc = path.join(path.dirname(createRequire(import.meta.url).resolve('typescript/package.json')), 'bin/tsc');

/** Runs the type check of a project; resolves its exit status and output. */
function typeCheck(project) {
  const run = spawnSync(process.execPath, [tsc, '--project', project, '--pretty', 'false'], { encoding: 'utf8' });
  return { status: run.status, output: `${run.stdout}${run.stderr}` };
}

test('the page\'s modules pass the type check', () => {
  const { status, output } = typeCheck(path.join(panel, 'jsconfig.json'));
  assert.equal(status, 0, output);
});

test('a module that calls the planner with the wrong types fails it', (t) => {
  const dir = mkdtempSync(path.join(tmpdir(), 'panel-types-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  writeFileSync(path.join(dir, 'jsconfig.json'), JSON.stringify({
    extends: path.join(panel, 'jsconfig.json'), include: ['wrong.js'],
  }));
  const planner = JSON.stringify(path.join(panel, 'src/planner.js'));
  writeFileSync(path.join(dir, 'wrong.js'), `import { clockIn } from ${planner};\nexport const time = clockIn('9', 0);\n`);
  const { status, output } = typeCheck(path.join(dir, 'jsconfig.json'));
  assert.notEqual(status, 0);
  assert.match(output, /wrong\.js\(2,\d+\): error TS2345/);
});
