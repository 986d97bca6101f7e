// pre.js — the page's part of the game (runs inside the module before it starts): the data dir kept in the
// browser, and the arguments the game is given.
//
// The game writes its preference store and save files to /data as on a phone: write-through on every
// change, SQLite's write-ahead log, save files replaced atomically. /data lives in memory; its files are
// copied to IndexedDB once a second (the files that changed) and at once when the page is hidden or left.
// Each copy is a snapshot taken between two frames and stored in one IndexedDB transaction, so the browser
// always holds the data dir as it was at one moment between frames: what a kill of the app at that moment
// would have left, which the game already recovers from. (Emscripten's IDBFS decides which files changed
// and reads them at two different moments, with frames running in between.)
//
// A tab closed between two copies loses what changed since the last one (at most about a second of play);
// a copy still running as the tab closes may not finish, and then the one before it stands.
// When the saved progress cannot be read, nothing is ever written back, so what the player had stays in
// the browser for the next visit; the game plays on defaults and says so in the console.

var parklineStore = {
  loaded: false,  // the saved progress was read: saving is allowed
  busy: false,    // a transaction is running
  again: false,   // a save was asked for while one ran
  saves: 0,       // transactions completed
  savedAt: -1,    // performance.now() of the latest moment whose data dir IndexedDB is known to hold
  lastError: null,
  db: null,
  stored: {},     // path under /data -> what IndexedDB holds of it ('dir', or mtime:size)
};
Module['arguments'] = Module['arguments'] || ['--data-dir', '/data'];
// ?render-scale=auto|X asks for the scene's render scale (auto by default); the game checks the value.
(function () {
  var asked = typeof location !== 'undefined' && new URLSearchParams(location.search).get('render-scale');
  if (asked) Module['arguments'] = Module['arguments'].concat(['--render-scale', asked]);
})();
Module['parklineStore'] = parklineStore;

var PARKLINE_ROOT = '/data';
var PARKLINE_DB = 'parkline';
var PARKLINE_FILES = 'files';

function parklineFail(what, err) {
  parklineStore.lastError = what + ': ' + err;
  console.error('parkline: ' + parklineStore.lastError);
}

// Every file and folder under /data, with the version mark that tells whether it changed.
function parklineScan() {
  var found = {};
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var st = FS.stat(path);
      var rel = path.slice(PARKLINE_ROOT.length + 1);
      if (FS.isDir(st.mode)) {
        found[rel] = 'dir';
        walk(path);
      } else if (FS.isFile(st.mode)) {
        found[rel] = st.mtime.getTime() + ':' + st.size;
      }
    });
  })(PARKLINE_ROOT);
  return found;
}

function parklineSave() {
  var store = parklineStore;
  if (!store.loaded || !store.db) return;
  if (store.busy) {
    store.again = true;
    return;
  }
  var now = performance.now();
  var found, puts = [], deletes = [];
  try {
    // The snapshot: the scan and every read happen here, between two frames.
    found = parklineScan();
    Object.keys(found).forEach(function (rel) {
      if (store.stored[rel] === found[rel]) return;
      puts.push([rel, found[rel] === 'dir' ? { dir: true } : { contents: FS.readFile(PARKLINE_ROOT + '/' + rel) }]);
    });
    Object.keys(store.stored).forEach(function (rel) { if (!(rel in found)) deletes.push(rel); });
  } catch (e) {
    return parklineFail('progress not saved (reading /data)', e);
  }
  if (!puts.length && !deletes.length) {
    store.savedAt = now;
    return;
  }
  var tx;
  try {
    tx = store.db.transaction(PARKLINE_FILES, 'readwrite');
    var files = tx.objectStore(PARKLINE_FILES);
    puts.forEach(function (p) { files.put(p[1], p[0]); });
    deletes.forEach(function (rel) { files.delete(rel); });
  } catch (e) {
    return parklineFail('progress not saved', e);
  }
  store.busy = true;
  function finished(ok, err) {
    store.busy = false;
    if (ok) {
      store.stored = found;
      store.saves++;
      store.savedAt = now;
    } else {
      parklineFail('progress not saved', err);
    }
    if (store.again) {
      store.again = false;
      parklineSave();
    }
  }
  tx.oncomplete = function () { finished(true); };
  tx.onabort = function () { finished(false, tx.error); };
}
Module['parklineSave'] = parklineSave;

// Reads every stored file back into /data. On any failure /data is left empty and saving stays off.
function parklineLoad(done) {
  var store = parklineStore;
  function fail(err) {
    parklineFail('saved progress could not be read; playing without saving', err);
    try {
      parklineClear(PARKLINE_ROOT);
    } catch (e) {}
    done();
  }
  if (typeof indexedDB === 'undefined') return fail('this browser has no IndexedDB');
  var open;
  try {
    open = indexedDB.open(PARKLINE_DB, 1);
  } catch (e) {
    return fail(e);
  }
  open.onupgradeneeded = function () { open.result.createObjectStore(PARKLINE_FILES); };
  open.onerror = function () { fail(open.error); };
  open.onsuccess = function () {
    var db = open.result;
    var entries = [];
    var tx = db.transaction(PARKLINE_FILES, 'readonly');
    var cursor = tx.objectStore(PARKLINE_FILES).openCursor();
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) return;
      entries.push([String(c.key), c.value]);
      c.continue();
    };
    tx.onabort = function () { fail(tx.error); };
    tx.oncomplete = function () {
      try {
        // Folders before the files in them.
        entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
        var stored = {};
        entries.forEach(function (e) {
          var path = PARKLINE_ROOT + '/' + e[0];
          if (e[1] && e[1].dir) {
            FS.mkdirTree(path);
          } else if (e[1] && e[1].contents instanceof Uint8Array) {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, e[1].contents);
          } else {
            throw new Error('a damaged entry for ' + e[0]);
          }
        });
        // What is stored now matches what was just written (by the marks a scan gives).
        var found = parklineScan();
        entries.forEach(function (e) { stored[e[0]] = found[e[0]]; });
        store.db = db;
        store.stored = stored;
        store.loaded = true;
        store.savedAt = performance.now();
      } catch (e) {
        return fail(e);
      }
      done();
    };
  };
}

function parklineClear(dir) {
  FS.readdir(dir).forEach(function (name) {
    if (name === '.' || name === '..') return;
    var path = dir + '/' + name;
    if (FS.isDir(FS.stat(path).mode)) {
      parklineClear(path);
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  });
}

Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir(PARKLINE_ROOT);
  addRunDependency('parkline-data');
  parklineLoad(function () { removeRunDependency('parkline-data'); });
  setInterval(parklineSave, 1000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') parklineSave();
  });
  window.addEventListener('pagehide', parklineSave);
  // Ask the browser not to evict the progress under storage pressure (it may decide on its own).
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
}]);
