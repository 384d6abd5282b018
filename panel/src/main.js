// Entry of the settings page.
import { invoke, listen } from './bridge.js';

function drawHeader(app, view) {
  app.replaceChildren();
  const header = document.createElement('header');
  const icon = document.createElement('img');
  icon.src = 'icon.png';
  icon.alt = '';
  const title = document.createElement('h1');
  title.textContent = 'Quib Companion';
  header.append(icon, title);
  const version = document.createElement('p');
  version.className = 'muted';
  version.textContent = view ? `Version ${view.version}` : '';
  app.append(header, version);
}

async function start() {
  const app = document.getElementById('app');
  let view = null;
  try {
    view = await invoke('get_settings');
  } catch (error) {
    console.error('get_settings failed:', error);
    return;
  }
  drawHeader(app, view);
  listen('companion://settings', (next) => {
    view = next;
    drawHeader(app, view);
  });
}

start();
