// The cards screen's cards: one per layout the host offers, with the colour and icon of its
// category; a tap on a card plays its layout.

import { categoryColor, categoryIcon } from './layout.js';

/** @typedef {import('./layout.js').Layout} Layout */

const SVG = 'http://www.w3.org/2000/svg';
const ICONS = /** @type {Record<string, string>} */ ({
  gamepad: 'M6 8h12a4 4 0 0 1 4 4l.5 4a2 2 0 0 1-3.4 1.6L16.5 15h-9l-2.6 2.6A2 2 0 0 1 1.5 16L2 12a4 4 0 0 1 4-4zm1 2v2H5v1.5h2v2h1.5v-2h2V12h-2v-2zm9.5 1a1 1 0 1 0 0 2 1 1 0 0 0 0-2zm-2 2a1 1 0 1 0 0 2 1 1 0 0 0 0-2z',
  keyboard: 'M3 6h18a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zm1 2v2h2V8zm3 0v2h2V8zm3 0v2h2V8zm3 0v2h2V8zm3 0v2h2V8zM4 11v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zM7 14v2h10v-2z',
  touch: 'M9 3a2 2 0 0 1 2 2v6l5.5 1.2a2 2 0 0 1 1.5 2.3L17 20H9l-4-5 1.3-1.1L9 15.5V5a2 2 0 0 1 0-2z',
  play: 'M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm0 2a8 8 0 1 0 0 16 8 8 0 0 0 0-16zm-2 4 6 4-6 4z',
  car: 'M5 11l1.5-4.5A2 2 0 0 1 8.4 5h7.2a2 2 0 0 1 1.9 1.5L19 11a2 2 0 0 1 2 2v4h-2v2h-3v-2H8v2H5v-2H3v-4a2 2 0 0 1 2-2zm2.1 0h9.8l-1.2-4H8.3zM6.5 13a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3zm11 0a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z',
  grid: 'M3 3h8v8H3zm2 2v4h4V5zm8-2h8v8h-8zm2 2v4h4V5zM3 13h8v8H3zm2 2v4h4v-4zm12-2a4 4 0 1 1 0 8 4 4 0 0 1 0-8zm0 2a2 2 0 1 0 0 4 2 2 0 0 0 0-4z',
  go: 'M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm-2 6v8l6-4z',
});

/** @param {string} name @param {string} color @param {number} size */
function icon(name, color, size) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', String(size));
  svg.setAttribute('height', String(size));
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', ICONS[name]);
  path.setAttribute('fill', color);
  path.setAttribute('fill-rule', 'evenodd');
  svg.append(path);
  return svg;
}

/**
 * @param {HTMLElement} cards the list to fill
 * @param {Layout[]} layouts
 * @param {(layout: Layout) => void} onPick
 */
export function renderCards(cards, layouts, onPick) {
  cards.replaceChildren();
  for (const layout of layouts) {
    const color = categoryColor(layout.category);
    const card = document.createElement('button');
    card.type = 'button';
    card.className = 'card';
    card.dataset.layoutId = layout.id;
    const badge = document.createElement('span');
    badge.className = 'badge';
    badge.style.background = color.startsWith('#') ? `${color}26` : color.replace(/[\d.]+\)$/, '0.15)');
    badge.append(icon(categoryIcon(layout.category), color, 20));
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = layout.name;
    const go = icon('go', 'var(--accent)', 28);
    go.classList.add('go');
    card.append(badge);
    // A preset is named after its category: the name alone says it.
    if (layout.category.trim().toLowerCase() !== layout.name.trim().toLowerCase()) {
      const category = document.createElement('span');
      category.className = 'category';
      category.style.color = color;
      category.textContent = layout.category;
      card.append(category);
    }
    card.append(name, go);
    card.addEventListener('click', () => onPick(layout));
    cards.append(card);
  }
}
