// What the browser tests share: the pages they serve, the extension as a test installs it, and
// a tally of named checks.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

// A picture and a page that names it relatively: shown only if the page keeps its address. Its
// meta element names an encoding the page, decoded already, is not in.
const PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>';
export const FIXTURE_PAGE = '/fixture/page.html';
const FIXTURE = '<!DOCTYPE html><html><head><meta charset="gbk"><title>Pictures</title></head>' +
  '<body><p>The book and the cat.</p><img id="picture" src="pictures/dot.svg"></body></html>';

// Serves the fixture and, under /pages/, the shared pages.
export async function startServer(htmlDir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === FIXTURE_PAGE) return response.end(FIXTURE);
    if (name === '/fixture/pictures/dot.svg') {
      response.setHeader('Content-Type', 'image/svg+xml');
      return response.end(PICTURE);
    }
    const file = path.join(htmlDir, path.basename(name));
    if (!name.startsWith('/pages/') || !fs.existsSync(file)) {
      response.statusCode = 404;
      return response.end();
    }
    response.setHeader('Content-Type', 'text/html; charset=utf-8');
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// The largest shared page.
export function largestPage(htmlDir) {
  const size = (name) => fs.statSync(path.join(htmlDir, name)).size;
  return fs.readdirSync(htmlDir).filter((name) => name.endsWith('.html')).reduce((a, b) => (size(a) >= size(b) ? a : b));
}

// The extension as built, with the host permission that a click on its menu entry grants
// (activeTab) given for the test server up front; `change` adds what a browser's test needs.
export function installExtension(binDir, workDir, change = () => {}) {
  const extension = path.join(workDir, 'extension');
  fs.rmSync(extension, { recursive: true, force: true });
  fs.cpSync(path.join(binDir, 'bridge', 'extension'), extension, { recursive: true });
  const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'manifest.json'), 'utf8'));
  manifest.host_permissions = ['http://127.0.0.1/*'];
  change(manifest, extension);
  fs.writeFileSync(path.join(extension, 'manifest.json'), JSON.stringify(manifest));
  return extension;
}

export function hostManifest(binDir, allowed) {
  return JSON.stringify({
    name: 'org.tarnlow.mirelight',
    description: 'Mirelight web-page translator',
    path: path.join(binDir, 'mirelight-host'),
    type: 'stdio',
    ...allowed,
  });
}

export function checks() {
  const failures = [];
  const check = async (what, body) => {
    try {
      await body();
      console.log(`ok   ${what}`);
    } catch (error) {
      failures.push(what);
      console.log(`FAIL ${what}\n     ${String(error.message).split('\n').join('\n     ')}`);
    }
  };
  const finish = () => {
    if (!failures.length) return;
    console.log(`${failures.length} failed`);
    process.exit(1);
  };
  return { check, finish };
}

// Glossed words in the page's text: a word followed by a bracketed Chinese meaning.
export const GLOSSES = /[A-Za-z]+\([^()\s]*[\u4e00-\u9fff][^()]*\)/g;
