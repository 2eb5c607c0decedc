// The configuration page: the device's configuration saved as a file, a saved file compared
// with the device, and a saved file loaded into the device after its plan was shown and
// confirmed, as ddinspect save, compare and load do it.

import { getFile, postJson, postText } from './api.js';
import { el, valueLine } from './views.js';
import { language } from './words.js';

// Every text of the page, in one place, in the languages the page speaks; a language
// without a table (kt) and a text a table lacks are said in English.
const TEXTS = {
  en: {
  title: 'Configuration',
  saveTitle: 'Save',
  saveOnline: 'Saves every configuration variable of the device, read from it, as a JSON file.',
  saveOffline: 'No device: saves the values of the reference host, a configuration prepared offline.',
  saveButton: 'Save the configuration',
  saving: 'reading the configuration…',
  saved: (name) => `Saved as ${name}.`,
  compareTitle: 'Compare',
  compareHelp: 'Pick a saved file to see which values differ from it.',
  comparing: 'comparing…',
  noDifferences: (file, other) => `No differences: the ${other} holds every value of ${file}.`,
  differencesFound: (count, other) => `${count} ${count === 1 ? 'value differs' : 'values differ'} on the ${other}:`,
  variable: 'Variable',
  fileValue: 'File',
  deviceValue: (other) => (other === 'device' ? 'Device' : 'Reference host'),
  noValue: '(no value)',
  loadTitle: 'Load',
  loadHelp: 'Pick a saved file: the plan comes first, and nothing is sent before you confirm it.',
  loadNeedsDevice: 'Loading needs a device: start ddinspect serve with --device URL.',
  planning: 'reading the device for the plan…',
  notes: 'Notes',
  nothingToWrite: 'The device holds every value of the file: nothing to write.',
  planTitle: (count) => `The plan: ${count} ${count === 1 ? 'transaction' : 'transactions'}`,
  command: (step) => `${step.command} (command ${step.number})${step.index !== undefined ? ` index ${step.index}` : ''}`,
  setsFrom: 'From',
  setsTo: 'To',
  refusedTitle: 'The device does not take these values; nothing will be sent:',
  reason: 'Why',
  confirmLoad: 'Write these values to the device?',
  loadButton: 'Load into the device',
  cancel: 'Cancel',
  cancelled: 'Nothing was sent.',
  otherRevisionButton: 'Load it all the same',
  loading: 'loading…',
  reportTitle: 'What the device holds now',
  outcome: 'Outcome',
  onDevice: 'On the device',
  notReadBack: '(not read back)',
  complete: 'The device holds every value of the file.',
  incomplete: 'The device does not hold all of the file\'s values.',
  transactions: (t) => `Transactions: ${t.read} to read, ${t.write} to write, ${t.readBack} to read back.`,
  notReadBackBecause: (error) => `Not read back: ${error}`,
  refused: (error) => `Refused: ${error}`,
  unreachable: (error) => `Cannot reach the server: ${error}`,
},
  fr: {
  title: 'Configuration',
  saveTitle: 'Enregistrer',
  saveOnline: 'Enregistre toutes les variables de configuration de l\'appareil, lues chez lui, dans un fichier JSON.',
  saveOffline: 'Pas d\'appareil : enregistre les valeurs de l\'hôte de référence, une configuration préparée hors ligne.',
  saveButton: 'Enregistrer la configuration',
  saving: 'lecture de la configuration…',
  saved: (name) => `Enregistré sous ${name}.`,
  compareTitle: 'Comparer',
  compareHelp: 'Choisissez un fichier enregistré pour voir quelles valeurs en diffèrent.',
  comparing: 'comparaison…',
  noDifferences: (file, other) => `Aucune différence : ${other === 'device' ? 'l\'appareil' : 'l\'hôte de référence'} contient toutes les valeurs de ${file}.`,
  differencesFound: (count, other) => `${count} ${count === 1 ? 'valeur diffère' : 'valeurs diffèrent'} sur ${other === 'device' ? 'l\'appareil' : 'l\'hôte de référence'} :`,
  variable: 'Variable',
  fileValue: 'Fichier',
  deviceValue: (other) => (other === 'device' ? 'Appareil' : 'Hôte de référence'),
  noValue: '(aucune valeur)',
  loadTitle: 'Charger',
  loadHelp: 'Choisissez un fichier enregistré : le plan s\'affiche d\'abord, et rien n\'est envoyé avant votre confirmation.',
  loadNeedsDevice: 'Le chargement demande un appareil : lancez ddinspect serve avec --device URL.',
  planning: 'lecture de l\'appareil pour le plan…',
  notes: 'Remarques',
  nothingToWrite: 'L\'appareil contient toutes les valeurs du fichier : rien à écrire.',
  planTitle: (count) => `Le plan : ${count} ${count === 1 ? 'transaction' : 'transactions'}`,
  command: (step) => `${step.command} (commande ${step.number})${step.index !== undefined ? ` index ${step.index}` : ''}`,
  setsFrom: 'De',
  setsTo: 'À',
  refusedTitle: 'L\'appareil n\'accepte pas ces valeurs ; rien ne sera envoyé :',
  reason: 'Pourquoi',
  confirmLoad: 'Écrire ces valeurs dans l\'appareil ?',
  loadButton: 'Charger dans l\'appareil',
  cancel: 'Annuler',
  cancelled: 'Rien n\'a été envoyé.',
  otherRevisionButton: 'Le charger quand même',
  loading: 'chargement…',
  reportTitle: 'Ce que l\'appareil contient maintenant',
  outcome: 'Résultat',
  onDevice: 'Dans l\'appareil',
  notReadBack: '(non relu)',
  complete: 'L\'appareil contient toutes les valeurs du fichier.',
  incomplete: 'L\'appareil ne contient pas toutes les valeurs du fichier.',
  transactions: (t) => `Transactions : ${t.read} pour lire, ${t.write} pour écrire, ${t.readBack} pour relire.`,
  notReadBackBecause: (error) => `Non relu : ${error}`,
  refused: (error) => `Refusé : ${error}`,
  unreachable: (error) => `Le serveur est injoignable : ${error}`,
},
  de: {
  title: 'Konfiguration',
  saveTitle: 'Speichern',
  saveOnline: 'Speichert jede Konfigurationsvariable des Geräts, von ihm gelesen, als JSON-Datei.',
  saveOffline: 'Kein Gerät: speichert die Werte des Referenz-Hosts, eine offline vorbereitete Konfiguration.',
  saveButton: 'Konfiguration speichern',
  saving: 'Konfiguration wird gelesen…',
  saved: (name) => `Gespeichert als ${name}.`,
  compareTitle: 'Vergleichen',
  compareHelp: 'Wählen Sie eine gespeicherte Datei, um zu sehen, welche Werte davon abweichen.',
  comparing: 'wird verglichen…',
  noDifferences: (file, other) => `Keine Unterschiede: ${other === 'device' ? 'das Gerät' : 'der Referenz-Host'} hält jeden Wert von ${file}.`,
  differencesFound: (count, other) => `${count} ${count === 1 ? 'Wert weicht' : 'Werte weichen'} ${other === 'device' ? 'im Gerät' : 'im Referenz-Host'} ab:`,
  variable: 'Variable',
  fileValue: 'Datei',
  deviceValue: (other) => (other === 'device' ? 'Gerät' : 'Referenz-Host'),
  noValue: '(kein Wert)',
  loadTitle: 'Laden',
  loadHelp: 'Wählen Sie eine gespeicherte Datei: zuerst kommt der Plan, und nichts wird gesendet, bevor Sie ihn bestätigen.',
  loadNeedsDevice: 'Laden braucht ein Gerät: starten Sie ddinspect serve mit --device URL.',
  planning: 'Gerät wird für den Plan gelesen…',
  notes: 'Hinweise',
  nothingToWrite: 'Das Gerät hält jeden Wert der Datei: nichts zu schreiben.',
  planTitle: (count) => `Der Plan: ${count} ${count === 1 ? 'Transaktion' : 'Transaktionen'}`,
  command: (step) => `${step.command} (Kommando ${step.number})${step.index !== undefined ? ` Index ${step.index}` : ''}`,
  setsFrom: 'Von',
  setsTo: 'Auf',
  refusedTitle: 'Das Gerät nimmt diese Werte nicht an; nichts wird gesendet:',
  reason: 'Warum',
  confirmLoad: 'Diese Werte in das Gerät schreiben?',
  loadButton: 'In das Gerät laden',
  cancel: 'Abbrechen',
  cancelled: 'Nichts wurde gesendet.',
  otherRevisionButton: 'Trotzdem laden',
  loading: 'wird geladen…',
  reportTitle: 'Was das Gerät jetzt hält',
  outcome: 'Ergebnis',
  onDevice: 'Im Gerät',
  notReadBack: '(nicht zurückgelesen)',
  complete: 'Das Gerät hält jeden Wert der Datei.',
  incomplete: 'Das Gerät hält nicht alle Werte der Datei.',
  transactions: (t) => `Transaktionen: ${t.read} zum Lesen, ${t.write} zum Schreiben, ${t.readBack} zum Zurücklesen.`,
  notReadBackBecause: (error) => `Nicht zurückgelesen: ${error}`,
  refused: (error) => `Abgelehnt: ${error}`,
  unreachable: (error) => `Der Server ist nicht erreichbar: ${error}`,
},
};

const texts = new Proxy({}, {
  get: (unused, key) => (TEXTS[language()] && TEXTS[language()][key]) ?? TEXTS.en[key],
});

function message(text, kind = '') {
  return el('p', { class: `message ${kind}`, role: 'status' }, text);
}

function table(headings, rows, attributes = {}) {
  return el('table', { class: 'cfg-table', ...attributes },
    el('thead', {}, el('tr', {}, headings.map((h) => el('th', { scope: 'col' }, h)))),
    el('tbody', {}, rows));
}

function shown(value) {
  return value ? valueLine(value) : texts.noValue;
}

// A request that may fail on the way: the answer, or a refusal that says why.
async function ask(request) {
  try {
    return await request();
  } catch (error) {
    return { ok: false, status: 0, body: { error: texts.unreachable(error.message) } };
  }
}

// "refused: response code 7 In write protect mode".
function outcomeText(variable) {
  let text = variable.outcome;
  const reply = variable.reply;
  if (text === 'refused' && reply) {
    if (reply.responseCode) {
      text += `: response code ${reply.responseCode.value}`;
      if (reply.responseCode.text) text += ` ${reply.responseCode.text}`;
    } else {
      text += ': communication error';
    }
  }
  if (variable.error) text += ` (${variable.error})`;
  return text;
}

function differencesView(result) {
  const list = result.differences;
  if (list.length === 0) {
    return message(texts.noDifferences(result.left, result.right), 'good');
  }
  return el('div', {},
    message(texts.differencesFound(list.length, result.right)),
    table([texts.variable, texts.fileValue, texts.deviceValue(result.right)],
      list.map((d) => el('tr', { 'data-name': d.name },
        el('td', {}, d.label || d.name, el('span', { class: 'name' }, d.name)),
        el('td', {}, shown(d.left)),
        el('td', {}, shown(d.right)))),
      { id: 'cfg-differences' }));
}

// The notes of a plan or report, as a list of nodes (none without notes).
function notesView(notes) {
  if (!notes || notes.length === 0) return [];
  return [el('div', { class: 'cfg-notes' },
    el('h4', {}, texts.notes),
    el('ul', {}, notes.map((note) => el('li', {}, note))))];
}

function refusedView(refused) {
  return el('div', { class: 'cfg-refused' },
    message(texts.refusedTitle, 'bad'),
    table([texts.variable, texts.reason],
      refused.map((r) => el('tr', { 'data-name': r.name },
        el('td', {}, r.label || r.name, el('span', { class: 'name' }, r.name)),
        el('td', {}, r.reason)))));
}

function planView(plan) {
  if (plan.length === 0) return message(texts.nothingToWrite, 'good');
  return el('div', { class: 'cfg-plan' },
    el('h4', {}, texts.planTitle(plan.length)),
    plan.map((step) => el('div', { class: 'cfg-step' },
      el('p', { class: 'cfg-command' }, texts.command(step)),
      table([texts.variable, texts.setsFrom, texts.setsTo],
        step.sets.map((set) => el('tr', { 'data-name': set.name },
          el('td', {}, set.label || set.name, el('span', { class: 'name' }, set.name)),
          el('td', {}, shown(set.from)),
          el('td', {}, shown(set.to))))))));
}

function reportView(report) {
  const t = report.transactions;
  return el('div', { class: 'cfg-report', id: 'cfg-report' },
    el('h4', {}, texts.reportTitle),
    message(report.complete ? texts.complete : texts.incomplete, report.complete ? 'good' : 'bad'),
    notesView(report.notes),
    table([texts.variable, texts.outcome, texts.onDevice, texts.fileValue],
      report.variables.map((v) => el('tr', { 'data-name': v.name, 'data-outcome': v.outcome },
        el('td', {}, v.label || v.name, el('span', { class: 'name' }, v.name)),
        el('td', { class: `outcome ${v.outcome === 'written' || v.outcome === 'equal' ? 'good' : 'bad'}` },
          outcomeText(v)),
        el('td', {}, v.device ? valueLine(v.device) : texts.notReadBack),
        el('td', {}, shown(v.file))))),
    el('p', { class: 'quiet' }, texts.transactions(t)),
    report.readBackError ? message(texts.notReadBackBecause(report.readBackError), 'bad') : null);
}

// Save: the document comes as a download named by the server ("<tag>-<date>.json").
async function save(box, lang) {
  box.replaceChildren(message(texts.saving));
  const answer = await ask(() => getFile('/api/configuration', { lang }));
  if (!answer.ok) {
    box.replaceChildren(message(texts.refused(answer.body.error), 'bad'));
    return;
  }
  const url = URL.createObjectURL(answer.blob);
  const link = el('a', { href: url, download: answer.fileName, hidden: true });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  box.replaceChildren(message(texts.saved(answer.fileName), 'good'));
}

async function compare(file, box, lang) {
  box.replaceChildren(message(texts.comparing));
  const text = await file.text();
  const answer = await ask(() => postText('/api/configuration/compare', { lang, file: file.name }, text));
  if (!answer.ok) {
    box.replaceChildren(message(texts.refused(answer.body.error), 'bad'));
    return;
  }
  box.replaceChildren(differencesView(answer.body));
}

// Load: the plan (a dry run), then the user's confirmation, then the load and its report. A
// file of another device revision asks once more before its plan.
async function plan(file, box, context, otherRevision) {
  box.replaceChildren(message(texts.planning));
  const text = await file.text();
  const params = { lang: context.lang, file: file.name };
  const body = { document: text, otherRevision };
  const answer = await ask(() => postJson('/api/configuration/plan', params, body));
  if (!answer.ok) {
    const refusal = message(texts.refused(answer.body.error), 'bad');
    if (answer.body.otherRevision && !otherRevision) {
      box.replaceChildren(refusal, el('menu', { class: 'cfg-confirm' },
        el('button', { type: 'button', id: 'cfg-other-revision',
          onclick: () => plan(file, box, context, true) }, texts.otherRevisionButton),
        el('button', { type: 'button', onclick: () => box.replaceChildren(message(texts.cancelled)) },
          texts.cancel)));
    } else {
      box.replaceChildren(refusal);
    }
    return;
  }
  const planned = answer.body;
  const notes = notesView(planned.notes);
  if (planned.refused.length > 0) {
    box.replaceChildren(...notes, refusedView(planned.refused));
    return;
  }
  if (planned.plan.length === 0) {
    box.replaceChildren(...notes, planView(planned.plan));
    return;
  }
  const confirmation = el('div', { class: 'cfg-confirm', id: 'cfg-confirm' },
    el('p', {}, texts.confirmLoad),
    el('menu', {},
      el('button', { type: 'button', id: 'cfg-cancel',
        onclick: () => confirmation.replaceChildren(message(texts.cancelled)) }, texts.cancel),
      el('button', { type: 'button', id: 'cfg-load-confirm',
        onclick: () => load(confirmation, params, body, context) }, texts.loadButton)));
  box.replaceChildren(...notes, planView(planned.plan), confirmation);
}

async function load(box, params, body, context) {
  box.replaceChildren(message(texts.loading));
  const answer = await ask(() => postJson('/api/configuration/load', params, body));
  if (!answer.ok) {
    const refusal = [message(texts.refused(answer.body.error), 'bad')];
    if (answer.body.report) refusal.push(refusedView(answer.body.report.refused));
    box.replaceChildren(...refusal);
    return;
  }
  box.replaceChildren(reportView(answer.body));
  await context.loaded();
}

function filePicker(id, label, onPick, disabled) {
  const input = el('input', { type: 'file', id, accept: '.json,application/json', disabled });
  input.addEventListener('change', () => {
    const [file] = input.files;
    if (file) onPick(file);
    input.value = '';  // the same file can be picked again
  });
  return el('label', { class: 'cfg-pick' }, `${label} `, input);
}

// The page. `context`: {lang, online, loaded: called after a load, to show the new values}.
export function configurationPage(context) {
  const saveBox = el('div', { id: 'cfg-save-result' });
  const compareBox = el('div', { id: 'cfg-compare-result' });
  const loadBox = el('div', { id: 'cfg-load-result' });
  return el('div', { class: 'menu configuration', 'data-menu': 'configuration' },
    el('h2', {}, texts.title),
    el('section', { class: 'cfg', 'aria-labelledby': 'cfg-save-title' },
      el('h3', { id: 'cfg-save-title' }, texts.saveTitle),
      el('p', { class: 'quiet' }, context.online ? texts.saveOnline : texts.saveOffline),
      el('button', { type: 'button', id: 'cfg-save', onclick: () => save(saveBox, context.lang) },
        texts.saveButton),
      saveBox),
    el('section', { class: 'cfg', 'aria-labelledby': 'cfg-compare-title' },
      el('h3', { id: 'cfg-compare-title' }, texts.compareTitle),
      el('p', { class: 'quiet' }, texts.compareHelp),
      filePicker('cfg-compare-file', texts.compareTitle, (file) => compare(file, compareBox, context.lang)),
      compareBox),
    el('section', { class: 'cfg', 'aria-labelledby': 'cfg-load-title' },
      el('h3', { id: 'cfg-load-title' }, texts.loadTitle),
      el('p', { class: context.online ? 'quiet' : 'bad', id: 'cfg-load-help' },
        context.online ? texts.loadHelp : texts.loadNeedsDevice),
      filePicker('cfg-load-file', texts.loadTitle, (file) => plan(file, loadBox, context, false),
        !context.online),
      loadBox));
}
