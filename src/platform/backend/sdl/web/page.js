// Runs before the game starts in the page. Saved progress lives in the browser's IndexedDB: the data
// folder is an IDBFS mount, read in before main() and written back after every save (the backend calls
// Module.doorbeatPersist when a folder is synced); whether that write worked goes back to the game, which
// tells a full or refused storage as it tells any failed save. The page's URL sets the host's options. The page's
// automated test reads the game through Module.doorbeatInspect and the frame times below.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dataDir = '/persistent';
  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);
  ENV['DOORBEAT_DATA_DIR'] = dataDir;
  // Recorded mixes are kept in the browser's storage too.
  ENV['XDG_MUSIC_DIR'] = dataDir + '/Music';
  ENV['DOORBEAT_RESOURCES'] = '/game';
  addRunDependency('doorbeat-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Saved progress could not be read from the browser storage: ' + error);
    removeRunDependency('doorbeat-storage');
  });
});

// One write-back at a time; a save during one is written by a second pass right after it.
var doorbeatPersistState = { running: false, again: false };
Module['doorbeatPersist'] = function () {
  if (doorbeatPersistState.running) {
    doorbeatPersistState.again = true;
    return;
  }
  doorbeatPersistState.running = true;
  FS.syncfs(false, function (error) {
    doorbeatPersistState.running = false;
    if (error) {
      // IndexedDB fails with a DOMException (QuotaExceededError, ...), the file system with an errno.
      var reason = error.name && error.message ? error.name + ': ' + error.message
                 : error.errno !== undefined ? 'file system error ' + error.errno : String(error);
      Module['ccall']('doorbeat_storage_failed', null, ['string'], ['the browser storage refused the write (' + reason + ')']);
    } else {
      Module['ccall']('doorbeat_storage_written', null, [], []);
    }
    if (doorbeatPersistState.again) {
      doorbeatPersistState.again = false;
      Module['doorbeatPersist']();
    }
  });
};

// URL parameters are outside input: only known names, with values of a safe form, become options; the
// game checks them again as it does its command line.
Module['arguments'] = (function () {
  var args = [];
  var query = new URLSearchParams(window.location.search);
  var text = /^[\p{L}\p{N}_.\- ]{1,64}$/u;
  var flag = function (v) { return v === '' || v === '1' || v === 'true'; };
  if (query.has('channel') && text.test(query.get('channel'))) args.push('--channel', query.get('channel'));
  if (query.has('age') && /^[0-9]{1,3}$/.test(query.get('age'))) args.push('--age', query.get('age'));
  if (query.has('holder') && text.test(query.get('holder'))) args.push('--holder', query.get('holder'));
  if (query.has('reward') && flag(query.get('reward'))) args.push('--reward');
  if (query.has('simulate-videos') && flag(query.get('simulate-videos'))) args.push('--simulate-videos');
  if (query.has('verbose') && flag(query.get('verbose'))) args.push('--verbose');
  if (query.has('seed') && /^[0-9]{1,18}$/.test(query.get('seed'))) args.push('--seed', query.get('seed'));
  return args;
})();

// One command of the automation driver's reading kind (dump, exists, scene, prefs, log, record, reward);
// returns its JSON lines, or a line {"error": why}.
Module['doorbeatInspect'] = function (line) {
  return Module['ccall']('doorbeat_inspect', 'string', ['string'], [line]);
};

// Main-thread time of each frame the browser ran, in milliseconds (the last few thousand).
Module['doorbeatFrameTimes'] = [];
Module['preMainLoop'] = function () { Module['doorbeatFrameStart'] = performance.now(); };
Module['postMainLoop'] = function () {
  var times = Module['doorbeatFrameTimes'];
  times.push(performance.now() - Module['doorbeatFrameStart']);
  if (times.length > 4000) times.splice(0, times.length - 4000);
};

// A game's pictures and sounds arrive when the game is first opened: NAME.json lists the files that
// NAME.data holds one after another. The download's progress, its arrival (the files written below
// /game) or its failure go back to the game, which shows them and tries a failed one again.
Module['doorbeatFetchPackage'] = function (name) {
  var tell = function (call, types, values) { Module['ccall'](call, null, types, values); };
  var need = function (response, file) {
    if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
    return response;
  };
  fetch(name + '.json').then(function (r) { return need(r, name + '.json').json(); }).then(function (listing) {
    return fetch(name + '.data').then(function (r) {
      var bytes = new Uint8Array(listing.bytes);
      var got = 0;
      var reader = need(r, name + '.data').body.getReader();
      var pump = function () {
        return reader.read().then(function (part) {
          if (part.done) return;
          if (got + part.value.length > bytes.length) throw new Error(name + '.data is longer than its listing');
          bytes.set(part.value, got);
          got += part.value.length;
          tell('doorbeat_package_progress', ['string', 'number'], [name, got / bytes.length]);
          return pump();
        });
      };
      return pump().then(function () {
        if (got !== bytes.length) throw new Error(name + '.data holds ' + got + ' of its ' + bytes.length + ' bytes');
        var at = 0;
        listing.files.forEach(function (file) {
          var path = '/game/' + file[0];
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, bytes.subarray(at, at + file[1]));
          at += file[1];
        });
        tell('doorbeat_package_arrived', ['string'], [name]);
      });
    });
  }).catch(function (error) {
    tell('doorbeat_package_failed', ['string', 'string'], [name, String(error && error.message || error)]);
  });
};

// Offers a file of the page's storage (a recorded mix) as a download: a Blob URL of its bytes, followed
// by a link the page clicks. Returns 1 when the download was handed to the browser.
Module['doorbeatOfferDownload'] = function (path, name) {
  var types = { flac: 'audio/flac', wav: 'audio/wav', ogg: 'audio/ogg' };
  var url;
  try {
    var bytes = FS.readFile(path);
    url = URL.createObjectURL(new Blob([bytes], { type: types[path.split('.').pop().toLowerCase()] || 'application/octet-stream' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  } catch (error) {
    console.warn('The download of ' + path + ' could not start: ' + error);
    if (url) URL.revokeObjectURL(url);
    return 0;
  }
  // The browser reads the Blob as the download starts; the URL is let go well after that.
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  return 1;
};
// The browser's safe-area insets (a notch, rounded corners, the home bar) in CSS pixels, read each
// frame from a hidden element padded by them (a live computed style: cheap while nothing changed), so a
// turn of the phone or a change of the browser's bars reaches the game's layout. Edges: 0 left,
// 1 right, 2 bottom, 3 top.
(function () {
  var probe = document.createElement('div');
  probe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
      'env(safe-area-inset-left)';
  document.body.appendChild(probe);
  var style = getComputedStyle(probe);
  var sides = ['paddingLeft', 'paddingRight', 'paddingBottom', 'paddingTop'];
  Module['doorbeatSafeInset'] = function (edge) { return parseFloat(style[sides[edge]]) || 0; };
})();
