import { double } from './double.mjs';

self.onmessage = (event) => {
  self.postMessage({ doubled: double(event.data) });
};
