// The page bridge scripts in headless Chromium. The ipc scheme's requests
// and the message channel are answered by the page bridge itself, through
// the native adapter. The rows of ../pages/bridge/rows.json are served by a
// test server on two loopback ports: the service host's pages through a host
// mapping, the framed pages of another origin straight from the second port.
// The checks written here cover what no served page can show (the local
// origin, the notice page's policy, the mouse).
//   node bridge_engine.mjs ADAPTER MODULES_ROOT CHROMIUM
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const [adapterPath, modulesRoot, chromiumPath] = process.argv.slice(2);
const { chromium } = createRequire(modulesRoot + '/')('playwright-core');

const hosted = 'https://app.talvo-lab.com';
const local = 'http://talvo.localhost';
const frameOrigin = 'https://frame.talvo-test.example';
const noticePolicy = "default-src 'none'; base-uri 'none'; frame-ancestors 'none'";
// The notice page itself, as the program embeds it.
const noticePage = await readFile(
  join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'bootstrap', 'index.html'), 'utf8');
const testPage = '<!DOCTYPE html><html><head><title>bridge</title><script>' +
  'window.seen = { rejections: [], windowMousedown: 0 };' +
  'addEventListener("unhandledrejection", e => window.seen.rejections.push(String(e.reason)));' +
  'addEventListener("mousedown", () => window.seen.windowMousedown++);' +
  '</script></head><body>' +
  '<p id="drag" data-talvo-drag-region style="font-size:24px">drag region words to select</p>' +
  '<p id="plain" style="font-size:24px">plain words to select</p></body></html>';

// The adapter answers one JSON line per JSON line, in order.
const adapter = spawn(adapterPath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
let adapterErrors = '';
adapter.stderr.on('data', chunk => { adapterErrors += chunk; });
const pending = [];
createInterface({ input: adapter.stdout }).on('line', line => pending.shift()(JSON.parse(line)));
function ask(request) {
  return new Promise(resolve => {
    pending.push(resolve);
    adapter.stdin.write(JSON.stringify(request) + '\n');
  });
}

const traffic = { ipc: 0, message: 0, lastBody: [], ipcByOrigin: {} };
const warnings = [];

// The test server: serves the rows' folder under /bridge/ and takes each
// page's report on POST /report; one listener per origin.
const pagesDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'pages', 'bridge');
const reports = new Map();  // row -> resolve of the waiting check
const requestLog = [];
const contentTypes = { html: 'text/html', js: 'text/javascript', json: 'application/json' };

async function serve(request, response) {
  const { pathname } = new URL(request.url, 'http://server');
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  requestLog.push(`${request.socket.localPort} ${request.method} ${request.url}`);
  const file = /^\/bridge\/([\w-]+\.(html|js|json))$/.exec(pathname);
  if (request.method === 'GET' && file) {
    try {
      const body = await readFile(join(pagesDir, file[1]));
      response.writeHead(200, { 'Content-Type': contentTypes[file[2]], 'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
    return;
  }
  if (request.method === 'POST' && pathname === '/report') {
    const text = Buffer.concat(chunks).toString('utf8');
    requestLog.push(`report ${text}`);
    const report = JSON.parse(text);
    const waiting = reports.get(report.row);
    if (waiting) waiting(report.result);
    response.writeHead(204).end();
    return;
  }
  response.writeHead(404).end();
}

function listen() {
  return new Promise(resolve => {
    const server = createServer(serve);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

async function main() {
  const { scripts } = await ask({ kind: 'scripts' });
  const servers = [await listen(), await listen()];
  const servicePort = servers[0].address().port;
  const framePort = servers[1].address().port;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    timeout: 60000,
  });
  try {
    const context = await browser.newContext();
    // The host mapping: the service host's pages are the first port's, the
    // other origin's the second's.
    const forward = port => async route => {
      const url = new URL(route.request().url());
      const response = await route.fetch({ url: `http://127.0.0.1:${port}${url.pathname}${url.search}` });
      await route.fulfill({ response });
    };
    await context.route(`${frameOrigin}/**`, forward(framePort));
    await context.route(`${hosted}/**`, async route => {
      const { pathname } = new URL(route.request().url());
      if (pathname.startsWith('/bridge/') || pathname === '/report') return forward(servicePort)(route);
      await route.fulfill({ status: 200, contentType: 'text/html', body: testPage });
    });
    await context.route(`${local}/**`, route => {
      const notice = new URL(route.request().url()).pathname === '/';
      route.fulfill({
        status: 200,
        headers: notice ? { 'Content-Type': 'text/html', 'Content-Security-Policy': noticePolicy }
          : { 'Content-Type': 'text/html' },
        body: notice ? noticePage : testPage,
      });
    });
    await context.route('http://ipc.localhost/**', async route => {
      const request = route.request();
      const headers = (await request.headersArray()).map(h => [h.name, h.value]);
      if (request.method() === 'POST') {
        traffic.ipc++;
        const origin = await request.headerValue('origin');
        traffic.ipcByOrigin[origin] = (traffic.ipcByOrigin[origin] || 0) + 1;
      }
      const body = [...(request.postDataBuffer() || [])];
      traffic.lastBody = body;
      const answer = await ask({ kind: 'ipc', method: request.method(), url: request.url(), headers, body });
      if (answer.dropped) return; // no answer of any kind
      await route.fulfill({
        status: answer.status,
        headers: Object.fromEntries(answer.headers),
        body: Buffer.from(answer.body),
      });
    });
    // The web view's message channel, and the window.ipc object the web
    // view layer places before the bridge scripts.
    await context.exposeBinding('__engineTestPostMessage', async ({ frame }, text) => {
      traffic.message++;
      const answer = await ask({ kind: 'message', text, source: frame.url() });
      if (answer.script) await frame.evaluate(answer.script);
    });
    await context.addInitScript(
      "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s => window.__engineTestPostMessage(s) }) });");
    for (const script of scripts) await context.addInitScript(script);

    const page = await context.newPage();
    page.setDefaultTimeout(30000);
    page.on('console', message => {
      if (message.type() === 'warning' && message.text().startsWith('TALVO bridge:') &&
          !new URL(message.location().url || 'about:blank').pathname.startsWith('/bridge/')) {
        warnings.push(message.text());
      }
    });

    await checkSurface(page);
    for (const origin of [hosted, local]) await checkRefusals(page, origin);
    await checkNoticePage(page);
    await checkDragRegion(page);
    await checkRows(page, framePort);
  } finally {
    await browser.close();
    adapter.stdin.end();
    for (const server of servers) server.close();
  }
}

// Each row's page acts on load and reports; its report must equal the row.
async function checkRows(page, framePort) {
  const { rows } = JSON.parse(await readFile(join(pagesDir, 'rows.json'), 'utf8'));
  for (const { row, page: file, expect } of rows) {
    const reported = new Promise(resolve => reports.set(row, resolve));
    const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error(`${row}: no report`)), 30000));
    await page.goto(`${hosted}/bridge/${file}?frame=${encodeURIComponent(frameOrigin)}`);
    const result = await Promise.race([reported, timeout]);
    assert.deepEqual(result, expect, row);
    // What a harness that sees only the window learns: the title.
    await page.waitForFunction(name => document.title === `reported ${name}`, row);
  }
  // The framed page of the other origin reached the ipc scheme not once,
  // and was served by its own port.
  assert.equal(traffic.ipcByOrigin[frameOrigin], undefined, JSON.stringify(traffic.ipcByOrigin));
  assert.ok(requestLog.some(line => line.endsWith('GET /bridge/frame-thief.html') &&
    line.startsWith(`${framePort} `)), requestLog.join('\n'));
}

// Invokes in the page; a promise that has not settled after a generous wait
// counts as pending.
function invoke(page, cmd, options, payload = {}) {
  return page.evaluate(([cmd, options, payload]) => Promise.race([
    window.__TALVO_BRIDGE__.invoke(cmd, payload, options).then(v => ({ resolved: v }), e => ({ rejected: e })),
    new Promise(resolve => setTimeout(() => resolve({ pending: true }), 15000)),
  ]), [cmd, options, payload]);
}

async function checkSurface(page) {
  await page.goto(`${hosted}/`);
  const surface = await page.evaluate(() => {
    const b = window.__TALVO_BRIDGE__;
    return {
      shell: window.__TALVO_SHELL__,
      window: b.metadata.currentWindow.label,
      webview: b.metadata.currentWebview.label,
      pattern: b.__TALVO_PATTERN__.pattern,
      frozen: Object.isFrozen(b.__TALVO_PATTERN__) && Object.isFrozen(b.ipc),
      sep: b.plugins.path.sep,
      delimiter: b.plugins.path.delimiter,
      asset: b.convertFileSrc('C:\\a b.png'),
      readOnly: (() => {
        const attempts = [
          () => { window.__TALVO_SHELL__ = false; },
          () => { b.plugins = {}; },
          () => { b.metadata.currentWindow.label = 'other'; },
          () => { b.metadata.currentWebview = { label: 'other' }; },
        ];
        for (const attempt of attempts) {
          try { attempt(); } catch (e) { /* strict pages throw */ }
        }
        return window.__TALVO_SHELL__ && typeof b.plugins.path === 'object' &&
          b.metadata.currentWindow.label === 'talvo' && b.metadata.currentWebview.label === 'talvo';
      })(),
      internals: typeof window.__TALVO_EVENT_INTERNALS__.unregisterListener,
    };
  });
  assert.deepEqual(surface, {
    shell: true, window: 'talvo', webview: 'talvo', pattern: 'brownfield', frozen: true, sep: '\\',
    delimiter: ';', asset: 'http://asset.localhost/C%3A%5Ca%20b.png', readOnly: true, internals: 'function',
  });
}

async function checkRefusals(page, origin) {
  await page.goto(`${origin}/page.html`);
  const channel = 'plugin:__TALVO_CHANNEL__|fetch';
  const rows = [
    ['plugin:app|version', undefined, 'Command plugin:app|version not allowed by ACL'],
    ['plugin:window|close', undefined, 'Command plugin:window|close not allowed by ACL'],
    ['plugin:event|listen', undefined, 'Command plugin:event|listen not allowed by ACL'],
    ['greet', undefined, origin === local ? 'Command greet not found' : 'Command greet not allowed by ACL'],
    [channel, undefined, 'missing channel id header'],
    [channel, { headers: { 'Talvo-Channel-Id': '7' } }, 'data not found'],
  ];
  const before = { ...traffic };
  for (const [cmd, options, refusal] of rows) {
    assert.deepEqual(await invoke(page, cmd, options), { rejected: refusal }, `${cmd} from ${origin}`);
  }
  // An array payload travels as the bytes it lists.
  assert.deepEqual(await invoke(page, 'greet', undefined, [1, 2, 255]), { rejected: rows[3][2] });
  assert.deepEqual(traffic.lastBody, [1, 2, 255]);
  // All of them went over the custom scheme.
  assert.equal(traffic.ipc - before.ipc, rows.length + 1, `ipc requests from ${origin}`);
  assert.equal(traffic.message, before.message, `messages from ${origin}`);
  assert.deepEqual(warnings, []);
}

async function checkNoticePage(page) {
  await page.goto(`${local}/`);
  const before = { ...traffic };
  // The page's policy forbids the ipc request: the first invocation warns
  // and falls back to the message channel, later ones go there at once.
  assert.deepEqual(await invoke(page, 'plugin:app|version'),
    { rejected: 'Command plugin:app|version not allowed by ACL' });
  assert.deepEqual(await invoke(page, 'greet'), { rejected: 'Command greet not found' });
  assert.equal(traffic.ipc, before.ipc, 'no ipc request reaches the network');
  assert.equal(traffic.message - before.message, 2);
  assert.equal(warnings.length, 1, warnings.join('\n'));
}

async function checkDragRegion(page) {
  await page.goto(`${hosted}/`);
  const selectAcross = async id => {
    await page.evaluate(() => window.getSelection().removeAllRanges());
    const box = await page.locator(`#${id}`).boundingBox();
    await page.mouse.move(box.x + 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    return page.evaluate(() => window.getSelection().toString());
  };
  // The control: dragging across plain text selects it.
  assert.notEqual(await selectAcross('plain'), '');
  const seenBefore = await page.evaluate(() => window.seen.windowMousedown);
  assert.equal(await selectAcross('drag'), '');
  const rejections = () => page.evaluate(() => window.seen.rejections);
  await page.waitForFunction(() => window.seen.rejections.length >= 1);
  assert.deepEqual(await rejections(), ['Command plugin:window|start_dragging not allowed by ACL']);
  // The press stopped at the document: the window's listener never saw it.
  assert.equal(await page.evaluate(() => window.seen.windowMousedown), seenBefore);

  const box = await page.locator('#drag').boundingBox();
  await page.mouse.dblclick(box.x + 5, box.y + box.height / 2);
  await page.waitForFunction(() => window.seen.rejections.length >= 3);
  assert.deepEqual((await rejections()).slice(1), [
    'Command plugin:window|start_dragging not allowed by ACL',
    'Command plugin:window|internal_toggle_maximize not allowed by ACL',
  ]);
}

main().then(() => {
  console.log(`engine bridge: passed (${traffic.ipc} ipc requests, ${traffic.message} messages)`);
  process.exit(0);
}, error => {
  console.error(error);
  console.error(`traffic: ${JSON.stringify(traffic)}; warnings: ${JSON.stringify(warnings)}`);
  console.error(`test server: ${requestLog.join('; ')}`);
  if (adapterErrors) console.error(`adapter: ${adapterErrors}`);
  process.exit(1);
});
