// offline.js: the whole site kept by the build's own cache (service-worker.js), so the next visit starts without the
// network. A new build waits until this page closes: the game never runs half of one build and half of another.
import { notice } from './status.js';

if (navigator.serviceWorker) {
  navigator.serviceWorker.register('service-worker.js').then((registration) => {
    registration.addEventListener('updatefound', () => {
      const next = registration.installing;
      next.addEventListener('statechange', () => {
        if (next.state === 'installed' && navigator.serviceWorker.controller)
          notice('update', 'A new version of the game is ready: it starts when this page is closed and opened again.');
      });
    });
  }, () => {});
}
