// The page around the game: the picture on the canvas, the keys and the
// pointer the game is given, the speaker through WebAudio, the character
// screen as text, and the saved files in IndexedDB. The game's host
// (web_device.cpp) calls KelvarinPage at the end of each slice of time.
'use strict';

var KelvarinPage = (() => {
  const Width = 640, Height = 350;
  const view = document.getElementById('view');
  const frame = document.getElementById('frame');
  const frameContext = frame.getContext('2d');
  const consoleText = document.getElementById('console');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');

  // Input waits here for the end of the game's slice, by the name of its
  // kind; an event cuts the slice's sleep short. The host tells the kinds'
  // numbers, and the speaker's sound, when it starts.
  const events = [];
  let eventKinds = {}, speakerModel = null;
  let wake = null;
  function push(event) {
    events.push(event);
    if (wake) wake();
  }

  // The picture: the 640 x 350 frame scaled up by whole numbers, sharp,
  // then the last step smooth to the canvas's size at 4:3.
  const sharp = document.createElement('canvas');
  let graphics = false;
  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(view.clientWidth * ratio));
    const height = Math.max(1, Math.round(view.clientHeight * ratio));
    if (view.width !== width || view.height !== height) {
      view.width = width;
      view.height = height;
    }
    const context = view.getContext('2d');
    if (!graphics) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
      return;
    }
    const sx = Math.max(1, Math.ceil(width / Width)), sy = Math.max(1, Math.ceil(height / Height));
    if (sharp.width !== Width * sx || sharp.height !== Height * sy) {
      sharp.width = Width * sx;
      sharp.height = Height * sy;
    }
    const sharpContext = sharp.getContext('2d');
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(frame, 0, 0, sharp.width, sharp.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(sharp, 0, 0, width, height);
  }
  new ResizeObserver(draw).observe(view);

  // The pointer, in screen pixels of the 640 x 350 picture.
  function screenPoint(event) {
    const box = view.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * Width / box.width),
            Math.floor((event.clientY - box.top) * Height / box.height)];
  }
  view.addEventListener('mousemove', (event) => push({kind: 'Pointer', values: screenPoint(event)}));
  view.addEventListener('mousedown', (event) => {
    startSound();
    view.focus();
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    push({kind: 'Press', values: [...screenPoint(event), event.button === 0 ? 0 : 1]});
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
  // scroll the page); the browser keeps its own shortcuts.
  window.addEventListener('keydown', (event) => {
    startSound();
    if (event.ctrlKey || event.metaKey) return;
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
    if (event.altKey) return;
    if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') {
      event.preventDefault();
      push({kind: 'Character', values: [event.key.charCodeAt(0)]});
    } else if (NamedKeys[event.key]) {
      event.preventDefault();
      push({kind: 'NamedKey', name: NamedKeys[event.key]});
    }
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen().catch(() => {});
    view.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // F12: what the monitor shows, at 4:3 (640 x 480) as the page shows it.
  let shots = 0;
  function saveScreenshot() {
    const shot = document.createElement('canvas');
    shot.width = 640;
    shot.height = 480;
    const context = shot.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.drawImage(graphics ? (draw(), sharp) : frame, 0, 0, shot.width, shot.height);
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
  // Browsers allow sound only after a click or a key; tones before that are
  // not heard. The sound card sleeps while no tone is due.
  const LeadSeconds = 0.05, IdleSeconds = 2;
  let audio = null, speaker = null, lastToneEnd = 0, lastScheduled = 0, idleTimer = null;
  function startSound() {
    if (audio) return;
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

  document.getElementById('again').addEventListener('click', () => location.reload());

  return {
    // The host starts: the numbers of the input's kinds by name, and the
    // speaker's sound.
    start(kinds, speakerSound) {
      eventKinds = kinds;
      speakerModel = speakerSound;
    },
    // Sleeps ms at most; input wakes it sooner.
    sleep(ms) {
      if (events.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          wake = null;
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
    // The frame (RGBA bytes), or null while the character screen shows.
    present(rgba, width, height) {
      graphics = rgba !== null;
      if (graphics) frameContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      else frameContext.clearRect(0, 0, width, height);
      consoleText.hidden = graphics || consoleText.textContent === '';
      status.textContent = '';
      draw();
    },
    showConsole(text) {
      consoleText.textContent = text;
      consoleText.hidden = graphics || text === '';
    },
    tone,
    ended(code) {
      document.getElementById('ended').hidden = false;
      status.textContent = code === 0 ? '' : 'The game stopped with code ' + code + '.';
      document.getElementById('again').focus();
    },
  };
})();

// The game's folder keeps its files (the score file) in IndexedDB; it is
// read back before the game starts.
var Module = {
  canvas: document.getElementById('view'),
  preRun: [() => {
    FS.mkdir('/kelvarin');
    FS.mount(IDBFS, {}, '/kelvarin');
    Module.addRunDependency('saved files');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Kelvarin: the saved files could not be read', error);
      Module.removeRunDependency('saved files');
    });
  }],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
