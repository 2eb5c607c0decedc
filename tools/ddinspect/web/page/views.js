// Drawing the device's views. Texts from the server are set as text, never as markup.

import { say, timeOf } from './words.js';

// An element with its attributes and children; children may be nested in arrays to any
// depth (a row's cells beside a list of rows), and null or undefined ones are left out.
export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat(Infinity)) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// "7.02 pH"; an enumeration by its text alone ("pH"), bit enumerations by their bits' texts.
export function valueLine(value) {
  if (!value) return '';
  let text = value.meaning || value.text;
  if (value.unit) text += ` ${value.unit}`;
  return text;
}

// How fresh a shown value is: "stale" when it was read before the link was lost, "unread"
// when the device was never asked for it, else "fresh" (or "" without a device).
export function freshnessOf(value, link) {
  if (!link || !link.online || !value) return '';
  if (!value.readAt) return 'unread';
  return link.ok ? 'fresh' : 'stale';
}

// A value with its freshness: a stale one greyed with the time it was read.
export function valueCell(value, link, attributes = {}) {
  const freshness = freshnessOf(value, link);
  const time = value && value.readAt ? timeOf(value.readAt) : '';
  const cell = el('span', {
    ...attributes,
    class: `${attributes.class ?? 'value'} ${freshness}`.trim(),
    title: freshness === 'stale' ? say('staleTitle', { time })
      : freshness === 'fresh' ? say('freshTitle', { time }) : null,
  }, valueLine(value));
  if (freshness === 'stale') cell.append(el('span', { class: 'read-at' }, say('readAt', { time })));
  return cell;
}

function rangeText(edit) {
  return say('range', { low: edit.min ?? '-∞', high: edit.max ?? '∞' });
}

// Why the variable does not take `text`, judged in the page by its edit descriptor, or
// null. The server judges again by the description before anything is written.
export function refusalOf(edit, text) {
  if (edit.kind === 'number') {
    const trimmed = text.trim();
    const number = Number(trimmed);
    if (trimmed === '' || !Number.isFinite(number)) return say('notNumber', { text });
    if (edit.integer && !Number.isInteger(number)) return say('notWhole', { text: trimmed });
    const range = rangeText(edit);
    if (edit.min !== undefined && number < edit.min) return say('belowRange', { text: trimmed, range });
    if (edit.max !== undefined && number > edit.max) return say('aboveRange', { text: trimmed, range });
  }
  if (edit.kind === 'text') {
    if (edit.maxLength !== undefined && text.length > edit.maxLength) {
      return say('tooLong', { length: text.length, most: edit.maxLength });
    }
    // Packed text is sent in capitals, as the host sends it: small letters are taken.
    if (edit.packed && /[^\x20-\x5f]/.test(text.toUpperCase())) return say('notPacked');
  }
  return null;
}

// What an edit field holds for the device's value.
export function fieldText(edit, value) {
  if (!value || value.value === null || value.value === undefined) return '';
  if (edit.kind === 'text' || edit.kind === 'date') return typeof value.value === 'string' ? value.value : '';
  return String(value.value);
}

function editControl(edit, current) {
  if (edit.kind === 'enumeration') {
    return el('select', { class: 'input', 'aria-label': say('newValue') },
      edit.options.map((option) => el('option', {
        value: String(option.value),
        selected: current && current.value === option.value,
      }, option.text || String(option.value))));
  }
  if (edit.kind === 'number') {
    return el('input', {
      class: 'input', type: 'text', inputmode: 'decimal', 'aria-label': say('newValue'),
      value: fieldText(edit, current), title: rangeText(edit),
    });
  }
  return el('input', {
    class: 'input', type: 'text', 'aria-label': say('newValue'),
    maxlength: edit.maxLength, value: fieldText(edit, current),
    placeholder: edit.kind === 'date' ? 'YYYY-MM-DD' : null,
  });
}

function rangeHint(edit) {
  if (edit.kind === 'number' && (edit.min !== undefined || edit.max !== undefined)) return rangeText(edit);
  if (edit.kind === 'text') {
    const count = edit.maxLength !== undefined ? say('characters', { count: edit.maxLength }) : '';
    return [count, edit.packed ? say('sentAsCapitals') : ''].filter(Boolean).join(', ');
  }
  return '';
}

// A value the trend can plot: a number that is no enumeration.
export function plottable(value) {
  return !!value && typeof value.value === 'number' && !value.meaning;
}

// A variable's row: label, value with unit and freshness, a pin for the trend, and for a
// writable one a form to change it. An edit field follows the device's value until the user
// types in it.
export function variableRow(entry, actions, link) {
  const message = el('p', { class: 'message', role: 'status' });
  const pinned = actions.isPinned(entry.name);
  const row = el('div', { class: 'row variable', 'data-name': entry.name },
    el('span', { class: 'label' }, entry.label),
    valueCell(entry.value, link),
    el('span', { class: 'marks' },
      entry.readOnly ? el('span', { class: 'ro' }, say('readOnly')) : null,
      plottable(entry.value) ? el('button', {
        type: 'button', class: 'pin', 'aria-pressed': pinned ? 'true' : 'false',
        title: say(pinned ? 'unpin' : 'pin'), 'aria-label': say(pinned ? 'unpin' : 'pin'),
        onclick: (event) => {
          const now = actions.togglePin(entry);
          event.currentTarget.setAttribute('aria-pressed', now ? 'true' : 'false');
          event.currentTarget.title = say(now ? 'unpin' : 'pin');
        },
      }, say('trend')) : null));
  if (!entry.readOnly && entry.edit) {
    const input = editControl(entry.edit, entry.value);
    input.addEventListener('input', () => { input.dataset.typed = 'true'; });
    input.addEventListener('change', () => { input.dataset.typed = 'true'; });
    const form = el('form', { class: 'edit', novalidate: true },
      input,
      el('span', { class: 'hint' }, rangeHint(entry.edit)),
      el('button', { type: 'submit' }, say('write')));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      actions.write(entry, input, message);
    });
    row.append(form);
  }
  row.append(message);
  return row;
}

// Puts the device's value into a row drawn before: the value, its freshness, and the edit
// field unless the user is typing in it.
export function updateRow(row, entry, link) {
  const old = row.querySelector('.value');
  if (old) old.replaceWith(valueCell(entry.value, link));
  const input = row.querySelector('.input');
  if (input && entry.edit && input.dataset.typed !== 'true' && document.activeElement !== input) {
    input.value = fieldText(entry.edit, entry.value);
  }
}

export function methodRow(entry, actions) {
  return el('div', { class: 'row method', 'data-name': entry.name },
    el('span', { class: 'label' }, entry.label),
    el('button', { type: 'button', class: 'run', onclick: () => actions.confirmMethod(entry) },
      say('run')));
}

export function menuRow(entry, actions) {
  return el('div', { class: 'row submenu', 'data-name': entry.name },
    el('button', { type: 'button', class: 'open', onclick: () => actions.open(entry.name) },
      `${entry.label} ›`));
}

// The entries of one menu.
export function menuPage(menu, actions, link) {
  const rows = menu.entries.map((entry) => {
    if (entry.error) {
      return el('div', { class: 'row error', 'data-name': entry.name }, `${entry.label}: ${entry.error}`);
    }
    if (entry.kind === 'menu') return menuRow(entry, actions);
    if (entry.kind === 'method') return methodRow(entry, actions);
    return variableRow(entry, actions, link);
  });
  return el('div', { class: 'menu', 'data-menu': menu.name }, el('h2', {}, menu.label), rows);
}

const hex = (number) => `0x${number.toString(16).padStart(2, '0').toUpperCase()}`;

function statusByte(byte) {
  return el('div', { class: 'status-byte', 'data-name': byte.variable },
    el('h3', {}, `${byte.label} `, el('code', {}, byte.known ? hex(byte.value) : say('byteNotRead'))),
    el('ul', {},
      byte.bits.map((bit) => el('li', { 'data-mask': bit.mask },
        el('code', {}, hex(bit.mask)), ' ', bit.text,
        bit.statusClass && bit.statusClass.flags.length
          ? el('span', { class: 'class' }, bit.statusClass.flags.map((f) => f.name).join(', '))
          : null)),
      byte.bitsWithoutText.map((mask) => el('li', {}, `${hex(mask)} ${say('noText')}`))));
}

// The status bytes: those with a bit set first, with their bits' texts and status classes;
// the bytes with no bit set folded away.
export function statusPage(bytes, summary) {
  const set = bytes.filter((byte) => byte.bits.length || byte.bitsWithoutText.length);
  const clear = bytes.filter((byte) => !(byte.bits.length || byte.bitsWithoutText.length));
  return el('div', { class: 'menu', 'data-menu': 'status' },
    el('h2', {}, say('status')),
    statusSummary(summary, 'status-summary-page'),
    set.map(statusByte),
    clear.length ? el('details', { class: 'clear-bytes' },
      el('summary', {}, say('clearBytes', { count: clear.length })),
      clear.map((byte) => el('p', { class: 'quiet', 'data-name': byte.variable },
        `${byte.label}: ${byte.known ? `${hex(byte.value)}, ${say('noBitSet')}` : say('byteNotRead')}`)))
      : null);
}

// The set status bits summed up by how much they matter, worst first, each in its colour.
export function statusSummary(summary, id) {
  if (!summary || summary.categories.length === 0) {
    return el('div', { class: 'status-summary', id }, el('span', { class: 'chip clear' }, say('statusClear')));
  }
  return el('div', { class: 'status-summary', id },
    summary.categories.map((category) => el('span', {
      class: `chip ${category.category.replace(/ /g, '-')}`,
      'data-category': category.category,
      title: category.texts.join('\n'),
    }, `${say(category.category)}: ${category.texts[0] ?? ''}`,
    category.count > 1 ? ` (+${category.count - 1})` : '')));
}

// The primary and secondary values with units and freshness, as the header and the first
// page show them.
export function headerValues(values, link) {
  return values.map((v) => el('span', { class: 'header-value', 'data-name': v.name },
    el('span', { class: 'label' }, v.label), ' ', valueCell(v.value, link)));
}

function linkText(link) {
  if (!link.online) return say('linkOffline');
  if (!link.ok) return say('linkLost', { error: link.error });
  return link.secure ? say('linkOkSecure') : say('linkOk');
}

// The first page: who the device is, the link, what it measures, its status.
export function identityPage(device, view) {
  const link = view ? view.link : null;
  const identity = device.identity;
  const pair = (key, value) => [el('dt', {}, say(key)), el('dd', {}, value)];
  return el('div', { class: 'menu', 'data-menu': 'device' },
    el('h2', {}, say('device')),
    el('dl', { class: 'identity', id: 'identity' },
      pair('name', device.name),
      pair('maker', identity && identity.manufacturer.name ? identity.manufacturer.name : device.maker),
      device.values.map((v) => [el('dt', {}, v.label),
        el('dd', { 'data-name': v.name }, valueCell(v.value, link))]),
      identity ? [
        device.values.some((v) => v.name === 'device_id') ? [] : pair('deviceId', String(identity.deviceId)),
        pair('deviceRevision', String(identity.deviceRevision)),
        pair('softwareRevision', String(identity.softwareRevision)),
        pair('hardwareRevision', String(identity.hardwareRevision)),
        pair('universalRevision', String(identity.universalRevision)),
      ] : [],
      pair('description', device.description),
      pair('connectedTo', device.device ?? say('noDevice')),
      link ? pair('link', el('span', { class: `link-state ${link.ok ? 'ok' : 'lost'}` }, linkText(link))) : []),
    view ? [
      el('h3', {}, say('measured')),
      el('div', { class: 'measured' }, headerValues(view.header.values, link)),
      el('h3', {}, say('statusSummary')),
      statusSummary(view.header.status, 'status-summary-device'),
    ] : []);
}

export { linkText };

// What a method run did: the commands sent with their response codes, the values saved,
// how it ended; named by its label.
export function methodResult(result) {
  return el('div', { class: 'result', 'data-method': result.method },
    el('h2', {}, say('methodEnded', { label: result.label ?? result.method, outcome: say(result.ended.outcome) })),
    result.ended.error ? el('p', { class: 'bad' }, result.ended.error) : null,
    el('h3', {}, say('commandsSent')),
    result.sends.length === 0 ? el('p', { class: 'quiet' }, say('none')) :
      el('ul', { class: 'sends' }, result.sends.map((send) => el('li', {},
        say('commandSent', { number: send.number ?? '?', code: send.responseCode.value }),
        send.responseCode.text ? ` ${send.responseCode.text}` : '',
        ` (${send.responseCode.typeName})`,
        send.sentToDevice ? '' : ` — ${say('hostAnswered')}`))),
    el('h3', {}, say('valuesSaved')),
    result.saved.length === 0 ? el('p', { class: 'quiet' }, say('none')) :
      el('ul', { class: 'saved' }, result.saved.map((s) => el('li', { 'data-name': s.name },
        `${s.label ?? s.name} = ${valueLine(s.value)}`))));
}
