// Writes the mixed page the browser benchmark loads: DIR/mixed.html naming
// 1,000 files of about 20 KB each in DIR/m (334 scripts, 333 style sheets,
// 333 PNG images), about 20 MB in all. The content is random so that neither
// side gains from compression. At its load event the page puts
// "DONE:at=<wall clock ms>;lost=<files that did not arrive>" in its title.
//   node make-mixed-page.mjs DIR
import { mkdirSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { deflateSync } from 'node:zlib';
import { join } from 'node:path';

const dir = process.argv[2];
const fileSize = 20 * 1024;
mkdirSync(join(dir, 'm'), { recursive: true });

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}
// An RGB image of random pixels: its compressed size is about its raw size.
function randomPng(side) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < side; y++) rows.push(Buffer.from([0]), randomBytes(side * 3));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
const filler = (size) => randomBytes(Math.ceil((size * 3) / 4)).toString('base64').slice(0, size);

const tags = [];
for (let i = 0; i < 1000; i++) {
  const name = String(i).padStart(4, '0');
  if (i % 3 === 0) {
    writeFileSync(join(dir, 'm', `s${name}.js`),
      `window.__scripts = (window.__scripts || 0) + 1;\nvar __s${name} = '${filler(fileSize - 80)}';\n`);
    tags.push(`<script src="m/s${name}.js"></script>`);
  } else if (i % 3 === 1) {
    writeFileSync(join(dir, 'm', `c${name}.css`),
      `.c${name} { margin: 0 }\n/* ${filler(fileSize - 40)} */\n`);
    tags.push(`<link rel="stylesheet" href="m/c${name}.css">`);
  } else {
    writeFileSync(join(dir, 'm', `i${name}.png`), randomPng(82));
    tags.push(`<img src="m/i${name}.png" width="4" height="4">`);
  }
}
const scripts = tags.filter((t) => t.startsWith('<script')).length;
const sheets = tags.filter((t) => t.startsWith('<link')).length;
writeFileSync(join(dir, 'mixed.html'), `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>mixed</title>
${tags.filter((t) => !t.startsWith('<img')).join('\n')}
</head><body>
${tags.filter((t) => t.startsWith('<img')).join('\n')}
<script>
window.addEventListener('load', () => {
  const at = Date.now();
  const images = [...document.images].filter((image) => !(image.complete && image.naturalWidth > 0)).length;
  // A style sheet that failed to load has no entry in document.styleSheets.
  const lost = (${scripts} - (window.__scripts || 0)) + (${sheets} - document.styleSheets.length) + images;
  document.title = 'DONE:at=' + at + ';lost=' + lost;
});
</script>
</body></html>
`);
