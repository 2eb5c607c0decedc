// Drawing the device's views. Texts from the server are set as text, never as markup.

export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// "7.02 pH", "59 (pH)".
export function valueLine(value) {
  if (!value) return '';
  let text = value.text;
  if (value.meaning) text += ` (${value.meaning})`;
  if (value.unit) text += ` ${value.unit}`;
  return text;
}

// Why the variable does not take `text`, judged in the page by its edit descriptor, or
// null. The server judges again by the description before anything is written.
export function refusalOf(edit, text) {
  if (edit.kind === 'number') {
    const trimmed = text.trim();
    const number = Number(trimmed);
    if (trimmed === '' || !Number.isFinite(number)) return `"${text}" is not a number`;
    if (edit.integer && !Number.isInteger(number)) return `${trimmed} is not a whole number`;
    const range = `${edit.min ?? '-∞'} to ${edit.max ?? '∞'}`;
    if (edit.min !== undefined && number < edit.min) return `${trimmed} is below the range ${range}`;
    if (edit.max !== undefined && number > edit.max) return `${trimmed} is above the range ${range}`;
  }
  if (edit.kind === 'text') {
    if (edit.maxLength !== undefined && text.length > edit.maxLength) {
      return `the text has ${text.length} characters, at most ${edit.maxLength} fit`;
    }
    // Packed text is sent in capitals, as the host sends it: small letters are taken.
    if (edit.packed && /[^\x20-\x5f]/.test(text.toUpperCase())) {
      return 'packed text takes letters (sent as capitals), digits, space and @[\\]^_!"#$%&\'()*+,-./:;<=>? only';
    }
  }
  return null;
}

function editControl(edit, current) {
  if (edit.kind === 'enumeration') {
    return el('select', { class: 'input', 'aria-label': 'new value' },
      edit.options.map((option) => el('option', {
        value: String(option.value),
        selected: current && current.value === option.value,
      }, `${option.value} ${option.text}`)));
  }
  if (edit.kind === 'number') {
    return el('input', {
      class: 'input', type: 'text', inputmode: 'decimal', 'aria-label': 'new value',
      value: current && current.value !== null ? String(current.value) : '',
      title: `${edit.min ?? '-∞'} to ${edit.max ?? '∞'}`,
    });
  }
  return el('input', {
    class: 'input', type: 'text', 'aria-label': 'new value',
    maxlength: edit.maxLength, value: current && typeof current.value === 'string' ? current.value : '',
    placeholder: edit.kind === 'date' ? 'YYYY-MM-DD' : null,
  });
}

function rangeHint(edit) {
  if (edit.kind === 'number' && (edit.min !== undefined || edit.max !== undefined)) {
    return `${edit.min ?? '-∞'} to ${edit.max ?? '∞'}`;
  }
  if (edit.kind === 'text') {
    return `${edit.maxLength ?? ''} characters${edit.packed ? ', sent as capitals' : ''}`;
  }
  return '';
}

// A variable's row: label, value with unit, and for a writable one a form to change it.
export function variableRow(entry, actions) {
  const message = el('p', { class: 'message', role: 'status' });
  const row = el('div', { class: 'row variable', 'data-name': entry.name },
    el('span', { class: 'label' }, entry.label),
    el('span', { class: 'value' }, valueLine(entry.value)),
    entry.readOnly ? el('span', { class: 'ro', title: 'read-only' }, 'read-only') : null);
  if (!entry.readOnly && entry.edit) {
    const input = editControl(entry.edit, entry.value);
    const form = el('form', { class: 'edit', novalidate: true },
      input,
      el('span', { class: 'hint' }, rangeHint(entry.edit)),
      el('button', { type: 'submit' }, 'Write'));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      actions.write(entry, input.value, message);
    });
    row.append(form);
  }
  row.append(message);
  return row;
}

export function methodRow(entry, actions) {
  return el('div', { class: 'row method', 'data-name': entry.name },
    el('span', { class: 'label' }, entry.label),
    el('button', { type: 'button', class: 'run', onclick: () => actions.confirmMethod(entry) },
      'Run…'));
}

export function menuRow(entry, actions) {
  return el('div', { class: 'row submenu', 'data-name': entry.name },
    el('button', { type: 'button', class: 'open', onclick: () => actions.open(entry.name) },
      `${entry.label} ›`));
}

// The entries of one menu.
export function menuPage(menu, actions) {
  const rows = menu.entries.map((entry) => {
    if (entry.error) {
      return el('div', { class: 'row error', 'data-name': entry.name }, `${entry.label}: ${entry.error}`);
    }
    if (entry.kind === 'menu') return menuRow(entry, actions);
    if (entry.kind === 'method') return methodRow(entry, actions);
    return variableRow(entry, actions);
  });
  return el('div', { class: 'menu', 'data-menu': menu.name }, el('h2', {}, menu.label), rows);
}

// The status bytes: each with its set bits, their texts and status classes.
export function statusPage(bytes) {
  return el('div', { class: 'menu', 'data-menu': 'status' },
    el('h2', {}, 'Status'),
    bytes.map((byte) => el('div', { class: 'status-byte', 'data-name': byte.variable },
      el('h3', {},
        `${byte.label} `,
        el('code', {}, byte.known ? `0x${byte.value.toString(16).padStart(2, '0').toUpperCase()}` : 'not read')),
      byte.bits.length === 0 && byte.bitsWithoutText.length === 0
        ? el('p', { class: 'quiet' }, 'no bit set')
        : el('ul', {},
          byte.bits.map((bit) => el('li', { 'data-mask': bit.mask },
            el('code', {}, `0x${bit.mask.toString(16).padStart(2, '0').toUpperCase()}`), ' ', bit.text,
            bit.statusClass && bit.statusClass.flags.length
              ? el('span', { class: 'class' }, bit.statusClass.flags.map((f) => f.name).join(', '))
              : null)),
          byte.bitsWithoutText.map((mask) => el('li', {}, `0x${mask.toString(16)} (no text)`))))));
}

export function identityPage(device) {
  return el('div', { class: 'menu', 'data-menu': 'device' },
    el('h2', {}, 'Device'),
    el('dl', { class: 'identity' },
      el('dt', {}, 'Name'), el('dd', {}, device.name),
      el('dt', {}, 'Maker'), el('dd', {}, device.maker),
      el('dt', {}, 'Description'), el('dd', {}, device.description),
      el('dt', {}, 'Connected to'), el('dd', {}, device.device ?? 'no device: values of the reference host'),
      device.identity ? [
        el('dt', {}, 'Device id'), el('dd', {}, String(device.identity.deviceId)),
        el('dt', {}, 'Device revision'), el('dd', {}, String(device.identity.deviceRevision)),
      ] : [],
      device.values.map((v) => [el('dt', {}, v.label), el('dd', {}, valueLine(v.value))])));
}

// What a method run did: the commands sent with their response codes, the values saved,
// how it ended.
export function methodResult(result) {
  return el('div', { class: 'result', 'data-method': result.method },
    el('h2', {}, `Method ${result.method}: ${result.ended.outcome}`),
    result.ended.error ? el('p', { class: 'bad' }, result.ended.error) : null,
    el('h3', {}, 'Commands sent'),
    result.sends.length === 0 ? el('p', { class: 'quiet' }, 'none') :
      el('ul', { class: 'sends' }, result.sends.map((send) => el('li', {},
        `command ${send.number ?? '?'} (${send.command}): response code ${send.responseCode.value}`,
        send.responseCode.text ? ` ${send.responseCode.text}` : '',
        ` (${send.responseCode.typeName})`,
        send.sentToDevice ? '' : ' — no device, the host answered'))),
    el('h3', {}, 'Values saved'),
    result.saved.length === 0 ? el('p', { class: 'quiet' }, 'none') :
      el('ul', {}, result.saved.map((s) => el('li', {}, `${s.name} = ${valueLine(s.value)}`))));
}
