// The server's JSON API. Every request goes to the page's own origin; the server knows
// the device, the page only names variables and methods.

async function asJson(response) {
  let body;
  try {
    body = await response.json();
  } catch {
    body = { error: `the server answered ${response.status}` };
  }
  return { ok: response.ok, status: response.status, body };
}

export async function getJson(path, params = {}) {
  const query = new URLSearchParams(params).toString();
  return asJson(await fetch(query ? `${path}?${query}` : path, { credentials: 'same-origin' }));
}

export async function postJson(path, params, body) {
  const query = new URLSearchParams(params).toString();
  return asJson(await fetch(`${path}?${query}`, {
    method: 'POST',
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  }));
}
