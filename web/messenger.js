// A request/promise messenger to a worker: request(method, args) posts
// {id, method, args} and returns a promise of the worker's answer
// {id, result} or {id, error}. Nothing else travels between them.
export class Messenger {
  constructor(url) {
    this.worker = new Worker(url, { type: 'module' });
    this.next = 1;
    this.pending = new Map();
    this.worker.addEventListener('message', (event) => this.answer(event.data));
    this.worker.addEventListener('error', (event) => this.failAll(event.message || 'the worker stopped'));
  }

  // Returns a promise of the result of method(...args) in the worker.
  // transfer lists buffers handed over rather than copied.
  request(method, args = [], transfer = []) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, method, args }, transfer);
    });
  }

  answer({ id, result, error }) {
    const waiting = this.pending.get(id);
    if (!waiting) return;
    this.pending.delete(id);
    if (error !== undefined) {
      waiting.reject(new Error(error));
    } else {
      waiting.resolve(result);
    }
  }

  failAll(message) {
    for (const { reject } of this.pending.values()) reject(new Error(message));
    this.pending.clear();
  }
}

// The worker's side: answers each request with handlers[method](...args).
// A handler may return {value, transfer} through transferable() to hand
// buffers over.
export function serveRequests(handlers) {
  self.addEventListener('message', async ({ data: { id, method, args } }) => {
    try {
      const handler = handlers[method];
      if (!handler) throw new Error(`no such request: ${method}`);
      const answer = await handler(...args);
      if (answer instanceof Transferable) {
        self.postMessage({ id, result: answer.value }, answer.transfer);
      } else {
        self.postMessage({ id, result: answer });
      }
    } catch (error) {
      self.postMessage({ id, error: String(error && error.message ? error.message : error) });
    }
  });
}

class Transferable {
  constructor(value, transfer) {
    this.value = value;
    this.transfer = transfer;
  }
}

export const transferable = (value, transfer) => new Transferable(value, transfer);
