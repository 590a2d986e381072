// The page around the game (morvel.js): it draws the rows the game hands it onto the canvas,
// keeps the screen as text for screen readers, turns key events and the on-screen keypad into
// PC keys, plays the tones, and keeps the play directory in IndexedDB.
'use strict';

const PLAY_DIR = '/morvel';
const WORLD_CHOICE = 'morvel-world';  // "own" while a world of the player's own is loaded
const COLUMNS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, WIDTH = 720, HEIGHT = 400;

const $ = id => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const typing = $('typing');
let running = false;
let filesReady = false;  // the play directory is there (the buttons wait for it)
let filesChanged = false;
let syncing = Promise.resolve();
let plainText = '';

function notice(text) { $('notice').textContent = text; }

var Module = {
  preRun: [mountPlayDirectory],
  onRuntimeInitialized: preparePlayDirectory,
  print: text => console.log(text),
  printErr: text => console.error(text),
};

// ---- Files: one directory kept in IndexedDB, the bundled world copied in unless the player's own is there.

function mountPlayDirectory() {
  const FS = Module.FS;
  FS.mkdir(PLAY_DIR);
  FS.mount(FS.filesystems.IDBFS, {}, PLAY_DIR);
  Module.addRunDependency('morvel-play-directory');
  FS.syncfs(true, error => {
    if (error) notice('The saved characters could not be read from this browser\'s storage.');
    Module.removeRunDependency('morvel-play-directory');
  });
}

function namesIn(dir, extension) {
  return Module.FS.readdir(dir).filter(name => name.toUpperCase().endsWith(extension)).sort();
}

function ownWorldChosen() {
  try { return localStorage.getItem(WORLD_CHOICE) === 'own'; } catch (e) { return false; }
}

function chooseWorld(own) {
  try {
    if (own) localStorage.setItem(WORLD_CHOICE, 'own'); else localStorage.removeItem(WORLD_CHOICE);
  } catch (e) { /* storage switched off: the bundled world comes back next time */ }
}

function removeWorldFiles() {
  for (const name of namesIn(PLAY_DIR, '.MRV')) Module.FS.unlink(PLAY_DIR + '/' + name);
}

function preparePlayDirectory() {
  const FS = Module.FS;
  if (!ownWorldChosen() || namesIn(PLAY_DIR, '.MRV').length === 0) {
    removeWorldFiles();
    for (const name of namesIn('/bundled', '.MRV')) FS.writeFile(PLAY_DIR + '/' + name, FS.readFile('/bundled/' + name));
  }
  FS.chdir(PLAY_DIR);
  // A save writes a temporary file and renames it over the character: each rename marks the
  // directory for writing through before the game goes on.
  const rename = FS.rename;
  FS.rename = (from, to) => { rename(from, to); filesChanged = true; };
  writeThrough();
  filesReady = true;
  running = true;
}

function whenReady(action) {
  return (...args) => {
    if (!filesReady) { notice('The game is still loading; try again in a moment.'); return; }
    action(...args);
  };
}

// Writes the play directory to IndexedDB; resolves to 0, or 1 when that failed.
function writeThrough() {
  filesChanged = false;
  syncing = syncing.then(() => new Promise(resolve => {
    Module.FS.syncfs(false, error => {
      listCharacters();
      resolve(error ? 1 : 0);
    });
  }));
  return syncing;
}

Module.morvelFilesChanged = () => (filesChanged ? 1 : 0);
Module.morvelWriteThrough = writeThrough;
Module.morvelSaveFailed = () => notice('The character could not be saved! This browser did not keep it ' +
  '(its storage may be full or switched off); download it to keep a copy.');

function listCharacters() {
  const select = $('characters');
  const chosen = select.value;
  select.textContent = '';
  for (const name of namesIn(PLAY_DIR, '.CHR')) select.add(new Option(name, name, false, name === chosen));
}

// A name from outside that stays inside the play directory: no path, only letters, digits, - and _.
function safeName(fileName, extension, longest) {
  const base = fileName.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  const stem = base.toUpperCase().replace(/[^A-Z0-9_-]/g, '_').slice(0, longest);
  return (stem || '_') + extension;
}

function downloadCharacter() {
  const name = $('characters').value;
  if (!name) { notice('There is no character to download yet.'); return; }
  const bytes = Module.FS.readFile(PLAY_DIR + '/' + name);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function uploadCharacters(files) {
  const written = [];
  for (const file of files) {
    const name = safeName(file.name, '.CHR', 8);
    Module.FS.writeFile(PLAY_DIR + '/' + name, new Uint8Array(await file.arrayBuffer()));
    written.push(name);
  }
  const failed = await writeThrough();
  notice(failed ? 'The character was added but this browser did not keep it.'
                : written.join(', ') + ' added: choose it from the list of characters in the title menu.');
}

// The game restarts on another world: a game in progress is saved only when it ends, so ask.
function restartAgreed() {
  return !running || window.confirm('The game restarts on the other world. A game in progress ends without ' +
                                    'being saved (Esc first saves it). Restart now?');
}

async function loadWorld(files) {
  const worlds = [...files].filter(file => /\.mrv$/i.test(file.name));
  if (worlds.length === 0) { notice('Choose the world\'s description files (*.MRV).'); return; }
  if (!restartAgreed()) return;
  running = false;
  removeWorldFiles();
  for (const file of worlds) {
    const name = safeName(file.name, '.MRV', 32);
    Module.FS.writeFile(PLAY_DIR + '/' + name, new Uint8Array(await file.arrayBuffer()));
  }
  chooseWorld(true);
  await writeThrough();
  location.reload();
}

async function backToVelthara() {
  if (!restartAgreed()) return;
  running = false;
  chooseWorld(false);
  removeWorldFiles();
  await writeThrough();
  location.reload();
}

// ---- The screen: rows of RGBA from the raster, scaled by a whole factor.

Module.morvelDraw = (address, firstRow, rows) => {
  const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, address, WIDTH * CELL_H * rows * 4);
  context.putImageData(new ImageData(bytes, WIDTH, CELL_H * rows), 0, firstRow * CELL_H);
};

// The cursor as a mark over the canvas, in the canvas's own proportions (so any scale fits).
let cursorAt = '';
Module.morvelCursor = (x, y, rgb, firstLine, lastLine, cycleMs) => {
  const cursor = $('cursor');
  const at = [x, y, rgb].join();
  if (at === cursorAt) return;
  cursorAt = at;
  cursor.hidden = x < 0;
  if (x < 0) return;
  cursor.style.left = (100 * x * CELL_W / WIDTH) + '%';
  cursor.style.top = (100 * (y * CELL_H + firstLine) / HEIGHT) + '%';
  cursor.style.width = (100 * CELL_W / WIDTH) + '%';
  cursor.style.height = (100 * (lastLine - firstLine + 1) / HEIGHT) + '%';
  cursor.style.background = '#' + rgb.toString(16).padStart(6, '0');
  cursor.style.setProperty('--cycle', cycleMs + 'ms');
  // A moved cursor starts its blink shown, as the card's does.
  cursor.style.animation = 'none';
  void cursor.offsetWidth;
  cursor.style.animation = '';
};

function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  const keypad = getComputedStyle($('keypad')).display !== 'none';
  const width = Math.min(document.documentElement.clientWidth - 16, window.innerWidth - 16) * ratio;
  const height = (window.innerHeight * (keypad ? 0.55 : 0.8)) * ratio;
  const fit = Math.min(width / WIDTH, height / HEIGHT);
  let scale = Math.floor(fit);
  // Too small for a whole factor, or a dense screen (a phone) where one whole factor would leave
  // the text tiny and a device pixel more or less is too fine to see: as large as fits.
  if (scale < 1 || (scale < 2 && ratio >= 2)) scale = fit;
  canvas.style.width = (WIDTH * scale / ratio) + 'px';
  canvas.style.height = (HEIGHT * scale / ratio) + 'px';
}

let textMode = false;
Module.morvelTextMode = () => { textMode = true; $('loading').hidden = true; };
Module.morvelPlain = text => {
  if (plainText === '') $('loading').textContent = '';
  plainText += text;
  $('loading').textContent += text;
};
Module.morvelEnded = message => {
  running = false;
  $('loading').hidden = true;
  // Before the screen was taken over (a world that does not load) the loader's lines stay above.
  const before = textMode || plainText === '' ? '' : plainText.replace(/\n?$/, '\n');
  $('ended-text').textContent = before + message;
  $('ended').hidden = false;
  $('play-again').focus();
};

// ---- The text mirror: 25 rows for reading, new lines of the game announced politely.

const mirrorRows = [];
const changedRows = new Map();
let mirrorCursorRow = 0;
for (let row = 0; row < ROWS; ++row) {
  const line = document.createElement('div');
  line.textContent = ' '.repeat(COLUMNS);
  $('mirror').append(line);
  mirrorRows.push(line);
}

Module.morvelTextRow = (row, text, cursorRow) => { changedRows.set(row, text); mirrorCursorRow = cursorRow; };
Module.morvelTextDone = () => {
  const old = mirrorRows.map(line => line.textContent.trim());
  for (const [row, text] of changedRows) mirrorRows[row].textContent = text;
  changedRows.clear();
  const now = mirrorRows.map(line => line.textContent.trim());
  // How far the text scrolled: the shift that explains the most rows of the old screen.
  const last = ROWS - 2;  // the status row (its clock) is not news
  let shift = 0, best = -1;
  for (let k = 0; k <= last; ++k) {
    let same = 0;
    for (let row = 0; row + k <= last; ++row) if (now[row] !== '' && now[row] === old[row + k]) ++same;
    if (same > best) { best = same; shift = k; }
  }
  const fresh = [];
  for (let row = 0; row <= last; ++row) {
    const before = row + shift <= last ? old[row + shift] : '';
    const text = now[row];
    if (text === '' || text === before) continue;
    // The line being typed: only a new question there is news, not each key's echo.
    if (row === mirrorCursorRow && (text.length < 2 || (before !== '' && (text.startsWith(before) || before.startsWith(text))))) continue;
    fresh.push(text);
  }
  if (fresh.length === 0) return;
  const announce = $('announce');
  const said = document.createElement('p');
  said.textContent = fresh.join('\n');
  announce.append(said);
  while (announce.childElementCount > 30) announce.firstElementChild.remove();
};

// ---- Sound: square-wave tones one after another, once the player has pressed a key.

let audio = null;
let audioEnd = 0;
Module.morvelToneCount = 0;
Module.morvelAudioState = () => (audio === null ? 'none' : audio.state);

function startAudio() {
  if (audio !== null) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  try { audio = new Context(); } catch (e) { audio = null; }
}

Module.morvelTone = (hz, ms) => {
  Module.morvelToneCount += 1;
  if (audio === null) return;
  const start = Math.max(audio.currentTime, audioEnd);
  audioEnd = start + ms / 1000;
  if (hz <= 0) return;
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = hz;
  gain.gain.value = 0.06;
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start(start);
  oscillator.stop(audioEnd);
};

// ---- Keys: the browser's key events, the device's keyboard through the typing field, the keypad.

function wake() { if (Module.morvelWake) Module.morvelWake(); }

function sendBrowserKey(code, key, flags) {
  if (!running) return 0;
  const pc = Module.ccall('morvel_web_key', 'number', ['string', 'string', 'number'], [code, key, flags]);
  if (pc !== 0) wake();
  return pc;
}

document.addEventListener('keydown', event => {
  const target = event.target;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement) return;
  startAudio();
  const flags = (event.getModifierState('NumLock') ? 1 : 0) | (event.altKey ? 2 : 0) |
                (event.ctrlKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  if (sendBrowserKey(event.code, event.key, flags) !== 0) event.preventDefault();
});
// A lone Alt would move the focus to the browser's menu.
document.addEventListener('keyup', event => { if (event.key === 'Alt') event.preventDefault(); });

// Text from a device's own keyboard, which often sends no usable key events.
typing.addEventListener('input', event => {
  const text = typing.value;
  typing.value = '';
  if (event.inputType === 'deleteContentBackward') sendBrowserKey('', 'Backspace', 0);
  for (const ch of text) sendBrowserKey('', ch === '\n' ? 'Enter' : ch, 0);
});

for (const button of document.querySelectorAll('#keypad button')) {
  button.addEventListener('pointerdown', event => event.preventDefault());  // keep the typing focus
  button.addEventListener('click', () => {
    startAudio();
    if (!running) return;
    Module._morvel_web_pc_key(parseInt(button.dataset.key, 16));
    wake();
  });
}

// ---- Buttons, dropped files, the size of the screen.

$('download').addEventListener('click', whenReady(downloadCharacter));
$('upload').addEventListener('change', whenReady(event => { uploadCharacters([...event.target.files]); event.target.value = ''; }));
$('world').addEventListener('change', whenReady(event => { loadWorld([...event.target.files]); event.target.value = ''; }));
$('velthara').addEventListener('click', whenReady(backToVelthara));
$('play-again').addEventListener('click', () => location.reload());
$('show-keypad').addEventListener('click', () => {
  const on = document.body.classList.toggle('keypad');
  $('show-keypad').setAttribute('aria-pressed', String(on));
  fitScreen();
});
document.addEventListener('dragover', event => { event.preventDefault(); document.body.classList.add('dropping'); });
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', async event => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  if (!filesReady) { notice('The game is still loading; try again in a moment.'); return; }
  const files = [...event.dataTransfer.files];
  const characters = files.filter(file => /\.chr$/i.test(file.name));
  if (characters.length > 0) await uploadCharacters(characters);  // before a world's restart
  if (files.some(file => /\.mrv$/i.test(file.name))) loadWorld(files);
});
// Each tab keeps its own copy of the directory and writes all of it through: two tabs would write
// over each other's saves, so each tells the player when another is open.
if (window.BroadcastChannel) {
  const tabs = new BroadcastChannel('morvel-tabs');
  const warn = () => notice('Morvel is open in another tab of this browser: play in one of them only, ' +
                            'or the tabs will write over each other\'s characters.');
  tabs.onmessage = event => {
    if (event.data === 'opened') tabs.postMessage('here');
    warn();
  };
  tabs.postMessage('opened');
}
window.addEventListener('resize', fitScreen);
fitScreen();
typing.focus();
