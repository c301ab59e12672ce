// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's one place for what went wrong in delivering it: a file that did not come, came cut or came
// as something else, or a page opened from a folder. It runs before the game's own scripts, so that it
// still speaks when one of them is missing. Its message stands at the top of the page, outside the
// game's two windows, which say nothing of it. Every message says what to do.
//
// Cases, the first one found is shown:
//   file    the site opened from a folder (file://), where it cannot load its parts
//   broken  a script, style sheet, font, picture or the WebAssembly core failed before the game was up, or
//           the service worker found a file of the page missing or damaged as it kept the version
// The game's script sets window.porukami.ready, a promise that settles once the game is up or has failed,
// and reports a failure it sees later itself with porukamiNotice('broken').
'use strict';

(() => {
  const Texts = {
    file: 'このページはウェブサーバーから開いてください。フォルダーやUSBメモリから遊ぶときは porukami-@PROJECT_VERSION@.html を開いてください。',
    broken: 'ポルカミを読み込めませんでした。ページを再読み込みしてください。直らないときは管理している人に知らせてください。',
  };
  let shown = null;
  let started = false;  // the game is up: from then on its own errors are not the delivery's

  // A damaged copy the browser keeps may count as fresh for hours (a plain server sends no Cache-Control),
  // and would come back on the reload the message asks for. So the files of a page that failed are noted,
  // and the next reload fetches each again past the browser's cache, then loads once more. Storage is read
  // only on a reload or a failure (its first use in a page waits on the browser), and what is noted is let
  // go once the game is up.
  const kRetry = 'porukami-retry';
  let retrying = false;

  function retry() {
    try {
      const noted = localStorage.getItem(kRetry);
      if (!noted || noted === 'done') return;
      localStorage.setItem(kRetry, 'done');
      retrying = true;
      // Nothing more of this page runs. The files are asked for in a mode no preload of the page
      // matches, so that each request reaches the server.
      window.stop();
      Promise.all(JSON.parse(noted).map((url) => fetch(url, { cache: 'reload', mode: 'no-cors' }).catch(() => {})))
        .finally(() => location.reload());
    } catch (e) {
      // no storage: the message alone
    }
  }

  const navigation = performance.getEntriesByType('navigation')[0];
  if (navigation && navigation.type === 'reload') retry();

  const kForgetAfterMs = 1000;
  function forget() {
    if (shown) return;
    try {
      if (localStorage.getItem(kRetry)) localStorage.removeItem(kRetry);
    } catch (e) {
      // no storage: nothing noted
    }
  }

  let damaged = [];  // what the service worker found damaged, by path

  function noteFiles() {
    const urls = new Set([new URL('porukami.wasm', location.href).href]);
    for (const path of damaged) urls.add(new URL(path, location.href).href);
    for (const el of document.querySelectorAll('script[src], link[href]')) urls.add(el.src || el.href);
    for (const entry of performance.getEntriesByType('resource')) urls.add(entry.name);
    const own = [...urls].filter((url) => new URL(url).origin === location.origin);
    try {
      localStorage.setItem(kRetry, JSON.stringify(own));
    } catch (e) {
      // no storage: the message alone
    }
  }

  function show(kind) {
    if (shown || retrying) return;
    shown = kind;
    let box = document.getElementById('notice');
    if (!box) {
      box = document.createElement('div');
      box.id = 'notice';
      document.body.prepend(box);
    }
    box.setAttribute('role', 'alert');
    box.textContent = Texts[kind];
    box.hidden = false;
    // The menu's first frame, which the page comes with, is only a picture until the game is up.
    const menu = document.getElementById('menu');
    if (menu && menu.classList.contains('first')) menu.hidden = true;
    if (kind === 'broken') noteFiles();
  }

  window.porukamiNotice = show;

  // The site's page loads its parts from files of its own: from a folder they cannot be fetched. The
  // single-file edition carries this script inline, without a source, and plays from a folder.
  if (location.protocol === 'file:' && document.currentScript && document.currentScript.src) show('file');

  // Scripts and style sheets that fail to load, and errors thrown while the game's scripts start.
  window.addEventListener('error', (e) => {
    if (started) return;
    const el = e.target;
    if (el === window || (el instanceof Element && (el.localName === 'script' || el.rel === 'stylesheet'))) {
      show('broken');
    }
  }, true);
  document.fonts.addEventListener('loadingerror', () => show('broken'));

  // The page loads only what its menu shows; the service worker fetches every file of the version and
  // checks it against its digest before keeping any. A page no worker served came from the same server,
  // so what the worker found damaged is this page's: said at once, not when a practice first needs it.
  // (A page a worker served is of a version kept whole; a newer version that failed does not concern it.)
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('message', (e) => {
      const m = e.data;
      if (m && m.porukami === 'damaged' && Array.isArray(m.paths) && !navigator.serviceWorker.controller) {
        damaged = m.paths;
        if (shown === 'broken') noteFiles();
        else show('broken');
      }
    });
  }

  window.addEventListener('load', () => {
    // A style sheet missing has no sheet; one refused for its type has a sheet without rules.
    for (const link of document.querySelectorAll('link[rel="stylesheet"]')) {
      if (!link.sheet || !link.sheet.cssRules.length) show('broken');
    }
    const game = window.porukami;
    if (!game || !game.ready) {
      show('broken');
      return;
    }
    game.ready.then(() => {
      started = true;
      setTimeout(forget, kForgetAfterMs);
    }).catch(() => show('broken'));
  });
})();
