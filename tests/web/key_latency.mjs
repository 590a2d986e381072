// The time from a key to the canvas drawn, in the game's page and in a floor page beside it (one
// 9x16 cell drawn with putImageData on keydown), timed inside each page with the browser's clock.
// A probe added before the page's own scripts keeps each keydown's event.timeStamp (when the
// browser took the input), the time after each putImageData and the animation frame after it, and
// the game's marks of waiting for a key again; the driver sends one key at a time and takes its
// sample when the update has ended and its frame has come.

// Runs in each page before its own scripts (context.addInitScript); inert until armed.
export function installProbe() {
  const probe = { armed: false, keys: [], draws: [], waits: [], lastWaitKeys: null, offset: 0, wake: null };
  Object.defineProperty(window, 'morvelProbe', { value: probe });
  window.addEventListener('keydown', event => { if (probe.armed) probe.keys.push(event.timeStamp); }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...rest) {
    put.call(this, image, x, y, ...rest);
    if (!probe.armed) return;
    const draw = { at: performance.now(), row: Math.round(y / 16), rows: Math.round(image.height / 16), frame: 0 };
    probe.draws.push(draw);
    requestAnimationFrame(() => { draw.frame = performance.now(); if (probe.wake) probe.wake(); });
  };
  // The game's page calls this when it starts to wait for a key (Module.morvelWaiting).
  probe.waiting = keys => {
    probe.lastWaitKeys = keys;
    if (!probe.armed) return;
    probe.waits.push({ at: performance.now(), keys });
    if (probe.wake) probe.wake();
  };
  // The wall clock (Date, whole milliseconds) against performance.now(): the moment Date's
  // millisecond changes, so that a second's start is known on the clock the draws are timed with.
  probe.calibrate = () => {
    const offsets = [];
    for (let i = 0; i < 3; ++i) {
      const before = Date.now();
      let now, at;
      do { at = performance.now(); now = Date.now(); } while (now === before);
      offsets.push(now - at);
    }
    probe.offset = offsets.sort((a, b) => a - b)[1];
  };
  // The key sample that starts at the first keydown kept: its draws up to the game's next wait
  // for a key with at least waitKeys taken (or the first draw, with waitKeys null), once the frame
  // after each of them has come; null until then. Clears what it returns.
  probe.keySample = waitKeys => {
    const start = probe.keys[0];
    if (start === undefined) return null;
    let end = Infinity;
    if (waitKeys !== null) {
      const wait = probe.waits.find(w => w.at >= start && w.keys >= waitKeys);
      if (!wait) return null;
      end = wait.at;
    }
    let draws = probe.draws.filter(d => d.at >= start && d.at <= end);
    if (waitKeys === null) draws = draws.slice(0, 1);
    if (draws.length === 0 || draws.some(d => d.frame === 0)) return null;
    const keys = waitKeys === null ? null : probe.waits.find(w => w.at >= start && w.keys >= waitKeys).keys;
    probe.keys = []; probe.draws = []; probe.waits = [];
    return { start, keys, draws: draws.map(d => [d.at - start, d.frame - start, d.row, d.rows]) };
  };
  // The next count draws of the row drawn at each second (shifted by phaseMs), each timed from
  // that second's start on the wall clock; the clock is calibrated again between seconds.
  probe.clockSamples = (row, phaseMs, count, timeoutMs) => new Promise((resolve, reject) => {
    const samples = [];
    const begun = performance.now();
    probe.draws = []; probe.keys = []; probe.waits = [];
    probe.calibrate();
    let calibration = 0;
    const recalibrate = () => {
      const wall = performance.now() + probe.offset;
      const wait = (phaseMs + 300 - wall % 1000 + 2000) % 1000;
      calibration = setTimeout(() => { probe.calibrate(); recalibrate(); }, wait);
    };
    recalibrate();
    const finish = error => {
      clearTimeout(timer); clearTimeout(calibration); probe.wake = null;
      if (error) reject(error); else resolve(samples);
    };
    const timer = setTimeout(() => finish(new Error(`${samples.length} of ${count} clock draws seen`)), timeoutMs);
    probe.wake = () => {
      while (probe.draws.length > 0 && probe.draws[0].frame !== 0) {
        const draw = probe.draws.shift();
        if (row < draw.row || row >= draw.row + draw.rows) continue;
        const late = ((draw.at + probe.offset - phaseMs) % 1000 + 1000) % 1000;
        // Only seconds that started after the collection began.
        if (draw.at - late < begun) continue;
        samples.push([late, draw.frame - draw.at + late]);
        if (samples.length === count) { finish(null); return; }
      }
    };
  });
}

// The PC keys measured, as the browser reports them (Num Lock off: Numpad8 is ArrowUp).
const KEYS = {
  letter: { code: 'KeyA', key: 'a', windowsVirtualKeyCode: 65 },
  backspace: { code: 'Backspace', key: 'Backspace', windowsVirtualKeyCode: 8 },
  north: { code: 'Numpad8', key: 'ArrowUp', windowsVirtualKeyCode: 38, location: 3 },
  south: { code: 'Numpad2', key: 'ArrowDown', windowsVirtualKeyCode: 40, location: 3 },
  alt5: { code: 'Digit5', key: '5', windowsVirtualKeyCode: 53, modifiers: 1 },
};

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Keys go out away from the clock's second (5 ms either side), so that each update is the key's
// own and not one behind the clock's redraw; the clock is measured by itself.
async function awayFromTheSecond() {
  const ms = Date.now() % 1000;
  if (ms >= 995 || ms < 5) await sleep(ms >= 995 ? 1010 - ms : 5 - ms);
}

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))];
}

function median(sorted) {
  const n = sorted.length;
  return n % 2 === 1 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Median and 99th percentile of some milliseconds, to the microsecond.
function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const round = v => Number(v.toFixed(3));
  return { median: round(median(sorted)), p99: round(quantile(sorted, 0.99)), count: sorted.length };
}

// One page and how keys reach it: its own DevTools session, kept for the whole measure.
async function target(page) {
  const cdp = await page.context().newCDPSession(page);
  const press = async (name, type) => {
    const k = KEYS[name];
    await cdp.send('Input.dispatchKeyEvent', { type, code: k.code, key: k.key, windowsVirtualKeyCode: k.windowsVirtualKeyCode,
                                                location: k.location || 0, modifiers: k.modifiers || 0 });
  };
  return { page, cdp, press };
}

// One key: keydown, its sample when its update has ended and been drawn, keyup.
async function oneKey(t, name, waitKeys) {
  // At a random point of the 60 Hz frame, as a player's key comes: the driver's answer is tied to
  // the frame before, and would otherwise send every key at the same point of the next.
  await sleep(Math.random() * 17);
  await awayFromTheSecond();
  await t.press(name, 'rawKeyDown');
  const sample = await t.page.evaluate(({ waitKeys, timeoutMs }) => new Promise((resolve, reject) => {
    const probe = window.morvelProbe;
    const timer = setTimeout(() => {
      probe.wake = null;
      reject(new Error(`no update seen: ${probe.keys.length} keydown, ${probe.draws.length} draws, ` +
                       `${probe.waits.length} waits for a key`));
    }, timeoutMs);
    probe.wake = () => {
      const s = probe.keySample(waitKeys);
      if (s) { clearTimeout(timer); probe.wake = null; resolve(s); }
    };
    probe.wake();
  }), { waitKeys, timeoutMs: 15000 });
  await t.press(name, 'keyUp');
  return sample;
}

// Counts of each kind for a run of `keys` letters: a room takes about half a second of the
// game's scroll pauses, the status sheet about a second, the clock one each second. The walk is
// even, so that it ends where it began.
export function latencyCounts(keys) {
  return { letter: keys, backspace: keys, walk: 2 * Math.max(5, Math.round(keys / 10)),
           alt5: Math.max(10, Math.round(keys / 10)), clock: Math.max(10, Math.round(keys / 10)) };
}

// game: the game's page at its prompt (a character in an area with a way north and back south),
// floor: the floor page; both with installProbe. Returns the figures; throws when it cannot measure.
export async function measureKeyLatency(game, floor, counts, log = console.log) {
  for (const page of [game, floor]) {
    const state = await page.evaluate(() => document.visibilityState);
    if (state !== 'visible') throw new Error(`a measured page is ${state}: its frames would not come`);
  }
  await game.evaluate(() => { Module.morvelWaiting = window.morvelProbe.waiting; });
  await game.waitForFunction(() => window.morvelProbe.lastWaitKeys !== null, null, { timeout: 5000 });
  const g = await target(game), f = await target(floor);
  let taken = await game.evaluate(() => window.morvelProbe.lastWaitKeys);
  await game.evaluate(() => { window.morvelProbe.armed = true; });
  await floor.evaluate(() => { window.morvelProbe.armed = true; });

  const samples = { letter: [], backspace: [], walk: [], alt5: [], floor: [] };
  const gameKey = async (kind, name) => {
    const s = await oneKey(g, name, taken + 1);
    if (s.keys !== taken + 1) throw new Error(`the game took ${s.keys - taken} keys for one ${name}`);
    taken = s.keys;
    samples[kind].push(s);
  };
  // Blocks of the game's keys, each followed by as many keys to the floor page, so that both
  // meet the machine as it is at that moment.
  // The floor page gets the same keys as the game's block before it.
  const inBlocks = async (total, block, keyName, kind) => {
    for (let done = 0; done < total;) {
      const n = Math.min(block, total - done);
      for (let i = 0; i < n; ++i) await gameKey(kind(done + i), keyName(done + i));
      for (let i = 0; i < n; ++i) samples.floor.push(await oneKey(f, keyName(done + i), null));
      done += n;
    }
  };
  const started = Date.now();
  const typed = i => (i % 2 === 0 ? 'letter' : 'backspace');
  await inBlocks(counts.letter + counts.backspace, 50, typed, typed);
  log(`typing: ${samples.letter.length} letters, ${samples.backspace.length} Backspaces (${Date.now() - started} ms)`);
  await inBlocks(counts.alt5, 10, () => 'alt5', () => 'alt5');
  log(`Alt+5: ${samples.alt5.length} keys (${Date.now() - started} ms)`);
  await inBlocks(counts.walk, 10, i => (i % 2 === 0 ? 'north' : 'south'), () => 'walk');
  log(`walk: ${samples.walk.length} keys (${Date.now() - started} ms)`);

  // The clock: the game redraws its status row at each second, the floor a cell at each half.
  await floor.evaluate(() => startClock());
  const timeoutMs = (counts.clock + 5) * 1000;
  const [gameClock, floorClock] = await Promise.all([
    game.evaluate(a => window.morvelProbe.clockSamples(24, 0, a.count, a.timeoutMs), { count: counts.clock, timeoutMs }),
    floor.evaluate(a => window.morvelProbe.clockSamples(24, 500, a.count, a.timeoutMs), { count: counts.clock, timeoutMs }),
  ]);
  log(`clock: ${gameClock.length} seconds (${Date.now() - started} ms)`);
  const resolution = await game.evaluate(() => {
    let smallest = Infinity, last = performance.now();
    for (let i = 0; i < 100000; ++i) {
      const now = performance.now();
      if (now > last && now - last < smallest) smallest = now - last;
      last = now;
    }
    return smallest;
  });
  await game.evaluate(() => { window.morvelProbe.armed = false; });
  await floor.evaluate(() => { window.morvelProbe.armed = false; });
  await g.cdp.detach();
  await f.cdp.detach();
  return summarise(samples, gameClock, floorClock, counts, resolution);
}

// A sample's times: to its first draw, the frame after it, its last draw, the frame after that,
// and its updates (draws more than 10 ms apart: the game's scroll pauses between them).
function times(sample) {
  const d = sample.draws;
  let updates = 1;
  for (let i = 1; i < d.length; ++i) if (d[i][0] - d[i - 1][0] > 10) updates += 1;
  return { first: d[0][0], firstFrame: d[0][1], last: d[d.length - 1][0], lastFrame: d[d.length - 1][1], updates };
}

function summarise(samples, gameClock, floorClock, counts, resolution) {
  const floor = samples.floor.map(times);
  const floorDraw = spread(floor.map(t => t.first));
  const floorFrame = spread(floor.map(t => t.firstFrame));
  const ratio = (a, b) => Number((a / b).toFixed(2));
  const against = (draw, frame) => ({
    draw, frame,
    draw_x_floor: { median: ratio(draw.median, floorDraw.median), p99: ratio(draw.p99, floorDraw.p99) },
    frame_x_floor: { median: ratio(frame.median, floorFrame.median), p99: ratio(frame.p99, floorFrame.p99) },
  });
  const figures = {
    counts,
    timer_resolution_ms: Number(resolution.toFixed(4)),
    floor: { draw: floorDraw, frame: floorFrame },
  };
  for (const kind of ['letter', 'backspace', 'walk', 'alt5']) {
    const t = samples[kind].map(times);
    if (t.length !== counts[kind]) throw new Error(`${t.length} samples of ${counts[kind]} ${kind} keys`);
    figures[kind] = {
      first: against(spread(t.map(x => x.first)), spread(t.map(x => x.firstFrame))),
      whole: { draw: spread(t.map(x => x.last)), frame: spread(t.map(x => x.lastFrame)) },
      updates: spread(t.map(x => x.updates)),
    };
  }
  const clockFloor = { draw: spread(floorClock.map(s => s[0])), frame: spread(floorClock.map(s => s[1])) };
  const clock = { draw: spread(gameClock.map(s => s[0])), frame: spread(gameClock.map(s => s[1])) };
  figures.clock = {
    ...clock,
    floor: clockFloor,
    draw_x_floor: { median: ratio(clock.draw.median, clockFloor.draw.median), p99: ratio(clock.draw.p99, clockFloor.draw.p99) },
    frame_x_floor: { median: ratio(clock.frame.median, clockFloor.frame.median), p99: ratio(clock.frame.p99, clockFloor.frame.p99) },
  };
  return figures;
}

// The figures as lines for the test's log: median / 99th percentile in ms, and x the floor's.
export function describeLatency(k) {
  const ms = s => `${s.median} / ${s.p99}`;
  const x = r => `x ${r.median}, ${r.p99}`;
  const lines = [`floor: draw ${ms(k.floor.draw)}, frame ${ms(k.floor.frame)} (timer steps of ${k.timer_resolution_ms} ms)`];
  for (const kind of ['letter', 'backspace', 'walk', 'alt5']) {
    const f = k[kind];
    lines.push(`${kind}: first draw ${ms(f.first.draw)} (${x(f.first.draw_x_floor)}), its frame ${ms(f.first.frame)} ` +
               `(${x(f.first.frame_x_floor)}); whole update of ${f.updates.median} updates: draw ${ms(f.whole.draw)}, ` +
               `frame ${ms(f.whole.frame)}`);
  }
  lines.push(`clock: draw ${ms(k.clock.draw)} (${x(k.clock.draw_x_floor)}), frame ${ms(k.clock.frame)} ` +
             `(${x(k.clock.frame_x_floor)}); floor draw ${ms(k.clock.floor.draw)}, frame ${ms(k.clock.floor.frame)}`);
  return lines;
}
