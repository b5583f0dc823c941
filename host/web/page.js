// The page side of the web host, run before the game's code loads (emscripten's --pre-js).
//   1. address options → the game's command line
//   2. before main(): the profile folder from IndexedDB, the input script, a landscape screen
//   3. what the browser reports: motion sensor, back button, page visibility, the first tap
//   4. what the host asks (Module.rlPage): canvas size, profile flush, new tabs, share, status
Module.canvas = document.getElementById('canvas');
Module.rlPage = {};

// ---- 1. address options ----------------------------------------------------------------------------

// ?level=N&steer=tilt|touch&seed=S&lang=en|zh&trace=1&script=URL as the desktop's options; the game
// checks the values as it checks its command line. Other keys belong to whoever linked the page.
function rlAddressArguments(search, language) {
  var params = new URLSearchParams(search);
  var args = [];
  var script = null;
  var named = {level: '--level', steer: '--steer', seed: '--seed', lang: '--lang'};
  params.forEach(function (value, key) {
    if (Object.prototype.hasOwnProperty.call(named, key)) {
      args.push(named[key] + '=' + value);
    } else if (key === 'trace') {
      if (value !== '0' && value !== 'false') args.push('--trace');
    } else if (key === 'script') {
      script = value;
    } else {
      console.info('ridgeline: address option "' + key + '" is not one of the game\'s');
    }
  });
  if (!params.has('lang')) args.push('--lang=' + (/^zh\b/i.test(language || '') ? 'zh' : 'en'));
  return {args: args, script: script};
}

var rlAddress = rlAddressArguments(location.search, navigator.language);
Module.arguments = rlAddress.args;

// ---- 2. before main() ------------------------------------------------------------------------------

function rlStatus(text) {
  var status = document.getElementById('status');
  if (!status) return;
  status.textContent = text || '';
  status.style.display = text ? '' : 'none';
}

Module.setStatus = function (text) {
  // Emscripten's download progress: "Downloading data... (12/345)".
  var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
  if (m) rlStatus('Loading ' + Math.round(100 * m[1] / m[3]) + ' %');
  else if (text) rlStatus('Starting\u2026');
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The profile lives in IndexedDB; main() waits until it is read back.
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('rl-profile');
  FS.syncfs(true, function (err) {
    if (err) console.error('ridgeline: the saved profile cannot be read (' + err + '): progress stays in this page only');
    removeRunDependency('rl-profile');
  });

  // The input script comes from this site only: a link must not drive someone's game from elsewhere.
  if (rlAddress.script !== null) {
    var url;
    try {
      url = new URL(rlAddress.script, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      console.error('ridgeline: script ' + rlAddress.script + ' refused: only scripts of ' + location.origin);
    } else {
      var name = (url.pathname.split('/').pop() || 'script').replace(/[^A-Za-z0-9._-]/g, '_');
      addRunDependency('rl-script');
      fetch(url.href, {cache: 'no-store'})
        .then(function (r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.text();
        })
        .then(function (text) {
          FS.mkdir('/script');
          FS.writeFile('/script/' + name, text);
          Module.arguments.push('--script=/script/' + name);
        })
        .catch(function (e) {
          console.error('ridgeline: script ' + url.href + ' cannot be fetched: ' + e.message);
        })
        .finally(function () {
          removeRunDependency('rl-script');
        });
    }
  }

  // On a phone held upright the game waits to be turned: the design size follows the first surface.
  var upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  if (upright.matches) {
    addRunDependency('rl-landscape');
    var turned = function () {
      if (upright.matches) return;
      window.removeEventListener('resize', turned);
      removeRunDependency('rl-landscape');
    };
    window.addEventListener('resize', turned);
  }
});

// ---- 3. what the browser reports -------------------------------------------------------------------

// The screen's rotation from the device's natural orientation, counter-clockwise in degrees.
function rlScreenAngle() {
  if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
  if (typeof window.orientation === 'number') return window.orientation;
  return 0;
}

// accelerationIncludingGravity is the push against gravity in the device's axes (m/s²); the game
// wants gravity's pull along the screen's x axis in g, as a phone's accelerometer reports it.
function rlTiltFromMotion(g, angleDegrees) {
  var a = angleDegrees * Math.PI / 180;
  var alongScreenX = Math.cos(a) * g.x - Math.sin(a) * g.y;
  return Math.max(-1, Math.min(1, -alongScreenX / 9.80665));
}

function rlOnMotion(e) {
  var g = e.accelerationIncludingGravity;
  if (!g || g.x === null || g.y === null || !Module._rl_web_motion) return;
  Module._rl_web_motion(rlTiltFromMotion(g, rlScreenAngle()));
}

var rlMotionListening = false;
function rlListenToMotion() {
  if (rlMotionListening || typeof DeviceMotionEvent === 'undefined') return;
  rlMotionListening = true;
  window.addEventListener('devicemotion', rlOnMotion);
}

// Browsers that ask the player first (iOS) send nothing until the question, asked in the first
// tap, is answered; the others send at once.
rlListenToMotion();

function rlFirstTap() {
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.removeEventListener(type, rlFirstTap, true);
  });
  rlCatchBack();
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
    DeviceMotionEvent.requestPermission()
      .then(function (answer) {
        if (answer !== 'granted') console.info('ridgeline: no motion sensor: steer with the touch buttons');
      })
      .catch(function () {});
  }
  // Sound may only start after a gesture.
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state === 'suspended') audio.resume();
  // Landscape, where the browser lets a page choose (usually only in full screen).
  if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
}
['touchend', 'mousedown', 'keydown'].forEach(function (type) {
  window.addEventListener(type, rlFirstTap, true);
});

// The browser's back button is the phone's back key: one history entry of our own catches it.
// Browsers skip entries a page adds before the player has done anything, so it comes with the
// first tap.
var rlLeaving = false;
function rlCatchBack() {
  history.pushState({ridgeline: true}, '');
}
window.addEventListener('popstate', function () {
  if (rlLeaving) return;
  rlCatchBack();
  if (Module._rl_web_back) Module._rl_web_back();
});

document.addEventListener('visibilitychange', function () {
  if (Module._rl_web_visibility) Module._rl_web_visibility(document.hidden ? 1 : 0);
});

// ---- 4. what the host asks -------------------------------------------------------------------------

Module.rlPage.canvasSize = function () {
  var r = Module.canvas.getBoundingClientRect();
  return [Math.max(1, Math.round(r.width)), Math.max(1, Math.round(r.height))];
};

// Saves come in bursts (a coin is a save): a flush asked for while one runs makes one more after it.
Module.rlPage.flushes = 0;
var rlFlush = {running: false, again: false};
Module.rlPage.flushProfile = function () {
  if (rlFlush.running) {
    rlFlush.again = true;
    return;
  }
  rlFlush.running = true;
  FS.syncfs(false, function (err) {
    rlFlush.running = false;
    if (err) console.error('ridgeline: the profile could not be written to IndexedDB: ' + err);
    else Module.rlPage.flushes++;
    if (rlFlush.again) {
      rlFlush.again = false;
      Module.rlPage.flushProfile();
    }
  });
};
Module.rlPage.profileFlushed = function () {
  return !rlFlush.running && !rlFlush.again;
};

Module.rlPage.openInNewTab = function (url) {
  window.open(url, '_blank', 'noopener,noreferrer');
  return true;
};

Module.rlPage.share = function (text) {
  if (navigator.share) {
    navigator.share({text: text}).catch(function () {});
    return true;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch(function () {});
    return true;
  }
  return false;
};

Module.rlPage.times = {};
Module.rlPage.firstFrameShown = function () {
  Module.rlPage.times.firstFrame = performance.now();
  rlStatus('');
};

// code: 0, or the desktop's exit codes (1 a picture not written, 2 a bad option or script).
Module.rlPage.ended = function (code, gameQuit) {
  Module.rlPage.exitCode = code;
  if (!gameQuit) return;
  rlStatus('Thanks for riding. Reload the page to play again.');
  // Leave the page as a phone leaves the game, past our own history entry.
  rlLeaving = true;
  history.go(-2);
};

Module.rlPage.showError = function (text) {
  rlStatus(text);
};
