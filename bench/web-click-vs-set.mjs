// The page's click on the generated 65,536-line unit against setting the same
// finished output into Memo2, each timed up to the next painted frame, in one
// page run in headless Chromium: the click once Memo1 has rested and the page
// has run the batch, and the click straight after Memo1 got its text, which
// runs the batch itself. Then Memo2 scrolled a page at a time.
// Usage: node bench/web-click-vs-set.mjs [RUNS]   (after cmake --build --preset web)
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const require = createRequire(`${root}web/package.json`);
const { chromium } = require('playwright-core');
const { serve } = await import(`${root}web/serve.mjs`);
const runs = Number(process.argv[2] ?? 9);

const build = `${root}build/web`;
const unitFile = `${build}/unit.pas`;
if (!existsSync(unitFile)) {
    execFileSync('cmake', ['--build', '--preset', 'web', '--target', 'web_generate_unit'], { cwd: root, stdio: 'inherit' });
    execFileSync('node', ['--no-experimental-fetch', `${build}/web/web_generate_unit.js`, unitFile], { stdio: 'inherit' });
}
const unit = readFileSync(unitFile, 'utf8');

const { server, url } = await serve(`${build}/site`);
const browser = await chromium.launch({
    executablePath: process.env.QUILLMARK_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const result = await page.evaluate(
        async ({ unit, runs }) => {
            const q = window.quillmark;
            const button = document.getElementById('Button1');
            // A setTimeout queued from a frame callback runs once that frame is painted.
            const painted = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
            const timed = async (work) => {
                const start = performance.now();
                work();
                await painted();
                return performance.now() - start;
            };
            // Memo1 gets the unit as a new text, as a paste gives it.
            const rested = async () => {
                q.setText('Memo1', unit);
                while (!q.prepared()) await painted();
            };
            // Once each untimed, so that all run compiled code.
            await rested();
            await timed(() => button.click());
            const output = q.text('Memo2');
            await timed(() => q.setText('Memo2', output));
            await timed(() => {
                q.setText('Memo1', unit);
                button.click();
            });
            // A click once Memo1 has rested (the page has run the batch while
            // idle, as after a paste and a move to the button); a click in
            // the same task as Memo1's new text, which runs the batch itself;
            // and the finished output set into Memo2.
            const click = [];
            const cold = [];
            const set = [];
            performance.clearMeasures();
            for (let k = 0; k < runs; ++k) {
                await rested();
                click.push(await timed(() => button.click()));
                q.setText('Memo1', unit);
                cold.push(await timed(() => button.click()));
                set.push(await timed(() => q.setText('Memo2', output)));
            }
            // The click's own steps, as the page measures them.
            const steps = {};
            for (const m of performance.getEntriesByType('measure')) (steps[m.name] ??= []).push(m.duration);
            // Memo2 scrolled down a page at a time, each step to its painted frame.
            const scroller = document.querySelector('#Memo2Box .cm-scroller');
            const scrolls = [];
            for (let k = 0; k < 60; ++k) {
                scrolls.push(await timed(() => scroller.scrollBy(0, scroller.clientHeight)));
            }
            return { click, cold, set, steps, scrolls, lines: q.lineCount('Memo1'), units: unit.length };
        },
        { unit, runs },
    );
    const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
    const c = median(result.click);
    const s = median(result.set);
    console.log(`unit: ${result.lines} lines, ${result.units} code units; ${runs} runs each, alternating`);
    const d = median(result.cold);
    const all = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
    console.log(`click, Memo1 at rest, to painted frame: median ${c.toFixed(1)} ms (${all(result.click)})`);
    console.log(`click on a new Memo1, to painted frame: median ${d.toFixed(1)} ms (${all(result.cold)})`);
    console.log(`set to painted frame:                   median ${s.toFixed(1)} ms (${all(result.set)})`);
    console.log(`ratio click / set: ${(c / s).toFixed(2)} at rest, ${(d / s).toFixed(2)} on a new Memo1`);
    for (const [name, times] of Object.entries(result.steps)) console.log(`  ${name}: median ${median(times).toFixed(1)} ms`);
    console.log(`Memo2 scrolled a page: median ${median(result.scrolls).toFixed(1)} ms a step, slowest ${Math.max(...result.scrolls).toFixed(1)} ms`);
} finally {
    await browser.close();
    server.close();
}
