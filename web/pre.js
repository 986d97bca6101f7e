// pre.js — the page's part of the game (runs inside the module before it starts): progress kept in the
// browser, and the data dir the game is given.
//
// The game writes its preference store and save files to /data as it would on a phone (write-through on
// every change). /data lives in memory and is copied to the browser's IndexedDB by FS.syncfs: once a second
// when something changed, and at once when the page is hidden or left. A tab closed between two copies
// loses what changed since the last one (at most about a second of play); a copy started as the tab closes
// may not finish.
//
// When the saved progress cannot be read, nothing is ever copied back, so what the player had stays in the
// browser for the next visit; the game runs on defaults and says so in the console.

var parklineStore = {
  loaded: false,  // the saved progress was read; saving is allowed
  busy: false,
  again: false,
  saves: 0,       // completed copies to IndexedDB (the page's tests wait on it)
  lastError: null,
};

Module['arguments'] = Module['arguments'] || ['--data-dir', '/data'];
Module['parklineStore'] = parklineStore;

function parklineSave() {
  if (!parklineStore.loaded) return;
  if (parklineStore.busy) {
    parklineStore.again = true;
    return;
  }
  parklineStore.busy = true;
  FS.syncfs(false, function (err) {
    parklineStore.busy = false;
    if (err) {
      parklineStore.lastError = String(err);
      console.error('parkline: progress not saved to the browser: ' + err);
    } else {
      parklineStore.saves++;
    }
    if (parklineStore.again) {
      parklineStore.again = false;
      parklineSave();
    }
  });
}
Module['parklineSave'] = parklineSave;

Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('parkline-data');
  FS.syncfs(true, function (err) {
    if (err) {
      parklineStore.lastError = String(err);
      console.error('parkline: saved progress could not be read (' + err + '); playing without saving');
    } else {
      parklineStore.loaded = true;
    }
    removeRunDependency('parkline-data');
  });
  setInterval(parklineSave, 1000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') parklineSave();
  });
  window.addEventListener('pagehide', parklineSave);
}]);
