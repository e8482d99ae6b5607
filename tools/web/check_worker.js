// The editor's Check in the browser (game/editor/LevelCheck.h): a Web Worker
// with its own instance of the game's module, started by the page for one
// check. It gets {level, seconds}, runs the game's check mode on that level
// (`--check-level`, solver/CheckLevel.h) and sends each line the mode prints
// back to the page: progress per search round, then the result. The page
// terminates it when the result is in or the check is cancelled. There is no
// fork here, so the solver plays every decision from a restart and a replay.
'use strict';
self.onmessage = function (e) {
  var job = e.data || {};
  var seconds = Number(job.seconds) > 0 ? Number(job.seconds) : 30;
  self.Module = {
    arguments: ['--check-level', '/check/level.json', '--max-seconds', String(seconds), '--workers', '1'],
    print: function (line) { self.postMessage(line); },
    printErr: function () {},
    preRun: [function () {
      ENV.LUMORA_RESOURCES = '/resources';
      FS.mkdir('/check');
      FS.writeFile('/check/level.json', String(job.level || ''));
    }],
    onAbort: function (what) { self.postMessage(JSON.stringify({ error: 'The check stopped: ' + what })); }
  };
  try {
    importScripts('lumora.js');
  } catch (err) {
    self.postMessage(JSON.stringify({ error: 'The check could not start: ' + err.message }));
  }
};
