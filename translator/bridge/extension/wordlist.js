// The saved word list of a translated page, as its style sheet shows it.
const xmlPath = decodeURIComponent(location.hash.slice(1));
chrome.runtime.sendMessage({type: 'render-wordlist', xmlPath}).then((reply) => {
  if (reply?.ok) {
    document.getElementById('list').srcdoc = reply.html;
    return;
  }
  const error = document.getElementById('error');
  error.textContent = reply?.error ?? 'The word list cannot be shown.';
  error.hidden = false;
  document.getElementById('list').hidden = true;
});
