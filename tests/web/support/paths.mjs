// Where the tests find the page and the build's programs.

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

export const sourceRoot = resolve(here, '../../..');
export const webFolder = join(sourceRoot, 'resources/web');
export const binFolder = process.env.PARLINO_BIN_DIR ?? join(sourceRoot, 'build/bin');
// Pictures the tests take for a person to look at; kept out of the sources.
export const shotsFolder = process.env.PARLINO_WEB_SHOTS ?? join(process.env.TMPDIR ?? '/tmp', 'parlino-web-shots');
