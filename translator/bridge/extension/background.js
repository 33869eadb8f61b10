// The context-menu entry sends the open page to the native host, which translates it; the
// translated page then takes the place of the open one. Requests and replies travel in slices
// so that no message passes the browsers' limit of 1 MB.
const HOST = 'org.tarnlow.mirelight';
const MENU_ID = 'mirelight-translate';
const MENU_TITLE = '英译中->Wispen即看即译VVV';
const SLICE_CHARS = 256 * 1024;  // at most 3 bytes a character once the slice is encoded again
const MAX_PAGE_CHARS = 16 * 1024 * 1024;

chrome.runtime.onInstalled.addListener(() => {
  chrome.contextMenus.create({id: MENU_ID, title: MENU_TITLE, contexts: ['page', 'selection', 'link', 'image']});
});

function slicesOf(text) {
  const out = [];
  for (let at = 0; at < text.length;) {
    let end = Math.min(at + SLICE_CHARS, text.length);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end--;  // a surrogate pair stays whole
    out.push(text.slice(at, end));
    at = end;
  }
  return out.length ? out : [''];
}

// One connection to the host serves request after request, so that the host reads the word
// files once; it closes after a while without requests. Requests go one at a time.
const IDLE_MS = 5 * 60 * 1000;
let hostPort = null;
let idleTimer;
let queue = Promise.resolve();

function connection() {
  if (hostPort) return hostPort;
  const port = chrome.runtime.connectNative(HOST);
  port.onMessage.addListener((message) => {
    const waiting = port.waiting;
    if (!waiting) return;
    waiting.received += message.data;
    if (message.part !== message.parts - 1) return;
    port.waiting = null;
    try {
      waiting.resolve(JSON.parse(waiting.received));
    } catch (error) {
      waiting.reject(error);
    }
  });
  port.onDisconnect.addListener(() => {
    if (hostPort === port) hostPort = null;
    port.waiting?.reject(new Error(chrome.runtime.lastError?.message || 'the translator (mirelight-host) ended without a reply'));
    port.waiting = null;
  });
  hostPort = port;
  return port;
}

function askHost(request) {
  const send = () => new Promise((resolve, reject) => {
    clearTimeout(idleTimer);
    const port = connection();
    port.waiting = {resolve, reject, received: ''};
    const parts = slicesOf(JSON.stringify(request));
    parts.forEach((data, part) => port.postMessage({part, parts: parts.length, data}));
  }).finally(() => {
    idleTimer = setTimeout(() => {
      hostPort?.disconnect();
      hostPort = null;
    }, IDLE_MS);
  });
  const reply = queue.then(send, send);
  queue = reply.catch(() => {});
  return reply;
}

// Runs in the page: its markup as the browser holds it now, and its address.
function readPage() {
  const doctype = document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '';
  return {html: doctype + document.documentElement.outerHTML, url: document.URL};
}

function tell(tabId, text) {
  return chrome.scripting.executeScript({target: {tabId}, func: (message) => alert(message), args: [text]});
}

async function translateTab(tabId) {
  const [{result: page}] = await chrome.scripting.executeScript({target: {tabId}, func: readPage});
  if (page.html.length > MAX_PAGE_CHARS) {
    await tell(tabId, `This page is too large to translate (more than ${MAX_PAGE_CHARS >> 20} MiB of markup).`);
    return {ok: false};
  }
  let reply;
  try {
    reply = await askHost({cmd: 'translate', url: page.url, html: page.html});
  } catch (error) {
    reply = {ok: false, error: String(error.message || error)};
  }
  if (!reply.ok) {
    await tell(tabId, reply.error);
    return reply;
  }
  await chrome.scripting.executeScript({target: {tabId}, files: ['page.js']});
  await chrome.scripting.executeScript({
    target: {tabId},
    func: (html, wordList) => mirelightShow(html, wordList),  // eslint-disable-line no-undef
    args: [reply.html, reply.wordList],
  });
  return {ok: true, wordList: reply.wordList, error: reply.error};
}

function onMenuClicked(info, tab) {
  if (info.menuItemId === MENU_ID && tab?.id !== undefined) return translateTab(tab.id);
  return Promise.resolve({ok: false});
}
chrome.contextMenus.onClicked.addListener((info, tab) => {
  onMenuClicked(info, tab).catch((error) => console.warn('Mirelight:', error));  // a page no script may enter
});

function answer(promise, sendResponse) {
  promise.then(sendResponse, (error) => sendResponse({ok: false, error: String(error.message || error)}));
  return true;  // the answer comes later
}

chrome.runtime.onMessage.addListener((message, sender, sendResponse) => {
  const fromOwnPage = sender.url?.startsWith(chrome.runtime.getURL(''));
  switch (message?.type) {
    case 'search':  // the search form of a translated page
      return answer(askHost({cmd: 'search', word: String(message.word), xmlPath: String(message.xmlPath)}), sendResponse);
    case 'open-wordlist':  // its word-list link
      chrome.tabs.create({url: chrome.runtime.getURL('wordlist.html') + '#' + encodeURIComponent(String(message.xmlPath))});
      return false;
    case 'render-wordlist':
      if (!fromOwnPage) return false;
      return answer(askHost({cmd: 'wordlist', xmlPath: String(message.xmlPath)}), sendResponse);
    default:
      return false;
  }
});
