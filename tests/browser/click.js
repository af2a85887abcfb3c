// Drives one headless browser for the browser tier, through puppeteer-core:
// Chromium over the DevTools protocol, Firefox over WebDriver BiDi, each the
// system's own build. It reads one JSON command a line on standard input and
// answers each with one JSON line on standard output:
//
//   {"open": URL}         load the page                 -> {"ok": true}
//   {"click": SELECTOR}   a trusted click on the link   -> {"ok": true,
//                         "click": {"time": ms since 1970 when the page saw
//                         the click, "trusted": isTrusted, "href": the link's
//                         href as the page parsed it}}
//   {"quit": true}        close the browser and end     -> {"ok": true}
//
// A failure answers {"ok": false, "error": TEXT}. The browser is closed when
// standard input ends, so that it never outlives the runner.
//
//   node click.js <node_modules> <chromium|firefox> <executable> <profile>
//        <page origin> <proxy port>

'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');

const [nodeModules, kind, executable, profile, origin, proxyPort] =
    process.argv.slice(2);
const puppeteer = require(path.join(nodeModules, 'puppeteer-core'));

// Only the page's own server on the loopback is reached: every other request
// goes to a proxy on a closed loopback port, which refuses it at once
// (neither browser sends loopback requests through a proxy).
const CHROMIUM_ARGS = [
  '--no-sandbox',  // the tier runs as root
  '--no-first-run',
  '--no-default-browser-check',
  `--proxy-server=http://127.0.0.1:${proxyPort}`,
];

const FIREFOX_PREFS = {
  // Open quillarch: links with the system's handler for the scheme, without
  // asking first.
  'security.external_protocol_requires_permission': false,
  'network.protocol-handler.external.quillarch': true,
  'network.protocol-handler.warn-external.quillarch': false,
  'network.protocol-handler.expose.quillarch': false,
  // No traffic beyond the loopback.
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': Number(proxyPort),
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': Number(proxyPort),
  'network.proxy.allow_hijacking_localhost': false,
  'network.trr.mode': 5,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'network.connectivity-service.enabled': false,
  'network.captive-portal-service.enabled': false,
  'services.settings.server': `http://127.0.0.1:${proxyPort}/`,
  'toolkit.telemetry.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
};

// What the page records of the last click on it, from the event itself.
const LISTENER = `
  document.addEventListener('click', event => {
    const link = event.target.closest('a');
    window.lastClick = {time: Date.now(), trusted: event.isTrusted,
                        href: link ? link.href : null};
  }, true);
`;

let browser = null;
let page = null;

async function launch() {
  if (kind === 'chromium') {
    // Allows the page's origin to open quillarch: links without the
    // browser's question, as a user who ticked "always" has done.
    const defaults = path.join(profile, 'Default');
    fs.mkdirSync(defaults, {recursive: true});
    fs.writeFileSync(path.join(defaults, 'Preferences'), JSON.stringify({
      protocol_handler: {
        allowed_origin_protocol_pairs: {[origin]: {quillarch: true}},
      },
    }));
    return puppeteer.launch({
      executablePath: executable, headless: true, userDataDir: profile,
      args: CHROMIUM_ARGS,
    });
  }
  if (kind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: executable, headless: true,
      userDataDir: profile, extraPrefsFirefox: FIREFOX_PREFS,
    });
  }
  throw new Error('unknown browser ' + kind);
}

async function handle(command) {
  if (command.open !== undefined) {
    if (!new URL(command.open).href.startsWith(origin + '/')) {
      throw new Error('only the tier\'s own page is opened');
    }
    await page.goto(command.open, {waitUntil: 'load'});
    await page.evaluate(LISTENER);
    return {ok: true};
  }
  if (command.click !== undefined) {
    await page.evaluate(() => { window.lastClick = null; });
    // A click through the browser's input pipeline (mouse moved, pressed and
    // released on the link): a user's click, not a script's.
    await page.click(command.click);
    const click = await page.evaluate(() => window.lastClick);
    return {ok: true, click};
  }
  if (command.quit !== undefined) {
    await close();
    return {ok: true};
  }
  throw new Error('unknown command ' + JSON.stringify(command));
}

async function close() {
  if (browser !== null) {
    const open = browser;
    browser = null;
    await open.close();
  }
}

function answer(reply) {
  process.stdout.write(JSON.stringify(reply) + '\n');
}

async function main() {
  browser = await launch();
  page = await browser.newPage();
  answer({ok: true, version: await browser.version()});
  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    if (!line.trim()) continue;
    let reply;
    try {
      reply = await handle(JSON.parse(line));
    } catch (error) {
      reply = {ok: false, error: String(error && error.stack || error)};
    }
    answer(reply);
    if (browser === null) break;
  }
  await close();
}

main().then(() => process.exit(0), async error => {
  answer({ok: false, error: String(error && error.stack || error)});
  try {
    await close();
  } finally {
    process.exit(1);
  }
});
