// The device in a browser: loads the device and its menu tree, draws the chosen page, and
// refreshes from the device what that page and the header show, at the interval the user
// chooses. The header carries the primary values, the status summed up and the link; the
// trend plots the primary value and the values the user pins. The configuration page saves,
// compares and loads the device's configuration.

import { getJson, postJson } from './api.js';
import { configurationPage } from './configuration.js';
import { forget, note, trendView } from './trend.js';
import {
  el, fieldText, headerValues, identityPage, linkText, menuPage, methodResult, refusalOf,
  statusPage, statusSummary, updateRow, valueLine,
} from './views.js';
import { say, sayAll, setLanguage } from './words.js';

const state = {
  lang: 'en',
  device: null,
  view: null,
  current: 'device',
  timer: null,
  ticks: 0,         // the refresh loop running now; an older one stops
  refreshes: Promise.resolve(),
  drawnNav: null,   // what the menu list and the page were drawn from
  drawnPage: null,
  pendingMethod: null,
  pinned: new Map(), // name -> label of the values the user pinned to the trend
};

const $ = (id) => document.getElementById(id);

// The intervals a person may choose. A serial line carries a few transactions a second
// (at 1200 bit/s a transaction takes a few hundred milliseconds), so there the choices
// start at 5 s.
const FAST_LINK = [1000, 2000, 5000, 10000];
const SERIAL_LINK = [5000, 10000, 30000, 60000];

function serialLink() {
  return !!(state.device && typeof state.device.device === 'string' && state.device.device.startsWith('serial:'));
}

function intervalChoices() {
  const select = $('interval');
  const chosen = Number(select.value || (serialLink() ? 10000 : 2000));
  const choices = serialLink() ? SERIAL_LINK : FAST_LINK;
  select.replaceChildren(
    el('option', { value: '0' }, say('off')),
    ...choices.map((ms) => el('option', { value: String(ms) }, `${ms / 1000} s`)));
  select.value = String(choices.includes(chosen) || chosen === 0 ? chosen : choices[1]);
}

// An interval shorter than the last refresh took cannot be kept: it is offered no more.
function limitIntervals(refresh) {
  if (!refresh) return;
  const select = $('interval');
  for (const option of select.options) {
    const ms = Number(option.value);
    option.disabled = ms > 0 && ms < refresh.milliseconds;
  }
  if (select.selectedOptions[0] && select.selectedOptions[0].disabled) {
    const next = [...select.options].find((option) => !option.disabled && Number(option.value) > 0);
    if (next) select.value = next.value;
  }
}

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

// A variable of the tree by name, wherever it is shown.
function entryOf(menu, name) {
  for (const entry of menu.entries) {
    if (entry.kind === 'variable' && entry.name === name) return entry;
    if (entry.kind === 'menu' && entry.entries) {
      const found = entryOf(entry, name);
      if (found) return found;
    }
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
  badge.textContent = linkText(link);
  badge.className = `link ${!link.online ? 'offline' : link.ok ? 'ok' : 'lost'}`;
}

// The header: the primary values, the status summed up, the link and what the last
// refresh cost.
function drawHeader(view) {
  drawLink(view.link);
  $('header-values').replaceChildren(...headerValues(view.header.values, view.link));
  $('header-status').replaceChildren(statusSummary(view.header.status, 'status-summary'));
  const refresh = view.refresh;
  $('refresh-stats').textContent = refresh ? say('refreshTook', refresh)
    : view.link.online ? say('refreshNone') : '';
  limitIntervals(refresh);
}

function primaryName() {
  const values = state.view ? state.view.header.values : [];
  return values.length ? values[0].name : null;
}

// Notes the readings of the trend's values and draws it.
function drawTrend() {
  const view = state.view;
  const names = [];
  const primary = view.header.values[0];
  if (primary) {
    note(primary.name, primary.label, primary.value);
    names.push(primary.name);
  }
  for (const [name, label] of state.pinned) {
    const header = view.header.values.find((v) => v.name === name);
    const entry = header ?? entryOf(view.menu, name);
    if (entry) note(name, entry.label ?? label, entry.value);
    if (!names.includes(name)) names.push(name);
  }
  $('trend').replaceChildren(trendView(names));
}

const actions = {
  open: (name) => open(name),
  isPinned: (name) => state.pinned.has(name) || name === primaryName(),
  togglePin: (entry) => {
    if (entry.name === primaryName()) return true;
    if (state.pinned.has(entry.name)) {
      state.pinned.delete(entry.name);
      forget(entry.name);
    } else {
      state.pinned.set(entry.name, entry.label);
    }
    drawTrend();
    return state.pinned.has(entry.name);
  },
  write: async (entry, input, message) => {
    const text = input.value;
    message.className = 'message';
    const refused = refusalOf(entry.edit, text);
    if (refused) {
      message.textContent = say('refused', { error: refused });
      message.classList.add('bad');
      return;
    }
    message.textContent = say('writing');
    const answer = await postJson('/api/write', { lang: state.lang }, { name: entry.name, value: text });
    if (!answer.ok) {
      // Nothing reached the device: the link is the trouble, not the value.
      message.textContent = say(answer.body.linkLost ? 'notWritten' : 'refused', { error: answer.body.error });
      message.classList.add(answer.body.linkLost ? 'lost' : 'bad');
      return;
    }
    let said = say(answer.body.stored ? 'written' : 'notStored');
    const reply = answer.body.reply;
    if (reply && reply.responseCode) {
      const code = reply.responseCode;
      said += ` — ${say('deviceAnswered', { code: code.value })}${code.text ? ` ${code.text}` : ''} (${code.typeName})`;
    } else if (reply) {
      said += ` — ${say('communicationError')}`;
    }
    if (answer.body.value) said += `: ${valueLine(answer.body.value)}`;
    message.textContent = said;
    message.classList.add(answer.body.stored ? 'good' : 'bad');
    // The field takes what the device keeps (a damping of 3.5 kept as 4 shows 4).
    if (answer.body.value) input.value = fieldText(entry.edit, answer.body.value);
    delete input.dataset.typed;
    await refresh(true);
  },
  confirmMethod: (entry) => {
    state.pendingMethod = entry;
    $('confirm-title').textContent = say('confirmRun', { label: entry.label });
    $('confirm-help').textContent = entry.help ?? '';
    $('confirm-help').hidden = !entry.help;
    $('confirm-text').textContent = say('confirmChanges');
    $('confirm-abort').checked = false;
    $('confirm-options').open = false;
    $('confirm').showModal();
    $('confirm-cancel').focus();
  },
};

async function runMethod(entry, abort) {
  const box = $('method-result');
  box.hidden = false;
  box.replaceChildren(el('p', {}, say('running', { label: entry.label })));
  const answer = await postJson('/api/method', { lang: state.lang }, { name: entry.name, abort });
  if (!answer.ok) {
    box.replaceChildren(el('p', { class: answer.body.linkLost ? 'lost' : 'bad' },
      say(answer.body.linkLost ? 'notWritten' : 'refused', { error: answer.body.error })));
    return;
  }
  box.replaceChildren(methodResult(answer.body));
  // What the method's commands changed is read again with the page.
  await refresh(true);
}

// What a page's structure is: when a refresh leaves it the same, only the values change
// in place, so a field the user is typing in stays as it is.
function shapeOf(menu) {
  return JSON.stringify(menu.entries.map((e) => [e.kind, e.name, e.label, e.readOnly, e.edit, e.error, e.help]));
}

function navShape(menu) {
  return JSON.stringify(menu.entries.filter((e) => e.kind === 'menu' && e.entries)
    .map((e) => [e.name, e.label, navShape(e)]));
}

function updateValues(page, menu, link) {
  for (const entry of menu.entries) {
    if (entry.kind !== 'variable') continue;
    const row = page.querySelector(`.row[data-name="${CSS.escape(entry.name)}"]`);
    if (row) updateRow(row, entry, link);
  }
}

// The crumbs to a menu, a menu labelled as the one above it ("Online menu" in "Online
// menu") said once.
function crumbs(menus) {
  const shown = menus.filter((m, i) => i === 0 || m.label !== menus[i - 1].label);
  return shown.map((m, i) => [
    i ? ' › ' : '',
    el('button', { type: 'button', class: 'crumb', onclick: () => open(m.name) }, m.label)]);
}

function draw(force) {
  const view = state.view;
  if (!view) return;
  drawHeader(view);
  const nav = navShape(view.menu) + state.current + state.lang;
  if (force || nav !== state.drawnNav) {
    state.drawnNav = nav;
    $('menus').replaceChildren(
      navButton('device', say('device'), 0),
      ...menuNav(view.menu, 0),
      navButton('status', say('status'), 0),
      navButton('configuration', say('configuration'), 0));
  }
  const page = $('page');
  const path = $('path');
  let shape;
  if (state.current === 'device') {
    shape = `device ${JSON.stringify([state.device, view.link, view.header])}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(identityPage(state.device, view));
    }
  } else if (state.current === 'status') {
    shape = `status ${JSON.stringify(view.status)}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(statusPage(view.status, view.header.status));
    }
  } else if (state.current === 'configuration') {
    // Drawn once when opened: a refresh leaves the files picked and the results shown.
    shape = `configuration ${state.lang}`;
    if (force || shape !== state.drawnPage) {
      path.replaceChildren();
      page.replaceChildren(configurationPage({
        lang: state.lang,
        online: state.device.online,
        loaded: () => refresh(true),
      }));
    }
  } else {
    const menus = pathTo(view.menu, state.current);
    if (!menus) {
      shape = `hidden ${state.current}`;
      path.replaceChildren();
      page.replaceChildren(el('p', { class: 'quiet', id: 'hidden-page' },
        say('hiddenPage', { name: state.current })));
    } else {
      const menu = menus[menus.length - 1];
      shape = `menu ${menus.map((m) => m.label).join('/')} ${shapeOf(menu)}`;
      if (!force && shape === state.drawnPage) {
        updateValues(page, menu, view.link);
      } else {
        path.replaceChildren(...crumbs(menus).flat());
        page.replaceChildren(menuPage(menu, actions, view.link));
      }
    }
  }
  state.drawnPage = shape;
  drawTrend();
}

function showMenu(shown) {
  document.body.classList.toggle('menu-open', shown);
  $('menu-toggle').setAttribute('aria-expanded', shown ? 'true' : 'false');
}

function open(name) {
  state.current = name;
  $('method-result').hidden = true;
  showMenu(false);
  draw(true);
  const heading = $('page').querySelector('h2');
  if (heading) {
    heading.tabIndex = -1;
    heading.focus();
  }
  // The page just opened is read from the device at once.
  if (state.device && state.device.online) refresh(true);
}

// What a refresh reads besides the header: the page shown ("device" the identity values,
// "status" the status bytes, a menu its variables); the configuration page reads nothing more.
function pageShown() {
  return state.current === 'configuration' ? 'status' : state.current;
}

// Refreshes run one after another: one asked for during another (a write's) follows it.
function refresh(fromDevice) {
  state.refreshes = state.refreshes.then(() => refreshNow(fromDevice)).catch(() => {});
  return state.refreshes;
}

async function refreshNow(fromDevice) {
  const params = { lang: state.lang, refresh: fromDevice ? '1' : '0', page: pageShown() };
  const answer = await getJson('/api/view', params);
  if (!answer.ok) {
    drawLink({ online: true, ok: false, error: answer.body.error });
    return;
  }
  state.view = answer.body;
  // The first page shows the identity values read with it.
  if (fromDevice && state.current === 'device') await loadDevice();
  draw(false);
}

async function loadDevice() {
  const answer = await getJson('/api/device', { lang: state.lang });
  if (!answer.ok) throw new Error(answer.body.error);
  state.device = answer.body;
  $('device-name').textContent = state.device.name || say('device');
  $('device-maker').textContent = state.device.maker;
  document.title = `${state.device.name} — ddinspect`;
}

// Refreshes at the chosen interval, the next refresh timed from the end of the last, so
// a slow line is never asked twice at once.
function schedule() {
  clearTimeout(state.timer);
  const tick = ++state.ticks;
  const interval = Number($('interval').value);
  if (interval <= 0) return;
  state.timer = setTimeout(async () => {
    await refresh(true);
    if (tick === state.ticks) schedule();
  }, interval);
}

function useLanguage(lang) {
  state.lang = lang;
  setLanguage(lang);
  document.documentElement.lang = lang;
  sayAll(document);
  intervalChoices();
  if (state.view) limitIntervals(state.view.refresh);
}

async function start() {
  const first = await getJson('/api/device', {});
  useLanguage(first.ok ? first.body.language : 'en');
  $('language').value = state.lang;
  await loadDevice();
  intervalChoices();
  // The first page is read from the device as it opens.
  await refresh(state.device.online);
  $('language').addEventListener('change', async () => {
    useLanguage($('language').value);
    await loadDevice();
    await refresh(false);
    draw(true);
  });
  $('interval').addEventListener('change', schedule);
  $('menu-toggle').addEventListener('click',
    () => showMenu(!document.body.classList.contains('menu-open')));
  $('confirm').addEventListener('close', () => {
    const entry = state.pendingMethod;
    state.pendingMethod = null;
    if (entry && $('confirm').returnValue === 'run') runMethod(entry, $('confirm-abort').checked);
  });
  schedule();
  document.body.dataset.ready = 'true';
}

start().catch((error) => {
  $('link').textContent = say('cannotLoad', { error: error.message });
  $('link').className = 'link lost';
});
