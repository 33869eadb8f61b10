// Loads the extension into Firefox as a temporary add-on and translates pages through the
// handler of its menu entry. A test-only content script and background listener let the page
// ask for what a click on the menu entry does for its tab.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { FIXTURE_PAGE, GLOSSES, checks, hostManifest, installExtension, largestPage, startServer } from './fixture.mjs';

const [browserPath, binDir, htmlDir, workDir] = process.argv.slice(2);
const puppeteer = createRequire(path.join(workDir, '..', 'node', 'x.js'))('puppeteer-core');

const HOOK = `chrome.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (message?.type !== 'test-menu') return false;
  onMenuClicked({menuItemId: 'mirelight-translate'}, sender.tab).then(sendResponse, (e) => sendResponse({ok: false, error: String(e)}));
  return true;
});`;
const RELAY = `window.addEventListener('message', (event) => {
  if (event.source !== window || event.data !== 'mirelight-test-menu') return;
  chrome.runtime.sendMessage({type: 'test-menu'}).then((result) => window.postMessage({mirelightResult: result}, '*'));
});`;

const { origin, close } = await startServer(htmlDir);
const extension = installExtension(binDir, workDir, (manifest, folder) => {
  fs.writeFileSync(path.join(folder, 'test-hook.js'), HOOK);
  fs.writeFileSync(path.join(folder, 'test-relay.js'), RELAY);
  manifest.background.scripts.push('test-hook.js');
  manifest.content_scripts = [{ matches: ['http://127.0.0.1/*'], js: ['test-relay.js'], run_at: 'document_start' }];
});
// Firefox finds the host's manifest in the home folder.
const home = path.join(workDir, 'home');
fs.rmSync(home, { recursive: true, force: true });
fs.mkdirSync(path.join(home, '.mozilla', 'native-messaging-hosts'), { recursive: true });
fs.writeFileSync(path.join(home, '.mozilla', 'native-messaging-hosts', 'org.tarnlow.mirelight.json'),
  hostManifest(binDir, { allowed_extensions: ['mirelight@tarnlow.org'] }));

const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: browserPath,
  headless: true,
  env: { ...process.env, HOME: home },
  extraPrefsFirefox: { 'extensions.originControls.grantByDefault': true },
});
const { check, finish } = checks();
try {
  await browser.installExtension(extension);
  const dialogs = [];
  const translate = async (url) => {
    const page = await browser.newPage();
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      dialog.accept();
    });
    await page.goto(url);
    const start = performance.now();
    const result = await page.evaluate(() => new Promise((resolve) => {
      window.addEventListener('message', (event) => {
        if (event.data?.mirelightResult) resolve(event.data.mirelightResult);
      });
      window.postMessage('mirelight-test-menu', '*');
    }));
    return { page, result, ms: performance.now() - start };
  };

  await check('a page keeps its address and its search form reaches the host', async () => {
    const { page, result, ms } = await translate(`${origin}${FIXTURE_PAGE}`);
    console.log(`     first translation, host starting: ${ms.toFixed(0)} ms`);
    assert.equal(result.ok, true, JSON.stringify(result));
    assert.equal(await page.evaluate(() => document.title), 'Wispen套装版--Pictures');
    assert.equal(await page.evaluate(() => document.baseURI), `${origin}${FIXTURE_PAGE}`);
    await page.waitForFunction(() => document.getElementById('picture').complete);
    assert.equal(await page.evaluate(() => document.getElementById('picture').naturalWidth), 8);
    await page.type('input[name=textinput]', 'cat');
    await page.click('input[name=Button]');
    await page.waitForFunction(() => document.getElementById('txtSearchWord').value.trim() !== '');
    assert.match(await page.evaluate(() => document.getElementById('txtSearchWord').value), /^cat\s+.*猫/);
    assert.deepEqual(dialogs, ['Exit']);
    await page.close();
  });

  const largest = largestPage(htmlDir);
  await check(`${largest}: the tab shows the glossed page`, async () => {
    const times = [];
    for (let i = 0; i < 3; ++i) {
      const { page, result, ms } = await translate(`${origin}/pages/${largest}`);
      assert.equal(result.ok, true, JSON.stringify(result));
      const count = await page.evaluate((source) => (document.body.innerText.match(new RegExp(source, 'g')) || []).length,
        GLOSSES.source);
      assert.ok(count > 100, `only ${count} glosses`);
      times.push(ms);
      await page.close();
    }
    console.log(`     times (ms): ${times.map((t) => t.toFixed(0)).join(' ')}`);
  });
} finally {
  await browser.close();
  close();
}
finish();
