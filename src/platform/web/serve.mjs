// A small static file server for the web build, on 127.0.0.1 only.
//   node serve.mjs DIR [PORT]     serves DIR until stopped (make serve-web)
// The browser test imports serve() and closes the server when it is done.

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.ttc': 'font/collection', '.ttf': 'font/ttf', '.ogg': 'audio/ogg', '.txt': 'text/plain; charset=utf-8',
};

// Resolves with the listening server; port 0 picks a free port (server.address().port).
export function serve(root, port = 0, extra = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name === '/') name = '/index.html';
    const file = extra[name] || path.join(root, path.normalize(name));
    if (!extra[name] && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const dir = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  const server = await serve(dir, port);
  console.log(`Nestbox: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
