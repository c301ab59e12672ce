// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';

// start(): 500 ms "Ready...", 500 "Go!!", 500 to the first round; each of the 20 rounds 100 rising, 800 up,
// 100 sinking, 800 empty; then the end. Each tick notes when it was due (from the moment the timer was
// restarted) and when it ran.
window.floor = { ticks: [], started: 0, ended: 0 };
(() => {
  const img = document.getElementById('haniwa');
  const steps = [];
  steps.push(500, 500, 500);
  for (let r = 0; r < 20; ++r) steps.push(100, 800, 100, 800);
  let i = 0;
  let due = 0;
  const tick = () => {
    const now = performance.now();
    floor.ticks.push({ due, at: now });
    const step = i - 3;
    if (step >= 0 && i < steps.length) {
      switch (step % 4) {
        case 0:
          img.style.left = Math.floor(Math.random() * 900) + 'px';
          img.style.top = 61 + Math.floor(Math.random() * 600) + 'px';
          img.src = 'pictures/haniwa_half.svg';
          img.hidden = false;
          break;
        case 1: img.src = 'pictures/haniwa_up.svg'; break;
        case 2: img.src = 'pictures/haniwa_half.svg'; break;
        case 3: img.hidden = true; break;
      }
    }
    if (i === steps.length) {
      floor.ended = now;
      return;
    }
    due = now + steps[i++];
    setTimeout(tick, steps[i - 1]);
  };
  window.start = () => {
    floor.started = performance.now();
    due = floor.started + steps[0];
    i = 1;
    setTimeout(tick, steps[0]);
  };
})();
