// solver.js: the page's one client of the solver's worker (solver_worker.js), which holds the solver and the board codes.
// One worker for each kind of question, so that a link is never kept waiting behind a long search.

const WORKER = 'solver_worker.js';
const workers = {};
let asked = 0;

// Asks the worker: 'solve' and 'code' take { record }, 'board' takes { code }. Resolves to its answer
// ({ text } and for 'board' perhaps { record }); rejects when the browser cannot run it.
export function ask(kind, question) {
  return new Promise((resolve, reject) => {
    let w = workers[kind];
    if (!w) {
      try {
        w = workers[kind] = new Worker(WORKER, { type: 'module' });
      } catch (e) {
        reject(e);
        return;
      }
      w.waiting = {};
      w.onmessage = (e) => {
        const done = w.waiting[e.data.id];
        delete w.waiting[e.data.id];
        if (!done) return;
        if (e.data.error === undefined) done[0](e.data);
        else done[1](e.data.error);
      };
      w.onerror = (e) => {
        delete workers[kind];
        Object.values(w.waiting).forEach((d) => d[1](e));
      };
    }
    const id = ++asked;
    w.waiting[id] = [resolve, reject];
    w.postMessage({ id, ask: kind, ...question });
  });
}

// Ends the worker of a kind of question, and what it was asked.
export function finish(kind) {
  const w = workers[kind];
  if (!w) return;
  delete workers[kind];
  w.terminate();
}
