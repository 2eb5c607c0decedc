// The device in a browser: loads the device and its menu tree, draws the chosen page, and
// refreshes the values at the interval the user chooses.

import { getJson, postJson } from './api.js';
import {
  el, identityPage, menuPage, methodResult, refusalOf, statusPage, valueLine,
} from './views.js';

const state = {
  lang: 'en',
  device: null,
  view: null,
  current: 'device',
  timer: null,
  pendingMethod: null,
};

const $ = (id) => document.getElementById(id);

// The menus from the root down to the one named, or null when the tree does not hold it
// (a conditional page hidden under the current values).
function pathTo(menu, name, path = []) {
  const here = [...path, menu];
  if (menu.name === name) return here;
  for (const entry of menu.entries) {
    if (entry.kind !== 'menu' || !entry.entries) continue;
    const found = pathTo(entry, name, here);
    if (found) return found;
  }
  return null;
}

function navButton(name, label, depth) {
  return el('button', {
    type: 'button', class: `nav depth${depth}`, 'data-menu': name,
    'aria-current': state.current === name ? 'page' : null,
    onclick: () => open(name),
  }, label);
}

function menuNav(menu, depth) {
  const items = [];
  for (const entry of menu.entries) {
    if (entry.kind !== 'menu' || !entry.entries) continue;
    items.push(navButton(entry.name, entry.label, depth), ...menuNav(entry, depth + 1));
  }
  return items;
}

function drawLink(link) {
  const badge = $('link');
  if (!link.online) {
    badge.textContent = 'offline: reference host';
    badge.className = 'link offline';
  } else if (link.ok) {
    badge.textContent = 'device connected';
    badge.className = 'link ok';
  } else {
    badge.textContent = `link lost, retrying: ${link.error}`;
    badge.className = 'link lost';
  }
}

const actions = {
  open: (name) => open(name),
  write: async (entry, text, message) => {
    message.className = 'message';
    const refused = refusalOf(entry.edit, text);
    if (refused) {
      message.textContent = `Refused: ${refused}`;
      message.classList.add('bad');
      return;
    }
    message.textContent = 'writing…';
    const answer = await postJson('/api/write', { lang: state.lang }, { name: entry.name, value: text });
    if (!answer.ok) {
      message.textContent = `Refused: ${answer.body.error}`;
      message.classList.add('bad');
      return;
    }
    let text2 = answer.body.stored ? 'Written' : 'Not stored';
    const reply = answer.body.reply;
    if (reply && reply.responseCode) {
      const code = reply.responseCode;
      text2 += ` — device answered response code ${code.value}${code.text ? ` ${code.text}` : ''} (${code.typeName})`;
    } else if (reply) {
      text2 += ' — communication error';
    }
    if (answer.body.value) text2 += `: ${valueLine(answer.body.value)}`;
    message.textContent = text2;
    message.classList.add(answer.body.stored ? 'good' : 'bad');
    await refresh(false, message);
  },
  confirmMethod: (entry) => {
    state.pendingMethod = entry;
    $('confirm-text').textContent =
      `Run the method "${entry.label}"? A method changes the device.`;
    $('confirm-abort').checked = false;
    $('confirm').showModal();
  },
};

async function runMethod(entry, abort) {
  const box = $('method-result');
  box.hidden = false;
  box.replaceChildren(el('p', {}, `running ${entry.label}…`));
  const answer = await postJson('/api/method', { lang: state.lang }, { name: entry.name, abort });
  if (!answer.ok) {
    box.replaceChildren(el('p', { class: 'bad' }, `Refused: ${answer.body.error}`));
    return;
  }
  box.replaceChildren(methodResult(answer.body));
  await refresh(false);
}

function draw(keep) {
  const view = state.view;
  if (!view) return;
  drawLink(view.link);
  $('menus').replaceChildren(
    navButton('device', 'Device', 0),
    ...menuNav(view.menu, 0),
    navButton('status', 'Status', 0));
  const page = $('page');
  const path = $('path');
  if (state.current === 'device') {
    path.replaceChildren();
    page.replaceChildren(identityPage(state.device));
  } else if (state.current === 'status') {
    path.replaceChildren();
    page.replaceChildren(statusPage(view.status));
  } else {
    const menus = pathTo(view.menu, state.current);
    if (!menus) {
      path.replaceChildren();
      page.replaceChildren(el('p', { class: 'quiet', id: 'hidden-page' },
        `The page ${state.current} is not shown under the current values.`));
      return;
    }
    path.replaceChildren(...menus.map((m, i) => [
      i ? ' › ' : '',
      el('button', { type: 'button', class: 'crumb', onclick: () => open(m.name) }, m.label)]).flat());
    // A message the user is reading stays under its row.
    const messages = new Map();
    for (const row of page.querySelectorAll('.row[data-name]')) {
      const text = row.querySelector('.message');
      if (text && text.textContent) messages.set(row.dataset.name, text);
    }
    page.replaceChildren(menuPage(menus[menus.length - 1], actions));
    for (const [name, message] of messages) {
      const row = page.querySelector(`.row[data-name="${CSS.escape(name)}"]`);
      if (row && (keep === message || keep === undefined)) row.querySelector('.message').replaceWith(message);
    }
  }
}

function open(name) {
  state.current = name;
  $('method-result').hidden = true;
  draw();
  const heading = $('page').querySelector('h2');
  if (heading) {
    heading.tabIndex = -1;
    heading.focus();
  }
}

async function refresh(fromDevice, keep) {
  const answer = await getJson('/api/view', { lang: state.lang, refresh: fromDevice ? '1' : '0' });
  if (!answer.ok) {
    drawLink({ online: true, ok: false, error: answer.body.error });
    return;
  }
  state.view = answer.body;
  draw(keep);
}

async function loadDevice() {
  const answer = await getJson('/api/device', { lang: state.lang });
  if (!answer.ok) throw new Error(answer.body.error);
  state.device = answer.body;
  $('device-name').textContent = state.device.name || 'Device';
  $('device-maker').textContent = state.device.maker;
  document.title = `${state.device.name} — ddinspect`;
}

function schedule() {
  clearInterval(state.timer);
  const interval = Number($('interval').value);
  if (interval > 0) state.timer = setInterval(() => refresh(true), interval);
}

async function start() {
  const first = await getJson('/api/device', {});
  state.lang = first.ok ? first.body.language : 'en';
  $('language').value = state.lang;
  document.documentElement.lang = state.lang;
  await loadDevice();
  await refresh(false);
  $('language').addEventListener('change', async () => {
    state.lang = $('language').value;
    document.documentElement.lang = state.lang;
    await loadDevice();
    await refresh(false);
  });
  $('interval').addEventListener('change', schedule);
  $('confirm').addEventListener('close', () => {
    const entry = state.pendingMethod;
    state.pendingMethod = null;
    if (entry && $('confirm').returnValue === 'run') runMethod(entry, $('confirm-abort').checked);
  });
  schedule();
  document.body.dataset.ready = 'true';
}

start().catch((error) => {
  $('link').textContent = `cannot load the device: ${error.message}`;
  $('link').className = 'link lost';
});
