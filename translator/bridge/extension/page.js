// In the page (the extension's own script world): shows the translated page in place of the
// open one, and does for its search form and word-list link what their markup asks of a
// browser component that is not there.

// Scripts of a parsed document never run: the page's own ran once already.
function mirelightShow(html, wordList) {
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  document.replaceChild(document.adoptNode(parsed.documentElement), document.documentElement);
  mirelightTakeOver(wordList);
}

function mirelightDescribe(reply) {
  if (!reply) return '';
  if (!reply.found) return reply.error || '没有找到这个词。';
  const found = new DOMParser().parseFromString(reply.found, 'text/xml').documentElement;
  if (found.nodeName === 'parsererror') return reply.found;
  const eng = found.querySelector('eng')?.textContent ?? '';
  const chinese = found.querySelector('chinese')?.textContent ?? '';
  return chinese ? `${eng}  ${chinese}` : found.textContent;
}

function mirelightTakeOver(wordList) {
  for (const link of document.querySelectorAll('a[href]')) {
    if (!wordList || link.getAttribute('href') !== wordList) continue;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      chrome.runtime.sendMessage({type: 'open-wordlist', xmlPath: wordList});
    });
  }
  const form = document.forms.namedItem('novelsearch');
  if (!form) return;
  const button = form.elements.namedItem('Button');
  const answer = document.getElementById('txtSearchWord');
  // Their handlers call a browser component that only the extension stands in for.
  button?.removeAttribute('onclick');
  answer?.removeAttribute('onclick');
  const search = async () => {
    const reply = await chrome.runtime.sendMessage({
      type: 'search',
      word: form.elements.namedItem('textinput')?.value ?? '',
      xmlPath: form.elements.namedItem('xmlpath')?.value ?? '',
    });
    if (answer) answer.value = mirelightDescribe(reply);
    if (reply?.messages?.length) alert(reply.messages.join('\n'));
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    search();
  });
  button?.addEventListener('click', search);
}
