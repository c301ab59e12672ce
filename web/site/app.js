// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The web front-end: one element per control of the core's model, mirrored after every event; the events
// go back to the core's handlers, one timer chain drives its ticks. No game state lives here.
'use strict';

(() => {
  // The core's enums, once it has loaded: ControlKind, Align, Pointer, Derivation by their names.
  let Kind = null;
  let Pointer = null;
  let Derivation = null;
  let Align = null;  // the core's Align -> the CSS text-align
  let Classes = null;  // the core's ControlKind -> the element's class
  let pointerNames = null;  // Pointer value -> its name, for the trace
  // The core's font names, and the faces the page brings for machines that lack them.
  const Fonts = {
    'ＭＳ Ｐゴシック': '"ＭＳ Ｐゴシック", "MS PGothic", "Porukami PGothic"',
    'ＭＳ ゴシック': '"ＭＳ ゴシック", "MS Gothic", "Porukami Gothic"',
    'Arial': 'Arial, "Porukami Sans"',
    '': '"ＭＳ ゴシック", "MS Gothic", "Porukami Gothic"',
  };
  let core = null;
  let game = null;
  let pictures = [];
  const menu = { root: document.getElementById('menu'), els: [], models: [], stage: false };
  const stage = { root: document.getElementById('stage'), els: [], models: [], stage: true };
  const ended = document.getElementById('ended');

  // The latest ticks and events as they happened, for the page's own tests.
  const trace = { ticks: [], events: [] };
  const kTraceLength = 2000;
  const note = (list, entry) => {
    if (list.length >= kTraceLength) list.splice(0, list.length - kTraceLength + 1);
    list.push(entry);
  };

  const css = (rgb) => 'rgb(' + rgb.r + ', ' + rgb.g + ', ' + rgb.b + ')';
  const dpr = () => window.devicePixelRatio || 1;

  // ---- pictures: each drawing decoded once, each look rendered once per size and kept -------------------

  const images = new Map();  // resource -> {img, ready}
  // "picture/w/h" -> canvas: the core gives each picture its sizes, so these are bounded by the picture set,
  // but only at one pixel density; a zoom starts the set afresh rather than keeping one set per zoom level.
  const renders = new Map();
  let rendersRatio = 0;
  let largeKey = '';
  let large = null;

  function image(resource) {
    let entry = images.get(resource);
    if (!entry) {
      const img = new Image();
      entry = { img, ready: false };
      images.set(resource, entry);
      img.onload = () => {
        entry.ready = true;
        redrawPictures();
      };
      img.onerror = () => window.porukamiNotice && window.porukamiNotice('broken');
      img.src = resource;
    }
    return entry;
  }

  // The look of `picture` at w × h device pixels, or null while its drawing is still loading.
  function render(picture, w, h) {
    if (rendersRatio !== dpr()) {
      rendersRatio = dpr();
      renders.clear();
      largeKey = '';
      large = null;
    }
    const key = picture + '/' + w + '/' + h;
    if (key === largeKey) return large;
    const kept = renders.get(key);
    if (kept) return kept;
    const isLarge = core.largePicture(w / dpr(), h / dpr());
    const info = pictures[picture];
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext('2d', { willReadFrequently: info.derivation !== Derivation.Drawn });
    if (info.derivation === Derivation.Drawn) {
      const entry = image(info.resource);
      if (!entry.ready) return null;
      ctx.drawImage(entry.img, 0, 0, w, h);
    } else {
      const base = render(info.base, w, h);
      if (!base) return null;
      // The core makes the look, over the straight colours getImageData gives.
      const src = base.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, w, h);
      const out = ctx.createImageData(w, h);
      out.data.set(core.derivePixels(info.derivation, src.data, w, h));
      ctx.putImageData(out, 0, 0);
    }
    if (isLarge) {
      largeKey = key;
      large = canvas;
    } else {
      renders.set(key, canvas);
    }
    return canvas;
  }

  function drawPicture(el) {
    const c = el.model;
    const ratio = dpr();
    const w = Math.round(el.box.width * ratio);
    const h = Math.round(el.box.height * ratio);
    if (el.width !== w) el.width = w;
    if (el.height !== h) el.height = h;
    const ctx = el.ctx || (el.ctx = el.getContext('2d'));
    el.drawn = c.picture;
    const look = c.picture && w && h ? render(c.picture, w, h) : null;
    if (look) {
      // The look replaces what was drawn in one step, as large as the canvas.
      ctx.globalCompositeOperation = 'copy';
      ctx.drawImage(look, 0, 0);
    } else {
      ctx.clearRect(0, 0, w, h);
      if (c.picture && w && h) el.drawn = -1;  // drawn again once its drawing has loaded
    }
  }

  function redrawPictures() {
    for (const view of [menu, stage]) {
      for (const el of view.els) {
        if (el && el.model.kind === Kind.Picture && el.drawn === -1) drawPicture(el);
      }
    }
  }

  // The drawing a picture is made from.
  function drawingOf(picture) {
    let info = pictures[picture];
    while (info.derivation !== Derivation.Drawn) info = pictures[info.base];
    return info.resource;
  }

  // The drawings of a window's pictures.
  function drawingsOf(models) {
    const out = new Set();
    for (const u of models) {
      const c = u && u.control;
      if (c && c.kind === Kind.Picture && c.picture) out.add(drawingOf(c.picture));
    }
    return out;
  }

  // A practice's drawings are fetched and decoded when its window first opens, so that no frame of a game
  // waits for one, and kept, at most the whole picture set: a decoded drawing holds a document of its own, so
  // the menu alone does not load them all, and decoding them afresh at every opening would leave the renderer
  // more to free. A missing one is said then; on a first visit the service worker, which checks every file
  // as it keeps it, has said so already.
  function loadStageDrawings() {
    for (const resource of drawingsOf(stage.models)) image(resource);
  }

  // ---- the mirror ----------------------------------------------------------------------------------------

  // How the core says a control's text is drawn, at its own size or at `points`.
  function look(c, points) {
    const font = c.font;
    const key = font.family + '/' + (points || font.points) + '/' + font.bold;
    let f = fonts.get(key);
    if (!f) {
      f = core.shownFont(font.family, font.points, font.bold);
      if (points) f = core.shownFont(f.family, points, font.bold);
      f.css = (f.bold ? 'bold ' : '') + f.pixels + 'px ' + (Fonts[f.family] || Fonts['']);
      fonts.set(key, f);
    }
    return f;
  }
  const fonts = new Map();

  // A write that changes nothing still costs the browser a parse and maybe a style pass, at every tick: an
  // element's style properties and its shown state are written only when they differ from what it last got.
  // `written` holds each property's text as written, which the browser would give back rounded.
  function setStyle(el, name, value) {
    const written = el.written || (el.written = {});
    if (written[name] === value) return;
    written[name] = value;
    el.style.setProperty(name, value);
  }
  // A colour is compared as its number, so that an unchanged one costs no string.
  function setColour(el, name, rgb) {
    const key = (rgb.r << 16) | (rgb.g << 8) | rgb.b;
    const written = el.written || (el.written = {});
    if (written[name] === key) return;
    written[name] = key;
    el.style.setProperty(name, css(rgb));
  }
  function setHidden(el, hidden) {
    if (el.hidden !== hidden) el.hidden = hidden;
  }

  // Bold in a face without one: the regular outline stroked, as wide as the core says.
  function setFont(el, f) {
    const stroke = f.stroke ? f.stroke + 'px' : '0';
    const written = el.written || (el.written = {});
    if (written.font === f.css && written['-webkit-text-stroke-width'] === stroke) return;
    // The shorthand resets kerning and line height, so all of them are written again.
    for (const [name, value] of [['font', f.css], ['font-kerning', 'none'], ['line-height', '1'],
      ['-webkit-text-stroke-width', stroke]]) {
      el.style.setProperty(name, value);
      written[name] = value;
    }
  }

  // A line's advance as the core's text rules take it: pair kerning off (the page's style), in px. Measured
  // off the page: reading a width there would lay the page out. Its font is set only when it changes (each
  // setting is parsed again), and afresh once a face has loaded.
  const measurer = document.createElement('canvas').getContext('2d');
  let measuring = '';
  document.fonts.addEventListener('loadingdone', () => { measuring = ''; });
  function advance(c, points) {
    const font = look(c, points).css;
    if (font !== measuring) {
      measuring = font;
      measurer.font = font;
      measurer.fontKerning = 'none';
    }
    return measurer.measureText(c.text).width;
  }

  // The box as numbers, so that an unchanged place builds no strings.
  function place(el, left, top, width, height) {
    const at = el.placed || (el.placed = [NaN, NaN, NaN, NaN]);
    if (at[0] !== left) el.style.left = (at[0] = left) + 'px';
    if (at[1] !== top) el.style.top = (at[1] = top) + 'px';
    if (at[2] !== width) el.style.width = (at[2] = width) + 'px';
    if (at[3] !== height) el.style.height = (at[3] = height) + 'px';
  }

  function create(view, u) {
    const c = u.control;
    let el;
    switch (c.kind) {
      case Kind.Button:
        el = document.createElement('button');
        el.type = 'button';
        break;
      case Kind.Picture:
        el = document.createElement('canvas');
        break;
      default:
        el = document.createElement('div');
    }
    el.className = Classes[c.kind];
    el.dataset.name = c.name;
    el.model = c;
    el.box = u.box;
    const parent = u.parent >= 0 ? view.els[u.parent] : view.root;
    parent.appendChild(el);
    connect(view, el, u.index);
    return el;
  }

  // A fixed line too long for its box takes the smaller size the core fits it to.
  function fitText(view, el, u) {
    const c = u.control;
    const points = c.text ? game.fittedPoints(view.stage, u.index, (pt) => advance(c, pt)) : 0;
    setFont(el, look(c, points));
  }

  function apply(view, u) {
    const c = u.control;
    const b = u.box;
    let el = view.els[u.index];
    const first = !el;
    if (first) el = view.els[u.index] = create(view, u);
    const lastUpdate = view.models[u.index];
    const last = lastUpdate ? lastUpdate.control : { font: {} };
    const lastBox = lastUpdate ? lastUpdate.box : {};
    el.model = c;
    el.box = b;
    view.models[u.index] = u;
    switch (c.kind) {
      case Kind.Button:
        if (first || c.text !== last.text) el.textContent = c.text;
        if (first || c.font.points !== last.font.points || c.font.bold !== last.font.bold) setFont(el, look(c));
        if (el.disabled !== !c.enabled) el.disabled = !c.enabled;
        break;
      case Kind.Label:
        setColour(el, 'color', c.fore);
        if (c.opaque) setColour(el, 'background', c.back);
        else setStyle(el, 'background', 'transparent');
        setStyle(el, 'text-align', Align[c.align]);
        if (el.bordered !== c.border) el.classList.toggle('border', (el.bordered = c.border));
        if (first || c.text !== last.text || c.font.points !== last.font.points || b.width !== lastBox.width) {
          el.textContent = c.text;
          setFont(el, look(c));
        }
        break;
      case Kind.Panel:
        setColour(el, 'background', c.back);
        break;
      case Kind.Line: {
        // A one-pixel line between whole-pixel end points, both ends drawn.
        const x = Math.min(c.x1, c.x2);
        const y = Math.min(c.y1, c.y2);
        place(el, x, y, Math.abs(c.x2 - c.x1) + 1, Math.abs(c.y2 - c.y1) + 1);
        setColour(el, 'background', c.fore);
        setHidden(el, !c.visible);
        return;
      }
    }
    if (c.auto_size) {
      // One line of text, in the box the core gives it for the line's advance.
      const box = game.autoSizeBox(view.stage, u.index, c.text ? advance(c) : 0);
      place(el, box.left, box.top, box.width, box.height);
      setHidden(el, !c.visible);
    } else {
      place(el, b.left, b.top, b.width, b.height);
      setHidden(el, !c.visible);
      if (c.kind === Kind.Label && (first || c.text !== last.text || b.width !== lastBox.width)) fitText(view, el, u);
    }
    if (c.kind === Kind.Picture && (first || el.drawn !== c.picture || b.width !== lastBox.width || b.height !== lastBox.height)) {
      drawPicture(el);
    }
  }

  // Mirrors what one event changed, and keeps the timer chain on the core's due time.
  function mirror(u) {
    // Windows first: text is measured as it is laid out, so a window is on screen before its controls change.
    if (ended.hidden === u.ended) {
      ended.hidden = !u.ended;
      if (u.ended) document.getElementById('again').focus();
    }
    setHidden(menu.root, u.ended || !u.menuVisible);
    setHidden(stage.root, u.ended || !u.stageOpen);
    for (const c of u.menu) apply(menu, c);
    if (!u.stageOpen || u.stageLoaded) closeStage();
    if (u.stageOpen) {
      setColour(stage.root, 'background', u.stageBack);
      for (const c of u.stage) apply(stage, c);
      if (u.stageLoaded) loadStageDrawings();
    }
    arm(u.due);
  }

  // ---- the timer: one setTimeout chain on performance.now(); the core keeps the due times -----------------

  // setTimeout runs a fraction of a millisecond after the whole milliseconds it was given, so the chain asks
  // for the nearest whole number; a wake that still comes early finishes on a posted message, which the
  // browser neither delays nor clamps. Only waits shorter than 32 ms are sure to keep to the millisecond: a
  // longer one may be held back a few milliseconds to share a wake-up with other work on the page. Then a
  // long wait ends kLeadMs before the due time and a short one finishes it, until long waits have come on
  // time again; while they do, one wait a tick costs the page less than two.
  const kPreciseMs = 30;
  const kLeadMs = 20;
  const kHeldMs = 1.5;  // a long wait this late was held back
  const kOnTimeWaits = 8;  // long waits on time before the lead is dropped
  let lead = 0;
  let onTime = 0;
  let asked = -1;  // when the pending long wait should end
  let timerHandle = 0;
  let due = -1;
  let generation = 0;
  const finish = new MessageChannel();
  finish.port1.onmessage = (e) => {
    if (e.data === generation) settle();
  };

  function arm(next) {
    due = next;
    ++generation;
    clearTimeout(timerHandle);
    asked = -1;
    if (due < 0) {
      timerHandle = 0;
      return;
    }
    const now = performance.now();
    const left = due - now;
    const wait = Math.max(0, Math.round(left >= kPreciseMs ? left - lead : left));
    if (wait >= kPreciseMs) asked = now + wait;
    timerHandle = setTimeout(wake, wait);
  }

  function wake() {
    timerHandle = 0;
    if (asked >= 0) {
      if (performance.now() - asked > kHeldMs) {
        lead = kLeadMs;
        onTime = 0;
      } else if (lead && ++onTime >= kOnTimeWaits) {
        lead = 0;
      }
    }
    settle();
  }

  function settle() {
    const now = performance.now();
    if (now >= due) runDue(now);
    else if (due - now < 1) finish.port2.postMessage(generation);
    else arm(due);
  }

  // Runs every tick that is due by `now` and mirrors them as one: ticks the browser held back (a hidden
  // page gets its timers once a second or once a minute) all take effect before the next frame, as on-time
  // ticks would have had them, with places from the layout the page has now.
  const kHeldBackMs = 50;
  function runDue(now) {
    if (now - due > kHeldBackMs) fitStage();
    let all = null;
    while (due >= 0 && due <= now) {
      note(trace.ticks, { due, at: now });
      const u = game.tick();
      all = all ? combine(all, u) : u;
      due = u.due;
    }
    if (all) mirror(all);
  }

  // One update with the effect of `a` and then `b`: the later state of each control.
  function combine(a, b) {
    const latest = (x, y) => {
      const byIndex = new Map();
      for (const c of x) byIndex.set(c.index, c);
      for (const c of y) byIndex.set(c.index, c);
      return [...byIndex.values()];
    };
    return { ...b, stageLoaded: a.stageLoaded || b.stageLoaded, menu: latest(a.menu, b.menu), stage: latest(a.stage, b.stage) };
  }

  // A page shown again runs what came due while it was hidden before its first frame.
  function catchUp() {
    if (!document.hidden && due >= 0 && performance.now() >= due) settle();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) requestAnimationFrame(catchUp);
    else catchUp();
  });

  // ---- events ------------------------------------------------------------------------------------------

  const shift = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  function local(el, e) {
    const r = el.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }

  // Hands one event to the core and mirrors what it changed; a practice window that opens is laid out
  // for the viewport at once, as a maximised window is.
  function send(name, fn, kind = null) {
    note(trace.events, { name, kind, at: performance.now() });
    let u = fn();
    if (u.stageLoaded) {
      mirror(u);
      const [w, h] = (laidOut = viewport());
      u = game.resize(w, h);
    }
    mirror(u);
  }

  // One pointer event on control `index` of a view (-1: the practice window's own surface); the core knows
  // which handler, if any, takes it.
  function pointer(view, index, kind, e, at) {
    const [x, y] = local(at, e);
    const name = at.dataset.name || at.id;
    // A move carries no button of its own (MouseEvent.button says 0, the left one).
    const button = kind === Pointer.Move ? -1 : e.button;
    send(name, () => game.pointer(view.stage, index, kind, button, shift(e), x, y), pointerNames.get(kind));
  }

  // As a toolkit grabs the mouse: from a press until the last button is up, every move, press and release
  // goes to the control the first press was on, wherever the pointer is.
  let grab = null;

  function connect(view, el, index) {
    el.addEventListener('mousedown', (e) => {
      e.stopPropagation();  // a press on a control never reaches the window under it
      grab = { view, el, index };
      pointer(view, index, Pointer.Press, e, el);
    });
    for (const [type, kind] of [['click', Pointer.Click], ['dblclick', Pointer.DoubleClick]]) {
      el.addEventListener(type, (e) => {
        e.stopPropagation();  // the control's own, not its panel's
        pointer(view, index, kind, e, el);
      });
    }
  }

  stage.root.addEventListener('mousedown', (e) => {
    if (e.target !== stage.root) return;
    grab = { view: stage, el: stage.root, index: -1 };
    pointer(stage, -1, Pointer.Press, e, stage.root);
  });
  // Whether no button but this press's own is down: the press begins a grab of its own.
  const first = (e) => (e.buttons & ~({ 0: 1, 1: 4, 2: 2 }[e.button] || 0)) === 0;
  // The grab's further presses, its moves and its releases, caught before any element sees them.
  document.addEventListener('mousedown', (e) => {
    if (grab && (first(e) || !grab.el.isConnected)) grab = null;  // a grab whose release never came
    if (!grab) return;
    e.stopPropagation();
    pointer(grab.view, grab.index, Pointer.Press, e, grab.el);
  }, true);
  document.addEventListener('mousemove', (e) => {
    if (grab && grab.el.isConnected) pointer(grab.view, grab.index, Pointer.Move, e, grab.el);
  }, true);
  document.addEventListener('mouseup', (e) => {
    if (!grab) return;
    const g = grab;
    if (!e.buttons) grab = null;
    if (g.el.isConnected) pointer(g.view, g.index, Pointer.Release, e, g.el);
  }, true);
  // A window that loses the pointer mid-press (another window took it) gets the release it will not see.
  window.addEventListener('blur', () => {
    const g = grab;
    grab = null;
    if (g && g.el.isConnected) {
      send(g.el.dataset.name || g.el.id, () => game.pointer(g.view.stage, g.index, Pointer.Release, -1, 0, 0, 0), 'Release');
    }
  });

  // The practice window is laid out for the viewport, or for the core's least size with the page scrolling.
  function viewport() {
    const sizes = core.windowSizes();
    const w = Math.max(document.documentElement.clientWidth, sizes.stageMinWidth);
    const h = Math.max(document.documentElement.clientHeight, sizes.stageMinHeight);
    stage.root.style.width = w + 'px';
    stage.root.style.height = h + 'px';
    return [w, h];
  }

  function closeStage() {
    if (!stage.els.length) return;
    stage.root.replaceChildren();
    stage.els = [];
    stage.models = [];
  }

  let laidOut = [0, 0];
  function layOutStage() {
    if (!stage.els.length) return;
    const [w, h] = (laidOut = viewport());
    send('resize', () => game.resize(w, h));
  }

  // The practice window at the viewport's size now, before the resize event that is still to come says so.
  function fitStage() {
    const [w, h] = viewport();
    if (w !== laidOut[0] || h !== laidOut[1]) layOutStage();
  }

  // The menu's size; the style sheet centres it in the viewport, also in the page's first frame.
  function sizeMenu() {
    const sizes = core.windowSizes();
    menu.root.style.setProperty('--menu-width', sizes.menuWidth + 'px');
    menu.root.style.setProperty('--menu-height', sizes.menuHeight + 'px');
  }

  // Right clicks work the red flag: the browser's own menu never opens over the game.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  let lastRatio = dpr();
  window.addEventListener('resize', () => {
    layOutStage();
    if (dpr() !== lastRatio) {  // zoomed: every picture is drawn again for the new pixel density
      lastRatio = dpr();
      for (const view of [menu, stage]) for (const el of view.els) if (el && el.model.kind === Kind.Picture) drawPicture(el);
    }
  });
  document.getElementById('again').addEventListener('click', () => {
    mirror(game.restart());
    menu.els[game.menuFocus()].focus();
  });

  // The model as plain values, for the page's tests and tools: each control's fields (enums as their numbers)
  // with its index, its parent's and its whole-pixel box.
  function snapshot() {
    const plain = (u) => ({ ...u.control, index: u.index, parent: u.parent, box: u.box });
    const s = game.snapshot();
    return { ...s, menu: s.menu.map(plain), stage: s.stage && s.stage.map(plain) };
  }

  window.porukami = {
    trace,
    snapshot,
    pictures: () => pictures,
    enums: () => core && core.enums,
    render,
    memoryBytes: () => (core ? core.memoryBytes() : 0),  // the WebAssembly memory's size, for the benchmarks
    ready: null,
  };

  // ---- the core: the WebAssembly module, its records read through the layouts it describes ---------------

  // The single-file edition hands the module's bytes and the drawings' data: addresses in
  // window.porukamiEmbedded; the site fetches porukami.wasm, compiling it as it streams in.
  async function loadCore() {
    const embedded = window.porukamiEmbedded;
    let exports = null;
    let measure = null;  // the page's measure of the line the core is fitting
    const memory = () => exports.memory.buffer;
    const imports = {
      env: {
        now: () => performance.now(),
        advance: (points) => measure(points),
        emscripten_notify_memory_growth: () => {},
      },
      wasi_snapshot_preview1: {
        // The wall clock, Date.now() in nanoseconds, which seeds the random source.
        clock_time_get: (id, precision, at) => {
          new DataView(memory()).setBigUint64(at, BigInt(Date.now()) * 1000000n, true);
          return 0;
        },
        proc_exit: (status) => {
          throw new Error('the core stopped: ' + status);
        },
      },
    };
    const fetched = () => fetch('porukami.wasm', { credentials: 'same-origin' });
    // A server that sends the module under another type only makes the start slower: it is compiled from
    // its bytes once they are all in. A module missing or damaged fails either way.
    const whole = () => fetched().then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status + ' ' + r.url))))
      .then((b) => WebAssembly.instantiate(b, imports));
    const { instance } = await (embedded ? WebAssembly.instantiate(embedded.wasm, imports)
      : WebAssembly.instantiateStreaming(fetched(), imports).catch(whole));
    exports = instance.exports;
    exports._initialize();

    const utf8 = new TextDecoder();
    const bytes = (at, size) => new Uint8Array(memory(), at, size);
    const cString = (at) => {
      const all = new Uint8Array(memory());
      let end = at;
      while (all[end]) ++end;
      return utf8.decode(all.subarray(at, end));
    };
    // One view of the memory while it stays the same buffer (a growth replaces it).
    let view = null;
    let heap = null;
    const dataView = () => {
      const buffer = memory();
      if (!view || view.buffer !== buffer) {
        view = new DataView(buffer);
        heap = new Uint8Array(buffer);
      }
      return view;
    };
    const described = JSON.parse(cString(exports.porukami_describe()));
    const layouts = described.layouts;
    const textAt = Object.fromEntries(layouts.Text.fields.map(([name, , offset]) => [name, offset]));
    const value = {
      i32: (v, at) => v.getInt32(at, true),
      u8: (v, at) => v.getUint8(at),
      f64: (v, at) => v.getFloat64(at, true),
      bool: (v, at) => v.getInt32(at, true) !== 0,
      ptr: (v, at) => v.getUint32(at, true),
      str: (v, at) => {
        const data = v.getUint32(at + textAt.data, true);
        return utf8.decode(heap.subarray(data, data + v.getInt32(at + textAt.size, true)));
      },
    };
    // A reader of one record: an object with each field at its path ("control.font.points"). The paths are
    // taken apart once, into a plan per nested object, so that a read only reads: the page reads the changed
    // controls at every tick.
    const reader = (name) => {
      const plan = [];
      for (const [path, type, offset, count] of layouts[name].fields) {
        const keys = path.split('.');
        let steps = plan;
        for (const k of keys.slice(0, -1)) {
          let group = steps.find((s) => s.key === k && s.steps);
          if (!group) steps.push((group = { key: k, steps: [] }));
          steps = group.steps;
        }
        steps.push({ key: keys[keys.length - 1], read: value[type], offset, count });
      }
      const size = layouts[name].size;
      const readPlan = (v, at, steps) => {
        const out = {};
        for (const s of steps) {
          if (s.steps) {
            out[s.key] = readPlan(v, at, s.steps);
          } else if (s.count === 1) {
            out[s.key] = s.read(v, at + s.offset);
          } else {
            const list = new Array(s.count);
            for (let i = 0; i < s.count; ++i) list[i] = s.read(v, at + s.offset + 4 * i);
            out[s.key] = list;
          }
        }
        return out;
      };
      const read = (at) => readPlan(dataView(), at, plan);
      read.list = (at, count) => {
        const v = dataView();
        const out = new Array(count);
        for (let i = 0; i < count; ++i) out[i] = readPlan(v, at + i * size, plan);
        return out;
      };
      return read;
    };
    const control = reader('Control');
    const readUpdate = reader('Update');
    const readSnapshot = reader('Snapshot');
    const record = reader('Record');
    const box = reader('Box');
    const readLook = reader('Look');
    const update = (at) => {
      const u = readUpdate(at);
      u.menu = control.list(u.menu, u.menuCount);
      u.stage = control.list(u.stage, u.stageCount);
      return u;
    };
    const scratch = (data) => {
      const at = exports.porukami_scratch(data.length);
      bytes(at, data.length).set(data);
      return at;
    };
    const utf8Out = new TextEncoder();

    const pictures = described.pictures;
    if (embedded) for (const p of pictures) p.resource = embedded.pictures[p.resource] || p.resource;
    return {
      enums: described.enums,
      pictures,
      memoryBytes: () => memory().byteLength,
      windowSizes: () => described.windowSizes,
      largePicture: (w, h) => exports.porukami_large_picture(w, h) !== 0,
      shownFont: (family, points, bold) => {
        const name = utf8Out.encode(family);
        scratch(name);
        return readLook(exports.porukami_shown_font(name.length, points, bold));
      },
      // The look over `data`'s straight RGBA pixels, valid until the next call.
      derivePixels: (derivation, data, w, h) => {
        const at = scratch(data);
        return exports.porukami_derive(derivation, w, h) ? bytes(at, data.length) : null;
      },
      game: {
        restart: () => update(exports.porukami_restart()),
        tick: () => update(exports.porukami_tick()),
        resize: (w, h) => update(exports.porukami_resize(w, h)),
        pointer: (stage, index, kind, button, shift, x, y) =>
          update(exports.porukami_pointer(stage, index, kind, button, shift, x, y)),
        menuFocus: () => exports.porukami_menu_focus(),
        fittedPoints: (stage, index, advance) => {
          measure = advance;
          try {
            return exports.porukami_fitted_points(stage, index);
          } finally {
            measure = null;
          }
        },
        autoSizeBox: (stage, index, advance) => box(exports.porukami_auto_size_box(stage, index, advance)),
        snapshot: () => {
          const s = readSnapshot(exports.porukami_snapshot());
          return {
            menu: control.list(s.menu, s.menuCount),
            practice: s.practice,
            stage: s.hasStage ? control.list(s.stage, s.stageCount) : null,
            record: record(s.record),
            due: s.due,
            interval: s.interval,
          };
        },
      },
    };
  }

  // The page comes with the menu's first frame as plain elements, written when the site was built from what
  // the core shows; the live elements take their place in one step, so no frame shows a change.
  function takeOver() {
    if (!menu.root.classList.contains('first')) return;
    menu.root.replaceChildren();
    menu.root.classList.remove('first');
  }

  // What the menu's first frame needs, so that it shows the menu whole: its drawings decoded, its faces loaded.
  function menuNeeds(u) {
    const needs = [];
    for (const { control: c } of u.menu) {
      if (c.kind === Kind.Picture && c.picture) {
        const entry = image(drawingOf(c.picture));
        needs.push(entry.img.decode().then(() => { entry.ready = true; }));
      }
      if (c.text) needs.push(document.fonts.load(look(c).css, c.text));
    }
    return Promise.all(needs).catch(() => {});
  }

  // The page's first frame shows the menu the page comes with; the core starts after it, so that its start
  // takes no time from that frame. (A hidden page has no frames until it is shown: it starts at once.)
  const afterFirstFrame = () => new Promise((resolve) => {
    if (document.hidden || !menu.root.classList.contains('first')) resolve();
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });

  window.porukami.ready = afterFirstFrame().then(loadCore).then((m) => {
    performance.mark('core-ready');
    core = m;
    pictures = m.pictures;
    ({ ControlKind: Kind, Pointer, Derivation } = m.enums);
    const byValue = (names, to) => Object.fromEntries(Object.entries(names).map(([k, v]) => [v, to(k)]));
    Align = byValue(m.enums.Align, (k) => k.toLowerCase());
    Classes = byValue(Kind, (k) => k.toLowerCase());
    pointerNames = new Map(Object.entries(Pointer).map(([k, v]) => [v, k]));
    game = m.game;
    const u = game.restart();
    return menuNeeds(u).then(() => {
      takeOver();
      sizeMenu();
      mirror(u);
      const first = menu.els[game.menuFocus()];
      if (first) first.focus();
      return new Promise((resolve) => {
        requestAnimationFrame(() => {
          performance.mark('menu-painted');
          resolve();
        });
      });
    });
  });

  // The service worker once the menu is up: its fetching every file of the version then keeps out of the
  // way of the page's own.
  // `registered` settles once the page has registered it, or when it will not (the game did not start).
  window.porukami.registered = 'serviceWorker' in navigator && location.protocol !== 'file:'
    ? window.porukami.ready.then(() => navigator.serviceWorker.register('sw.js')).then(() => true, () => false)
    : Promise.resolve(false);
})();
