// The web page in a real browser: Debian's chromium driven by playwright-core. It serves the site
// from a local server on a free port, plays the bundled world with the PC's keys, reloads and
// finds the character again, downloads and uploads files, loads a world of its own, checks the
// text mirror against the canvas, and measures the first screen, the idle CPU and the time from a
// key to the canvas drawn (key_latency.mjs; MORVEL_LATENCY_KEYS letters, 100 unless set).
// Usage: node browser_test.mjs SITE_DIR OUT_DIR   (screenshots and figures.json go to OUT_DIR)
import { chromium } from 'playwright-core';
import { describeLatency, installProbe, latencyCounts, measureKeyLatency } from './key_latency.mjs';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [site, out] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
fs.mkdirSync(out, { recursive: true });
const figures = {};
let failures = 0;

function check(condition, what, detail = '') {
  if (condition) { console.log(`ok: ${what}`); return; }
  failures += 1;
  console.log(`FAILED: ${what}${detail ? '\n' + detail : ''}`);
}

function onPath(name) {
  try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) { return ''; }
}

// python3's http.server on 127.0.0.1, port 0: the system picks a free port, the server says which.
function startServer(directory) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', directory],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the web server did not start')), 10000);
    server.stdout.on('data', data => {
      const match = /port (\d+)/.exec(String(data));
      if (match) { clearTimeout(timer); resolve({ server, url: `http://127.0.0.1:${match[1]}/` }); }
    });
    server.on('exit', code => reject(new Error(`the web server ended with ${code}`)));
  });
}

const screenRows = page => page.evaluate(() => [...document.querySelectorAll('#mirror div')].map(d => d.textContent));
const screenText = async page => (await screenRows(page)).join('\n');

async function waitForText(page, text, what, timeout = 15000) {
  try {
    await page.waitForFunction(t => [...document.querySelectorAll('#mirror div')].some(d => d.textContent.includes(t)),
                               text, { timeout });
    return true;
  } catch (e) {
    check(false, what, `"${text}" did not appear; the screen:\n${await screenText(page)}`);
    return false;
  }
}

// Waits until the last place the screen names ("You're in ...") is the one wanted.
async function waitForPlace(page, place, what, timeout = 15000) {
  try {
    await page.waitForFunction(p => {
      const rows = [...document.querySelectorAll('#mirror div')].map(d => d.textContent).filter(r => r.includes("You're in"));
      return rows.length > 0 && rows[rows.length - 1].includes(p);
    }, place, { timeout });
    return true;
  } catch (e) {
    check(false, what, `the last place is not "${place}"; the screen:\n${await screenText(page)}`);
    return false;
  }
}

// A key with the code and key the browser reports (Num Lock off: Numpad8 is "ArrowUp").
const VIRTUAL_KEYS = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, Escape: 27, Enter: 13, '*': 106 };
async function sendKey(page, code, key, { alt = false } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const common = { code, key, modifiers: alt ? 1 : 0, windowsVirtualKeyCode: VIRTUAL_KEYS[key] || key.toUpperCase().charCodeAt(0),
                   location: code.startsWith('Numpad') ? 3 : 0 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  await cdp.detach();
}

async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// Waits until the game sleeps at a prompt: the screen's text (but the clock) still for 400 ms.
async function settle(page) {
  let last = '', still = 0;
  for (let i = 0; i < 100 && still < 4; ++i) {
    await page.waitForTimeout(100);
    const now = (await screenRows(page)).slice(0, 24).join('\n');
    still = now === last ? still + 1 : 0;
    last = now;
  }
}

async function openGame(page, url) {
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('loading').textContent.includes('Press a key'), null, { timeout: 10000 });
  return Date.now() - started;
}

// Every cell of the canvas against the mirror's character: a space is one colour; the same
// character in the same place of the screen's palette gives the same dots; different letters differ.
function mirrorMatchesCanvas() {
  const canvas = document.getElementById('screen');
  const pixels = canvas.getContext('2d').getImageData(0, 0, 720, 400).data;
  const rows = [...document.querySelectorAll('#mirror div')].map(d => [...d.textContent]);
  const byChar = new Map();
  const problems = [];
  for (let y = 0; y < 24; ++y) {
    for (let x = 0; x < 80; ++x) {
      const ch = rows[y][x];
      let dots = '';
      const colours = new Set();
      for (let py = 0; py < 16; ++py) {
        for (let px = 0; px < 8; ++px) {
          const i = ((y * 16 + py) * 720 + x * 9 + px) * 4;
          const colour = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
          colours.add(colour);
          dots += colour === 0 ? '.' : '#';
        }
      }
      if (ch === ' ' && colours.size > 1 && !(y === 23 || y === 22)) problems.push(`blank ${x},${y} shows dots`);
      if (/[A-Za-z0-9]/.test(ch) && colours.size < 2) problems.push(`"${ch}" at ${x},${y} is blank on the canvas`);
      if (/[A-Za-z]/.test(ch) && colours.size === 2) {
        if (!byChar.has(ch)) byChar.set(ch, dots);
        else if (byChar.get(ch) !== dots && colours.has(0)) problems.push(`"${ch}" at ${x},${y} differs from another "${ch}"`);
      }
    }
  }
  const seen = new Map();
  for (const [ch, dots] of byChar) {
    if (seen.has(dots)) problems.push(`"${ch}" and "${seen.get(dots)}" look the same`);
    seen.set(dots, ch);
  }
  return { problems: problems.slice(0, 10), letters: byChar.size };
}

async function main() {
  const chromiumPath = onPath('chromium') || onPath('chromium-browser');
  if (!chromiumPath) { console.log('SKIPPED: no chromium on PATH (Debian package chromium)'); return 77; }
  const { server, url } = await startServer(site);
  const floorServer = await startServer(path.join(here, 'floor'));
  // A fresh profile for each browser context (playwright makes it, and removes it at the end).
  const browser = await chromium.launch({
    executablePath: chromiumPath, headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  try {
    const desktop = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
    const page = await desktop.newPage();
    page.on('pageerror', error => check(false, 'no error in the page', String(error)));
    await play(page, url);
    // A second tab of the same site: both are told.
    const second = await desktop.newPage();
    await openGame(second, url);
    const told = text => text.includes('open in another tab');
    await page.waitForFunction(() => document.getElementById('notice').textContent.includes('open in another tab'),
                               null, { timeout: 15000 }).catch(() => {});
    check(told(await page.textContent('#notice')) && told(await second.textContent('#notice')),
          'a second tab of the game is told to both');
    await desktop.close();
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
    const touch = await phone.newPage();
    touch.on('pageerror', error => check(false, 'no error in the page', String(error)));
    await playByTouch(touch, url);
    await phone.close();
    await keyLatency(browser, url, floorServer.url);
  } finally {
    await browser.close();
    server.kill();
    floorServer.server.kill();
  }
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(JSON.stringify(figures));
  return failures === 0 ? 0 : 1;
}

async function play(page, url) {
  // The first screen: the loader's lines, within a second of loading from a local server.
  figures.first_screen_ms = await openGame(page, url);
  check(figures.first_screen_ms < 2000, `the first screen shows soon (${figures.first_screen_ms} ms)`);
  check(await page.evaluate(() => window.getComputedStyle(document.getElementById('screen')).imageRendering) === 'pixelated',
        'the canvas is scaled without smoothing');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Welcome to Velthara', 'the title menu');
  await settle(page);
  check(await page.evaluate(() => Module.morvelAudioState()) !== 'none', 'sound starts after the first key');

  // A new character.
  await page.keyboard.type('1');
  await typeLine(page, 'Ilse');
  await typeLine(page, '2');
  await typeLine(page, '6');
  await waitForPlace(page, 'cloister garden', 'a new Elf Magician starts in the cloister garden');
  await settle(page);
  const questions = await page.textContent('#announce');
  check(questions.includes('Enter Name (8 letters):') && questions.includes('Select race:'), 'questions are announced',
        questions.slice(0, 1500));

  // The cursor block is not the keypad: ArrowUp walks nowhere; keypad 8 (Num Lock off) walks north.
  const before = await screenRows(page);
  await sendKey(page, 'ArrowUp', 'ArrowUp');
  await settle(page);
  const after = await screenRows(page);
  check(before.slice(0, 24).join('\n') === after.slice(0, 24).join('\n'), 'ArrowUp does not walk',
        after.join('\n'));
  await sendKey(page, 'Numpad8', 'ArrowUp');
  await waitForPlace(page, 'Temple of the Lamp', 'keypad 8 walks north');
  await sendKey(page, 'Numpad2', 'ArrowDown');
  await waitForPlace(page, 'cloister garden', 'keypad 2 walks back south');
  await settle(page);

  // Alt+5: the stats.
  const beforeStats = await screenText(page);
  await sendKey(page, 'Digit5', '5', { alt: true });
  await settle(page);
  const stats = await screenText(page);
  check(stats !== beforeStats && stats.includes('Strength:') && !stats.includes('>5'), 'Alt+5 shows the stats', stats);
  await page.screenshot({ path: path.join(out, 'stats.png') });

  // On to the Cinder Pit; a challenge and keypad * attacks.
  for (const way of ['e', 'd', 's', 'w', 'n']) { await typeLine(page, way); await settle(page); }
  await waitForPlace(page, 'Cinder Pit', 'the way to the Cinder Pit');
  await typeLine(page, 'challenge');
  await waitForText(page, 'accepts your challenge', 'a challenge in the Cinder Pit');
  await settle(page);
  await sendKey(page, 'NumpadMultiply', '*');
  await waitForText(page, '>AutoAttack', 'keypad * attacks');
  await settle(page);

  // The text mirror against the canvas's cells.
  const compared = await page.evaluate(mirrorMatchesCanvas);
  check(compared.problems.length === 0 && compared.letters > 20, `the text mirror shows the canvas's cells (${compared.letters} letters)`,
        compared.problems.join('\n'));
  const announced = await page.evaluate(() => [...document.querySelectorAll('#announce p')].map(p => p.textContent));
  const said = announced.join('\n');
  check(said.includes('accepts your challenge') && said.split('You declared a challenge!').length === 2,
        'new lines are announced, each once', said.slice(-1500));
  check(!/>c(h|ha|hal|hall)\n/.test(said + '\n'), 'the typing is not announced key by key', said.slice(-1500));
  await page.screenshot({ path: path.join(out, 'cinder-pit.png') });

  // The on-screen keypad sends the PC's keys.
  await page.click('#show-keypad');
  await page.click('#keypad button[data-key="5000"]');
  await waitForText(page, 'back up to the fish market', 'the on-screen keypad 2 walks south');
  await page.screenshot({ path: path.join(out, 'keypad.png') });
  await page.click('#show-keypad');

  // Idle at the prompt: the page sleeps (the browser's own task time over 10 s).
  await page.focus('#typing');
  await settle(page);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
  const start = await metric();
  await page.waitForTimeout(10000);
  const end = await metric();
  figures.idle_task_seconds_per_10s = Number((end.TaskDuration - start.TaskDuration).toFixed(4));
  figures.idle_script_seconds_per_10s = Number((end.ScriptDuration - start.ScriptDuration).toFixed(4));
  figures.idle_cpu_percent = Number(((end.TaskDuration - start.TaskDuration) * 10).toFixed(2));
  check(figures.idle_cpu_percent < 3, `idle at the prompt uses almost no CPU (${figures.idle_cpu_percent} %)`);
  await cdp.detach();

  // Escape leaves the game; the character is saved and written through to IndexedDB.
  await sendKey(page, 'Escape', 'Escape');
  await waitForText(page, 'Welcome to Velthara', 'Escape leaves the game for the title');
  await page.waitForFunction(() => [...document.getElementById('characters').options].some(o => o.value === 'ILSE.CHR'));

  // Reload: the character is still there, and loads from the list.
  await openGame(page, url);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Welcome to Velthara', 'the title after a reload');
  await page.keyboard.type('2');
  await waitForText(page, 'ILSE', 'the saved character is listed after a reload');
  await settle(page);
  const list = await screenRows(page);
  const entry = list.map(row => /(\d+)\W+ILSE/.exec(row)).find(Boolean);
  if (entry) await typeLine(page, entry[1]); else await page.keyboard.press('Enter');
  await waitForPlace(page, 'fish market', 'the reloaded character is where it was left');
  await settle(page);
  check(await page.evaluate(() => Module.morvelToneCount) >= 3, 'loading a character beeps through the tone');

  // Download: the 108 bytes of the record as the game wrote it.
  const record = await page.evaluate(() => [...Module.FS.readFile('/morvel/ILSE.CHR')]);
  await page.selectOption('#characters', 'ILSE.CHR');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const downloaded = fs.readFileSync(await download.path());
  check(download.suggestedFilename() === 'ILSE.CHR' && downloaded.length === 108 && Buffer.from(record).equals(downloaded),
        'the downloaded character is the 108-byte record');

  // Upload: a hostile file name lands inside the play directory under a safe name.
  await page.setInputFiles('#upload', { name: '../../evil name.chr', mimeType: 'application/octet-stream', buffer: downloaded });
  await page.waitForFunction(() => Module.FS.readdir('/morvel').includes('EVIL_NAM.CHR'), null, { timeout: 15000 })
    .then(() => check(true, 'an uploaded character keeps inside the play directory'),
          () => check(false, 'an uploaded character keeps inside the play directory', JSON.stringify(
            [])));
  check(await page.evaluate(() => !Module.FS.readdir('/').includes('evil name.chr')), 'nothing lands outside it');
  // A character dropped on the page is added the same way.
  await page.evaluate(bytes => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.chr'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, record);
  await page.waitForFunction(() => Module.FS.readdir('/morvel').includes('DROPPED.CHR'), null, { timeout: 15000 })
    .then(() => check(true, 'a dropped character is added'), () => check(false, 'a dropped character is added'));

  // A failed write-through is told to the player.
  await page.evaluate(() => { Module.FS.syncfs = (populate, done) => done(new Error('quota')); });
  await page.focus('#typing');
  await sendKey(page, 'Escape', 'Escape');
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('The character could not be saved!'),
                             null, { timeout: 15000 })
    .then(() => check(true, 'a failed write to IndexedDB is told'),
          async () => check(false, 'a failed write to IndexedDB is told', await screenText(page)));

  // A world of two areas, loaded from the page; the game restarts on it.
  await openGame(page, url);
  let asked = 0;
  page.on('dialog', dialog => { asked += 1; dialog.accept(); });
  await page.setInputFiles('#world', path.join(here, 'two-areas', 'FIELDS.MRV'));
  await page.waitForFunction(() => document.getElementById('loading').textContent.includes('FIELDS.MRV'), null, { timeout: 10000 })
    .catch(() => {});
  await page.waitForFunction(() => document.getElementById('loading').textContent.includes('Press a key'), null, { timeout: 10000 });
  check(asked === 1, 'the player is asked before the game restarts on another world');
  check((await page.textContent('#loading')).includes('FIELDS.MRV') &&
        !(await page.textContent('#loading')).includes('TOWN.MRV'), 'the game loads the world of its own');
  await page.keyboard.press('Enter');
  await settle(page);
  await page.keyboard.type('1');
  await typeLine(page, 'Wren');
  await typeLine(page, '1');
  await typeLine(page, '1');
  await page.waitForFunction(() => document.getElementById('mirror').textContent.includes(' field'), null, { timeout: 15000 });
  await settle(page);
  const inNorth = (await screenText(page)).includes("You're in the north field");
  await sendKey(page, 'Numpad' + (inNorth ? '2' : '8'), inNorth ? 'ArrowDown' : 'ArrowUp');
  await waitForPlace(page, inNorth ? 'south field' : 'north field', 'the own world walks through its gate');
  await page.screenshot({ path: path.join(out, 'fields.png') });

  // A world that does not load ends with the loader's message; Back to Velthara still plays.
  await page.setInputFiles('#world', path.join(here, '..', 'fixtures', 'world-errors', 'no-end-mark.mrv'));
  await page.waitForSelector('#ended:not([hidden])', { timeout: 10000 });
  check((await page.textContent('#ended-text')).includes('NO-END-MARK.MRV'), 'a broken world tells what failed',
        await page.textContent('#ended-text'));

  // Back to Velthara; leave the program with X at the title.
  await page.click('#velthara');
  await page.waitForFunction(() => document.getElementById('loading').textContent.includes('TOWN.MRV'), null, { timeout: 10000 });
  await page.keyboard.press('Enter');
  await waitForText(page, 'Welcome to Velthara', 'back to Velthara');
  await page.keyboard.type('x');
  await page.waitForSelector('#ended:not([hidden])', { timeout: 15000 });
  check((await page.textContent('#ended-text')).includes('Morvel v0.5'), 'leaving shows the way-out message');
  await page.screenshot({ path: path.join(out, 'ended.png') });
}

// The time from a key to the canvas drawn, beside the floor page, each page in a context (a
// window) of its own, so that both are in front and get their frames (a tab behind another gets one
// a second), with the probe before their scripts; a new Elf Magician in the cloister garden walks
// north to the temple and back.
async function keyLatency(browser, url, floorUrl) {
  const keys = Number(process.env.MORVEL_LATENCY_KEYS || 100);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(installProbe);
  const page = await context.newPage();
  page.on('pageerror', error => check(false, 'no error in the page', String(error)));
  await openGame(page, url);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Welcome to Velthara', 'the title menu');
  await settle(page);
  await page.keyboard.type('1');
  await typeLine(page, 'Kestrel');
  await typeLine(page, '2');
  await typeLine(page, '6');
  if (!await waitForPlace(page, 'cloister garden', 'a character to measure keys with')) return;
  await settle(page);
  const floorContext = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await floorContext.addInitScript(installProbe);
  const floor = await floorContext.newPage();
  await floor.goto(floorUrl);
  try {
    const started = Date.now();
    figures.key_to_canvas_ms = await measureKeyLatency(page, floor, latencyCounts(keys), line => console.log(`  ${line}`));
    check(true, `the time from a key to the canvas drawn, ${keys} letters (${Math.round((Date.now() - started) / 1000)} s)`);
    for (const line of describeLatency(figures.key_to_canvas_ms)) console.log(`  ${line}`);
  } catch (error) {
    check(false, 'the time from a key to the canvas drawn is measured', String(error.stack || error));
    return;
  }
  await waitForPlace(page, 'cloister garden', 'the walk ends where it began');
  await page.screenshot({ path: path.join(out, 'latency.png') });
  // Generous bounds, for a measure gone wrong (a page without frames, a key never taken), not for speed.
  const k = figures.key_to_canvas_ms;
  const firsts = [k.floor, k.letter.first, k.backspace.first, k.walk.first, k.alt5.first, k.clock, k.clock.floor];
  const sane = firsts.every(s => s.draw.median > 0 && s.draw.p99 < 500 && s.frame.p99 < 500);
  check(sane && k.walk.whole.frame.p99 < 5000 && k.alt5.whole.frame.p99 < 10000,
        'each key is drawn and shown within half a second, each whole update within seconds', JSON.stringify(k));
  await floorContext.close();
  await context.close();
}

// A phone: no keyboard of its own but the device's; the on-screen keypad walks.
async function playByTouch(page, url) {
  await openGame(page, url);
  check(await page.isVisible('#keypad'), 'a touch screen shows the keypad');
  const box = await page.locator('#screen').boundingBox();
  check(box.width <= 390 && box.width >= 300, `the screen fits the phone's width (${Math.round(box.width)} px)`);
  await page.tap('#typing');
  check(await page.evaluate(() => document.activeElement.id) === 'typing', 'a tap on the screen brings up the keyboard');
  await page.tap('#keypad button[data-key="E00D"]');
  await waitForText(page, 'Welcome to Velthara', 'the keypad Enter starts the game');
  await settle(page);
  // The device's keyboard sends text through the typing field (input events, no key codes).
  await page.keyboard.insertText('1');
  await settle(page);
  await page.keyboard.insertText('Tam\n');
  await page.keyboard.insertText('4\n');
  await page.keyboard.insertText('1\n');
  await waitForText(page, "You're in", 'a character made with the device\'s keyboard');
  await settle(page);
  const where = (await screenRows(page)).filter(row => row.includes("You're in")).pop();
  await page.tap('#keypad button[data-key="7900"]');
  await waitForText(page, 'Health', 'the Alt+2 button shows the health');
  await settle(page);
  check((await screenRows(page)).filter(row => row.includes("You're in")).pop() === where, 'Alt+2 walks nowhere');
  await page.screenshot({ path: path.join(out, 'phone.png') });
}

main().then(code => process.exit(code), error => { console.log(`FAILED: ${error.stack || error}`); process.exit(1); });
