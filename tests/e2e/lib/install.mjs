// `cmake --install` of the build under test into a prefix, as a package or
// a user installs the program.
import fs from 'node:fs';
import path from 'node:path';

import { runChecked } from './processes.mjs';

/**
 * Installs the build that holds `bin` into `prefix`. Installing rewrites the
 * build's manifest (which its uninstall target reads); the returned function
 * puts a developer's own record back.
 * @returns {Promise<() => void>}
 */
export async function installBuild(bin, prefix) {
  const buildDir = path.dirname(bin);
  const manifest = path.join(buildDir, 'install_manifest.txt');
  const saved = fs.existsSync(manifest) ? fs.readFileSync(manifest) : null;
  const restoreManifest = () => {
    if (saved) fs.writeFileSync(manifest, saved);
  };
  try {
    await runChecked('cmake', ['--build', buildDir, '--target', 'quib_desktop_files'], { timeout: 300_000 });
    await runChecked('cmake', ['--install', buildDir, '--prefix', prefix], { timeout: 60_000 });
  } catch (error) {
    restoreManifest();
    throw error;
  }
  return restoreManifest;
}
