// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a page script minified (Debian's terser): node minify.js IN OUT. Its licence lines stay; nothing it
// writes needs eval, so the page's policy holds as it is.
'use strict';

const fs = require('fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
const source = fs.readFileSync(input, 'utf8');
minify(source, {
  ecma: 2020,
  compress: { passes: 2 },
  mangle: true,
  format: { comments: /SPDX-/ },
}).then((result) => {
  fs.writeFileSync(output + '.tmp', result.code + '\n');
  fs.renameSync(output + '.tmp', output);
}, (error) => {
  console.error(input + ': ' + error.message);
  process.exit(1);
});
