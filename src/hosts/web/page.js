// The page around the game: the picture on the canvas, the keys, the pointer
// and the touches the game is given, the page's own buttons for the game's
// keys, the speaker through WebAudio, the character screen as text, the
// saved files in IndexedDB, the pause while the page is away and the
// offline copy (sw.js). The game's host (web_device.cpp) calls KelvarinPage
// at the end of each slice of time.
'use strict';

var KelvarinPage = (() => {
  const Width = 640, Height = 350;
  const view = document.getElementById('view');
  const viewContext = view.getContext('2d');
  const consoleText = document.getElementById('console');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const paused = document.getElementById('paused');
  const typing = document.getElementById('typing');

  // Input waits here for the end of the game's slice, by the name of its
  // kind; an event cuts the slice's sleep short. The host tells the kinds'
  // numbers, and the speaker's sound, when it starts.
  // A move of the pointer waits for the slice's end when the game is awake
  // (at most a display frame), so that a moving mouse does not wake the
  // page twice a frame; it wakes a page that sleeps until input.
  const events = [];
  let eventKinds = {}, speakerModel = null;
  let wake = null, sleepingUntilInput = false;
  function push(event) {
    events.push(event);
    if (wake && (event.kind !== 'Pointer' || sleepingUntilInput)) wake();
  }

  // Gamepads, once the player has turned them on (remembered): a browser
  // looks at the gamepads many times a second for as long as a page listens
  // for them, even while the page sleeps. The page looks at the pad each
  // slice; a pad that comes wakes it.
  const gamepadButton = document.getElementById('gamepad');
  let gamepads = false;
  const wakeForPad = () => {
    if (wake) wake();
  };
  function useGamepads(on) {
    gamepads = on;
    gamepadButton.setAttribute('aria-pressed', String(on));
    gamepadButton.textContent = on ? 'Gamepad: on' : 'Gamepad: off';
    if (on) window.addEventListener('gamepadconnected', wakeForPad);
    else window.removeEventListener('gamepadconnected', wakeForPad);
    try {
      if (on) localStorage.setItem('kelvarin-gamepad', 'on');
      else localStorage.removeItem('kelvarin-gamepad');
    } catch { /* storage refused: on for this visit */ }
  }
  gamepadButton.addEventListener('click', () => useGamepads(!gamepads));
  try {
    if (localStorage.getItem('kelvarin-gamepad') === 'on') useGamepads(true);
  } catch { /* storage refused */ }
  function pushCharacter(character) {
    push({kind: 'Character', values: [character.charCodeAt(0)]});
  }
  function pushNamedKey(name) {
    push({kind: 'NamedKey', name});
  }

  // Away: the tab hidden, or an installed page's window without focus. The
  // PC stops until the player comes back and taps or presses a key; that
  // tap or key only wakes the page, the game never sees it.
  let away = false;
  function goAway() {
    if (away) return;
    away = true;
    paused.hidden = false;
  }
  function comeBack() {
    if (!away) return false;
    away = false;
    paused.hidden = true;
    if (wake) wake();
    return true;
  }
  const installed = () => window.matchMedia('(display-mode: standalone)').matches;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') goAway();
  });
  window.addEventListener('blur', () => {
    if (installed()) goAway();
  });
  paused.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    startSound();
    comeBack();
  });

  // The picture: the 640 x 350 frame on a canvas of its size; the browser
  // shows it at 4:3, sharp (page.css). Only the changed rectangle is drawn.
  let graphics = false;

  // The pointer, in screen pixels of the 640 x 350 picture. Pointer Events
  // cover the mouse, a pen and a finger alike: the cursor follows, and a
  // press (a tap) is a click at that point.
  function screenPoint(event) {
    const box = view.getBoundingClientRect();
    const clamp = (v, top) => Math.min(top - 1, Math.max(0, v));
    return [clamp(Math.floor((event.clientX - box.left) * Width / box.width), Width),
            clamp(Math.floor((event.clientY - box.top) * Height / box.height), Height)];
  }
  view.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'mouse' && event.buttons === 0) return;
    push({kind: 'Pointer', values: screenPoint(event)});
  });
  view.addEventListener('pointerdown', (event) => {
    startSound();
    if (event.pointerType === 'mouse') view.focus();
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    push({kind: 'Press', values: [...screenPoint(event), event.button === 2 ? 1 : 0]});
  });
  view.addEventListener('contextmenu', (event) => event.preventDefault());

  // The keys without a character, by the names of the PC keystrokes.
  const NamedKeys = {
    Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape', Tab: 'Tab', ArrowUp: 'Up', ArrowDown: 'Down',
    ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
    Insert: 'Ins', Delete: 'Del', F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7',
    F8: 'F8', F9: 'F9', F10: 'F10', F11: 'F11',
  };
  // Keys the game uses are kept from the browser (the space bar would
  // scroll the page); the browser keeps its own shortcuts. The typing
  // field forwards its own keys.
  window.addEventListener('keydown', (event) => {
    startSound();
    if (event.target === typing || event.ctrlKey || event.metaKey) return;
    if (comeBack()) {
      event.preventDefault();
      return;
    }
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.key === 'F12') {
      event.preventDefault();
      if (!event.repeat) saveScreenshot();
      return;
    }
    if (!event.altKey) forwardKey(event);
  });
  function forwardKey(event) {
    if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') {
      event.preventDefault();
      pushCharacter(event.key);
    } else if (NamedKeys[event.key]) {
      event.preventDefault();
      pushNamedKey(NamedKeys[event.key]);
    }
  }

  // The page's buttons for the game's keys: each sends its keystroke as the
  // keyboard would.
  for (const button of document.querySelectorAll('#pad button[data-key]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      startSound();
      if (comeBack()) return;
      const key = button.dataset.key;
      if (key.length === 1) pushCharacter(key);
      else pushNamedKey(key);
    });
  }

  // Typing (the initials): a text field that raises the phone's keyboard
  // and forwards each character as a keystroke, Enter and Backspace
  // included. It keeps what was typed since it opened, so that a phone's
  // keyboard that edits the text rather than sending keys still forwards
  // each change.
  const typeButton = document.getElementById('type');
  let typed = '';
  function showTyping(show) {
    typing.hidden = !show;
    typeButton.setAttribute('aria-pressed', String(show));
    typed = typing.value = '';
    if (show) typing.focus();
  }
  typeButton.addEventListener('pointerdown', (event) => event.preventDefault());
  typeButton.addEventListener('click', () => {
    startSound();
    showTyping(typing.hidden);
  });
  typing.addEventListener('input', () => {
    const now = typing.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    for (let i = same; i < typed.length; ++i) pushNamedKey('Backspace');
    for (const character of now.slice(same))
      if (character >= ' ' && character <= '~') pushCharacter(character);
    typed = now;
  });
  typing.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      pushNamedKey('Enter');
      typed = typing.value = '';
    } else if (event.key === 'Backspace' && typing.value === '') {
      event.preventDefault();
      pushNamedKey('Backspace');
    } else if (event.key === 'Escape') {
      showTyping(false);
    }
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen().catch(() => {});
    view.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // F12: what the monitor shows, at 4:3 (640 x 480): scaled up sharp by
  // whole numbers, then smooth to the picture's size.
  let shots = 0;
  function saveScreenshot() {
    const shot = document.createElement('canvas');
    shot.width = 640;
    shot.height = 480;
    const sharp = document.createElement('canvas');
    sharp.width = Width;
    sharp.height = Height * 2;
    const sharpContext = sharp.getContext('2d');
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(view, 0, 0, sharp.width, sharp.height);
    const context = shot.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.drawImage(sharp, 0, 0, shot.width, shot.height);
    shot.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'kelvarin-' + String(++shots).padStart(3, '0') + '.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // The speaker, as the window's sound card plays it (the host tells its
  // level, filters and ramp): a square wave at a moderate level, filtered
  // like a small speaker and ramped at each edge so that no tone clicks.
  // Browsers allow sound only after a tap or a key, and phones resume it
  // only inside one: every tap and key starts or resumes it. The sound card
  // sleeps while no tone is due.
  const LeadSeconds = 0.05, IdleSeconds = 2;
  let audio = null, speaker = null, lastToneEnd = 0, lastScheduled = 0, idleTimer = null;
  function startSound() {
    if (audio) {
      if (audio.state === 'suspended' && lastScheduled > performance.now() / 1000) audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    sleepSoundLater();
  }
  // The speaker's filters and level, once the host has told them.
  function speakerInput() {
    if (speaker) return speaker.input;
    // Butterworth sections, as in the window; WebAudio takes their Q in dB.
    const butterworth = 20 * Math.log10(Math.SQRT1_2);
    const highPass = new BiquadFilterNode(audio, {type: 'highpass', frequency: speakerModel.highPassHz, Q: butterworth});
    const lowPass = new BiquadFilterNode(audio, {type: 'lowpass', frequency: speakerModel.lowPassHz, Q: butterworth});
    speaker = new GainNode(audio, {gain: speakerModel.level});
    highPass.connect(lowPass).connect(speaker).connect(audio.destination);
    speaker.input = highPass;
    return highPass;
  }
  function sleepSoundLater() {
    clearTimeout(idleTimer);
    const wait = Math.max(0, lastScheduled - performance.now() / 1000) + IdleSeconds;
    idleTimer = setTimeout(() => audio.suspend(), wait * 1000);
  }
  // A tone the game started agoSeconds of its time before the end of the
  // slice, laid at that moment plus a small lead, and never over the one
  // before it.
  function tone(frequency, seconds, agoSeconds) {
    if (!audio || !speakerModel) return;
    const RampSeconds = speakerModel.rampSeconds;
    if (audio.state === 'suspended') audio.resume();
    const start = Math.max(audio.currentTime + LeadSeconds - agoSeconds, lastToneEnd, audio.currentTime);
    const end = start + seconds;
    lastToneEnd = end;
    lastScheduled = performance.now() / 1000 + (end - audio.currentTime);
    const oscillator = new OscillatorNode(audio, {type: 'square', frequency: frequency});
    const gain = new GainNode(audio, {gain: 0});
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(1, start + Math.min(RampSeconds, seconds / 2));
    gain.gain.setValueAtTime(1, Math.max(start, end - RampSeconds));
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain).connect(speakerInput());
    oscillator.start(start);
    oscillator.stop(end + 0.01);
    oscillator.onended = () => gain.disconnect();
    sleepSoundLater();
  }

  // The date as the game reads it, in the order of its calendar date: the
  // browser's local month (1 to 12), day and year.
  const calendarDate = (date) => [date.getMonth() + 1, date.getDate(), date.getFullYear()];

  document.getElementById('again').addEventListener('click', () => location.reload());

  // The offline copy: sw.js keeps the page's files under the build's
  // version. A new build takes over on the next visit; the page says so.
  function tell(text) {
    status.textContent = text;
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    const before = navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (before) tell('A new version is ready: it starts the next time the page opens.');
    });
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('Kelvarin: no offline copy', error));
  }

  return {
    // The host starts: the numbers of the input's kinds by name, and the
    // speaker's sound.
    start(kinds, speakerSound) {
      eventKinds = kinds;
      speakerModel = speakerSound;
    },
    // The first gamepad connected, in the order of the host's PadButton (A,
    // B, X, Y, Back, Start, Up, Down, Left, Right: the Gamepad API's
    // standard buttons 0, 1, 2, 3, 8, 9, 12 to 15) into held, and its left
    // stick into stick[0..1]; false when there is none.
    gamepad(held, stick) {
      if (!gamepads) return false;
      const pad = [...(navigator.getGamepads?.() || [])].find((p) => p && p.connected);
      if (!pad) return false;
      [0, 1, 2, 3, 8, 9, 12, 13, 14, 15].forEach((b, i) => HEAPU8[held + i] = pad.buttons[b]?.pressed ? 1 : 0);
      HEAPF64[stick >> 3] = pad.axes[0] || 0;
      HEAPF64[(stick >> 3) + 1] = pad.axes[1] || 0;
      return true;
    },
    // True while the page is away: the host grants no time.
    away: () => away,
    // Sleeps ms at most (for ever while away); input or coming back wakes it
    // sooner.
    sleep(ms) {
      if (events.length && !away) return Promise.resolve();
      sleepingUntilInput = away || ms === Infinity;
      return new Promise((resolve) => {
        const timer = sleepingUntilInput ? null : setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          wake = null;
          sleepingUntilInput = false;
          resolve();
        }
        wake = done;
      });
    },
    // The next input for the game: its kind (0 when there is none), with
    // values[0..2] or the key's name filled in.
    nextEvent(values, name, nameSize) {
      const event = events.shift();
      if (!event) return 0;
      (event.values || []).forEach((v, i) => HEAP32[(values >> 2) + i] = v);
      if (event.name) stringToUTF8(event.name, name, nameSize);
      return eventKinds[event.kind];
    },
    // A changed rectangle of the frame (RGBA bytes) at (x, y), or null when
    // the character screen shows instead.
    present(rgba, x, y, width, height) {
      graphics = rgba !== null;
      if (graphics) viewContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), x, y);
      else viewContext.clearRect(0, 0, Width, Height);
      consoleText.hidden = graphics || consoleText.textContent === '';
      if (status.dataset.loading) {
        delete status.dataset.loading;
        status.textContent = '';
      }
    },
    showConsole(text) {
      consoleText.textContent = text;
      consoleText.hidden = graphics || text === '';
    },
    tone,
    // Today's month, day and year into date[0..2].
    today(date) {
      HEAP32.set(calendarDate(new Date()), date >> 2);
    },
    calendarDate,
    ended(code) {
      document.getElementById('ended').hidden = false;
      status.textContent = code === 0 ? '' : 'The game stopped with code ' + code + '.';
      document.getElementById('again').focus();
    },
    tell,
  };
})();

// The game's folder keeps its files (the score file) in IndexedDB; it is
// read back before the game starts. Once the game has saved a score, the
// browser is asked to keep that storage (navigator.storage.persist), once.
var Module = {
  canvas: document.getElementById('view'),
  preRun: [() => {
    FS.mkdir('/kelvarin');
    FS.mount(IDBFS, {}, '/kelvarin');
    // A score saved is the score file rewritten (its first writing holds the
    // default table only).
    const ScoreFile = '/kelvarin/KELVARIN.SCR';
    const read = () => (FS.analyzePath(ScoreFile).exists ? FS.readFile(ScoreFile).join(',') : '');
    let last = null;
    const save = IDBFS.syncfs;
    IDBFS.syncfs = (mount, populate, done) => save(mount, populate, (error) => {
      done(error);
      const now = read();
      const rewritten = !error && last !== null && last !== '' && now !== last;
      last = now;
      if (!rewritten || !navigator.storage?.persist || localStorage.getItem('kelvarin-persist')) return;
      localStorage.setItem('kelvarin-persist', 'asked');
      navigator.storage.persist().catch(() => {});
    });
    Module.addRunDependency('saved files');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Kelvarin: the saved files could not be read', error);
      Module.removeRunDependency('saved files');
    });
  }],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
