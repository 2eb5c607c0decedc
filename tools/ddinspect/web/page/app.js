// The device in a browser: loads the device and its menu tree, draws the chosen page, and
// refreshes the values at the interval the user chooses. The configuration page saves,
// compares and loads the device's configuration.

import { getJson, postJson } from './api.js';
import { configurationPage } from './configuration.js';
import {
  el, identityPage, menuPage, methodResult, refusalOf, statusPage, valueLine,
} from './views.js';

const state = {
  lang: 'en',
  device: null,
  view: null,
  current: 'device',
  timer: null,
  drawnNav: null,   // what the menu list and the page were drawn from
  drawnPage: null,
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
    await refresh(false);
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

// What a page's structure is: when a refresh leaves it the same, only the values change
// in place, so a field the user is typing in stays as it is.
function shapeOf(menu) {
  return JSON.stringify(menu.entries.map((e) => [e.kind, e.name, e.label, e.readOnly, e.edit, e.error]));
}

function navShape(menu) {
  return JSON.stringify(menu.entries.filter((e) => e.kind === 'menu' && e.entries)
    .map((e) => [e.name, e.label, navShape(e)]));
}

function updateValues(page, menu) {
  for (const entry of menu.entries) {
    if (entry.kind !== 'variable') continue;
    const value = page.querySelector(`.row[data-name="${CSS.escape(entry.name)}"] .value`);
    if (value) value.textContent = valueLine(entry.value);
  }
}

function draw(force) {
  const view = state.view;
  if (!view) return;
  drawLink(view.link);
  const nav = navShape(view.menu) + state.current;
  if (force || nav !== state.drawnNav) {
    state.drawnNav = nav;
    $('menus').replaceChildren(
      navButton('device', 'Device', 0),
      ...menuNav(view.menu, 0),
      navButton('status', 'Status', 0),
      navButton('configuration', 'Configuration', 0));
  }
  const page = $('page');
  const path = $('path');
  let shape;
  if (state.current === 'device') {
    shape = `device ${JSON.stringify(state.device)}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(identityPage(state.device));
    }
  } else if (state.current === 'status') {
    shape = `status ${JSON.stringify(view.status)}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(statusPage(view.status));
    }
  } else if (state.current === 'configuration') {
    // Drawn once when opened: a refresh leaves the files picked and the results shown.
    shape = `configuration ${state.lang}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(configurationPage({
        lang: state.lang,
        online: state.device.online,
        loaded: () => refresh(false),
      }));
    }
  } else {
    const menus = pathTo(view.menu, state.current);
    if (!menus) {
      shape = `hidden ${state.current}`;
      path.replaceChildren();
      page.replaceChildren(el('p', { class: 'quiet', id: 'hidden-page' },
        `The page ${state.current} is not shown under the current values.`));
    } else {
      const menu = menus[menus.length - 1];
      shape = `menu ${menus.map((m) => m.label).join('/')} ${shapeOf(menu)}`;
      if (!force && shape === state.drawnPage) {
        updateValues(page, menu);
      } else {
        path.replaceChildren(...menus.map((m, i) => [
          i ? ' › ' : '',
          el('button', { type: 'button', class: 'crumb', onclick: () => open(m.name) }, m.label)]).flat());
        page.replaceChildren(menuPage(menu, actions));
      }
    }
  }
  state.drawnPage = shape;
}

function open(name) {
  state.current = name;
  $('method-result').hidden = true;
  draw(true);
  const heading = $('page').querySelector('h2');
  if (heading) {
    heading.tabIndex = -1;
    heading.focus();
  }
}

async function refresh(fromDevice) {
  const answer = await getJson('/api/view', { lang: state.lang, refresh: fromDevice ? '1' : '0' });
  if (!answer.ok) {
    drawLink({ online: true, ok: false, error: answer.body.error });
    return;
  }
  state.view = answer.body;
  draw(false);
}

async function loadDevice() {
  const answer = await getJson('/api/device', { lang: state.lang });
  if (!answer.ok) throw new Error(answer.body.error);
  state.device = answer.body;
  state.drawnPage = null;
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
