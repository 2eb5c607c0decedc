// The trend: the primary value and the values the user pins, each as a small line plot over
// the session with its unit and a time axis, drawn as SVG by the page. Each keeps its last
// HISTORY readings.

import { el } from './views.js';
import { say, timeOf } from './words.js';

export const HISTORY = 600;
const WIDTH = 600;
const HEIGHT = 120;
const LEFT = 56;   // room for the value axis
const BOTTOM = 18; // room for the time axis
const SVG = 'http://www.w3.org/2000/svg';

// name -> { label, unit, points: [{ at (ms), value }] }
const series = new Map();

function svg(tag, attributes = {}, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// Adds a reading of `name` when it is new (read at another time than the last one kept).
export function note(name, label, value) {
  if (!value || typeof value.value !== 'number' || !value.readAt) return;
  let line = series.get(name);
  if (!line) {
    line = { label, unit: value.unit ?? '', points: [] };
    series.set(name, line);
  }
  line.label = label;
  line.unit = value.unit ?? '';
  const at = Date.parse(value.readAt);
  const last = line.points[line.points.length - 1];
  if (last && last.at === at) return;
  // A new unit starts the line anew: values of two units on one axis mislead.
  if (last && last.unit !== line.unit) line.points = [];
  line.points.push({ at, value: value.value, unit: line.unit });
  if (line.points.length > HISTORY) line.points.splice(0, line.points.length - HISTORY);
}

export function forget(name) {
  series.delete(name);
}

export function pointsOf(name) {
  return series.has(name) ? series.get(name).points.length : 0;
}

const number = (value) => (Math.abs(value) >= 1000 ? value.toFixed(0) : value.toPrecision(4).replace(/\.?0+$/, ''));

function plot(name, line) {
  const points = line.points;
  const figure = el('figure', { class: 'trend-line', 'data-name': name, 'data-points': points.length });
  const last = points[points.length - 1];
  figure.append(el('figcaption', {}, `${line.label}${last ? `: ${number(last.value)} ${line.unit}` : ''}`));
  const picture = svg('svg', {
    viewBox: `0 0 ${WIDTH} ${HEIGHT}`, role: 'img',
    'aria-label': `${line.label} (${line.unit})`,
  });
  figure.append(picture);
  if (points.length === 0) return figure;
  let low = Math.min(...points.map((p) => p.value));
  let high = Math.max(...points.map((p) => p.value));
  if (high - low < 1e-9) { low -= 0.5; high += 0.5; }
  const first = points[0].at;
  const span = Math.max(last.at - first, 1000);
  const x = (at) => LEFT + ((at - first) / span) * (WIDTH - LEFT - 4);
  const y = (value) => 4 + (1 - (value - low) / (high - low)) * (HEIGHT - BOTTOM - 8);
  picture.append(
    svg('line', { x1: LEFT, y1: HEIGHT - BOTTOM, x2: WIDTH, y2: HEIGHT - BOTTOM, class: 'axis' }),
    svg('line', { x1: LEFT, y1: 0, x2: LEFT, y2: HEIGHT - BOTTOM, class: 'axis' }),
    svg('text', { x: LEFT - 4, y: 12, 'text-anchor': 'end' }, number(high)),
    svg('text', { x: LEFT - 4, y: HEIGHT - BOTTOM - 2, 'text-anchor': 'end' }, number(low)),
    svg('text', { x: 2, y: (HEIGHT - BOTTOM) / 2 + 4 }, line.unit),
    svg('text', { x: LEFT, y: HEIGHT - 4 }, timeOf(new Date(first).toISOString())),
    svg('text', { x: WIDTH - 2, y: HEIGHT - 4, 'text-anchor': 'end' }, timeOf(new Date(last.at).toISOString())),
    svg('polyline', {
      class: 'data',
      points: points.map((p) => `${x(p.at).toFixed(1)},${y(p.value).toFixed(1)}`).join(' '),
    }));
  return figure;
}

// The trend section: one plot per value in `names` (primary first).
export function trendView(names) {
  const lines = names.filter((name) => series.has(name));
  return el('div', { class: 'trend' },
    el('h2', {}, say('trend')),
    lines.length === 0 ? el('p', { class: 'quiet' }, say('trendEmpty')) : lines.map((name) => plot(name, series.get(name))));
}
