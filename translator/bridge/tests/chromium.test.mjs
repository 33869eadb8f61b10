// Loads the extension into Chromium, translates shared pages through the handler of its menu
// entry, and checks the tab's document, the search form and the word list.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { FIXTURE_PAGE, GLOSSES, checks, hostManifest, installExtension, largestPage, startServer } from './fixture.mjs';

const [browserPath, binDir, htmlDir, workDir] = process.argv.slice(2);
const { chromium } = createRequire(path.join(workDir, '..', 'node', 'x.js'))('playwright-core');

const { origin, close } = await startServer(htmlDir);
const extension = installExtension(binDir, workDir);
const profile = path.join(workDir, 'profile');
fs.rmSync(profile, { recursive: true, force: true });
fs.mkdirSync(path.join(profile, 'NativeMessagingHosts'), { recursive: true });
fs.writeFileSync(path.join(profile, 'NativeMessagingHosts', 'org.tarnlow.mirelight.json'),
  hostManifest(binDir, { allowed_origins: ['chrome-extension://fmdhejddjjccnockanijfibfpolenmif/'] }));

const context = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath,
  headless: true,
  ignoreDefaultArgs: ['--disable-extensions'],
  args: [`--disable-extensions-except=${extension}`, `--load-extension=${extension}`,
         '--disable-features=DisableLoadExtensionCommandLineSwitch'],
});
const { check, finish } = checks();

try {
  const worker = context.serviceWorkers()[0] ?? await context.waitForEvent('serviceworker', { timeout: 20000 });
  assert.ok(worker.url().startsWith('chrome-extension://fmdhejddjjccnockanijfibfpolenmif/'), worker.url());

  const dialogs = [];
  context.on('page', (page) => page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.accept();
  }));

  // What the menu entry's click handler does for the tab showing `url`; the time it takes.
  const translate = async (url) => {
    const page = await context.newPage();
    await page.goto(url);
    const tabId = await worker.evaluate(
      async (address) => Math.max(...(await chrome.tabs.query({ url: address })).map((tab) => tab.id)), url);
    const start = performance.now();
    const result = await worker.evaluate(
      (id) => onMenuClicked({ menuItemId: 'mirelight-translate' }, { id }), tabId);  // eslint-disable-line no-undef
    return { page, result, ms: performance.now() - start };
  };
  const glosses = (page) => page.evaluate((source) =>
    (document.body.innerText.match(new RegExp(source, 'g')) || []).length, GLOSSES.source);

  await check('a page keeps its address: relative pictures load, its meta charset does not garble it', async () => {
    const { page, result, ms } = await translate(`${origin}${FIXTURE_PAGE}`);
    console.log(`     first translation, host starting: ${ms.toFixed(0)} ms`);
    assert.equal(result.ok, true, JSON.stringify(result));
    assert.equal(await page.evaluate(() => document.title), 'Wispen套装版--Pictures');
    assert.match(await page.evaluate(() => document.body.innerText), /book\([^)]*书[^)]*\)/);
    assert.equal(await page.evaluate(() => document.baseURI), `${origin}${FIXTURE_PAGE}`);
    await page.waitForFunction(() => document.getElementById('picture').complete);
    assert.equal(await page.evaluate(() => document.getElementById('picture').naturalWidth), 8);
    await page.close();
  });

  const largest = largestPage(htmlDir);
  for (const name of ['readability__daringfireball-1.html', largest]) {
    await check(`${name}: the tab shows the glossed page with link, search form and banner`, async () => {
      const { page, result } = await translate(`${origin}/pages/${name}`);
      assert.equal(result.ok, true, JSON.stringify(result));
      assert.ok((await glosses(page)) > 100, `only ${await glosses(page)} glosses`);
      assert.ok(await page.evaluate(() => document.forms.novelsearch !== undefined));
      assert.match(await page.evaluate(() => document.body.innerText), /版本号码：v5\.1\.1 a/);
      await page.close();
    });
  }

  await check('the search form reaches the host and shows the entry', async () => {
    const { page, result } = await translate(`${origin}${FIXTURE_PAGE}`);
    dialogs.length = 0;
    await page.fill('input[name=textinput]', 'cat');
    await page.click('input[name=Button]');
    await page.waitForFunction(() => document.getElementById('txtSearchWord').value.trim() !== '');
    assert.match(await page.inputValue('#txtSearchWord'), /^cat\s+.*猫/);
    assert.deepEqual(dialogs, ['Exit']);
    assert.equal(page.url(), `${origin}${FIXTURE_PAGE}`, 'the form was not sent anywhere');

    await check('the word-list link opens the list through its style sheet', async () => {
      const opened = context.waitForEvent('page');
      await page.click(`a[href="${result.wordList}"]`);
      const list = await opened;
      await list.waitForFunction(() => document.getElementById('list').srcdoc.length > 0);
      const frame = list.frames().find((f) => f !== list.mainFrame());
      await frame.waitForSelector('td.eng');
      assert.ok((await frame.locator('td.eng', { hasText: 'book' }).count()) >= 1);
      assert.equal(await list.title(), '词汇列表 Word list');
    });
  });

  await check(`right-click to translated page, ${largest}`, async () => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const { page, ms } = await translate(`${origin}/pages/${largest}`);
      times.push(ms);
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`     times (ms): ${times.map((t) => t.toFixed(0)).join(' ')}; median ${times[2].toFixed(0)}`);
  });
} finally {
  await context.close();
  close();
}
finish();
