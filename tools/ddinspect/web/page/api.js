// The server's JSON API. Every request goes to the page's own origin; the server knows
// the device, the page only names variables and methods.

// What the server's refusals say when it sent no JSON of its own.
function statusText(status) {
  if (status === 413) return 'the server takes no request this large';
  return `the server answered ${status}`;
}

async function asJson(response) {
  let body;
  try {
    body = await response.json();
  } catch {
    body = { error: statusText(response.status) };
  }
  if (!response.ok && typeof body.error !== 'string') body = { ...body, error: statusText(response.status) };
  return { ok: response.ok, status: response.status, body };
}

function withQuery(path, params) {
  const query = new URLSearchParams(params).toString();
  return query ? `${path}?${query}` : path;
}

export async function getJson(path, params = {}) {
  return asJson(await fetch(withQuery(path, params), { credentials: 'same-origin' }));
}

// A file the server offers as a download: its contents and the name it is offered under
// (Content-Disposition), or the refusal as getJson gives it.
export async function getFile(path, params = {}) {
  const response = await fetch(withQuery(path, params), { credentials: 'same-origin' });
  if (!response.ok) return asJson(response);
  const disposition = response.headers.get('Content-Disposition') || '';
  const named = /filename="([^"]+)"/.exec(disposition);
  return { ok: true, status: response.status, blob: await response.blob(), fileName: named ? named[1] : 'download' };
}

export async function postJson(path, params, body) {
  return postText(path, params, JSON.stringify(body));
}

// A POST whose body is JSON text as it is (a file the user picked).
export async function postText(path, params, text) {
  return asJson(await fetch(withQuery(path, params), {
    method: 'POST',
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/json' },
    body: text,
  }));
}
