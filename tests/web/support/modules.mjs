// The npm packages the tests run on, from the folder `npm ci` filled in the
// build tree (PARLINO_WEB_MODULES), never from a global install.

import { createRequire } from 'node:module';
import { join } from 'node:path';

export const modulesFolder = process.env.PARLINO_WEB_MODULES ?? '';

const requireThere = () => createRequire(join(modulesFolder, 'resolve-from-here.js'));

/** The package `name`, loaded from the modules folder. */
export const load = (name) => requireThere()(name);

/** The path of a file inside a package of the modules folder. */
export const resolve = (name) => requireThere().resolve(name);
