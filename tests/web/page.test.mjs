// The page in headless Chromium, driven as a user drives the window: the
// window's test table (settings, the click, the line rules, the keys, the
// error box), exact text in and out through paste and copy, a large unit,
// and a screenshot that is not blank.
// Environment: QUILLMARK_SITE, the built site (default build/web/site);
// QUILLMARK_CHROMIUM, the browser (default /usr/bin/chromium).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { inflateSync } from 'node:zlib';

// playwright-core is one of the page's packages, installed in web/node_modules.
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const { serve } = await import('../../web/serve.mjs');

const site = process.env.QUILLMARK_SITE ?? resolve(new URL('../../build/web/site', import.meta.url).pathname);
const executablePath = process.env.QUILLMARK_CHROMIUM ?? '/usr/bin/chromium';

let server;
let url;
let browser;
let context;

before(async () => {
    ({ server, url } = await serve(site));
    browser = await chromium.launch({
        executablePath,
        args: [
            '--headless',
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
    context = await browser.newContext({ viewport: { width: 1000, height: 640 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url });
});

after(async () => {
    await browser?.close();
    server?.close();
});

// A fresh page with the module loaded and the focus where the window puts it.
async function openPage() {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    page.errors = errors;
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    return page;
}

// Replaces an editor's text through a paste, as the clipboard hands it over.
async function paste(page, id, text) {
    await page.focus(`#${id}`);
    await page.keyboard.press('Control+A');
    await page.evaluate(
        ([id, text]) => {
            const data = new DataTransfer();
            data.setData('text/plain', text);
            const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
            document.getElementById(id).dispatchEvent(event);
        },
        [id, text],
    );
}

const text = (page, id) => page.evaluate((id) => window.quillmark.text(id), id);
const selection = (page, id) => page.evaluate((id) => window.quillmark.selection(id), id);
const focused = (page) => page.evaluate(() => document.activeElement?.id);
const boxOpen = (page) => page.evaluate(() => document.getElementById('ErrorBox').open);

// What Ctrl+A and Ctrl+C in an editor put on the clipboard.
async function copyAll(page, id) {
    await page.focus(`#${id}`);
    await page.keyboard.press('Control+A');
    // The listener is in place before the key goes, and the copy is awaited after it.
    await page.evaluate(() => {
        window.copied = undefined;
        window.addEventListener('copy', (e) => (window.copied = e.clipboardData.getData('text/plain')), {
            once: true,
        });
    });
    await page.keyboard.press('Control+C');
    await page.waitForFunction(() => window.copied !== undefined, null, { timeout: 10000 });
    return page.evaluate(() => window.copied);
}

// Memo2's text after a batch that wrote these lines: each ends in a line break.
const outputOf = (lines) => lines.map((l) => l + '\n').join('');

describe('the window', () => {
    test('settings: caption, labels, button, editors and their places', async () => {
        const page = await openPage();
        assert.equal(await page.title(), 'Quillmark, 2012-10-31');
        assert.equal(await page.textContent('#Pascal'), 'Pascal');
        assert.equal(await page.textContent('#C'), 'C');
        assert.equal(await page.textContent('#Button1'), '>> Translate >>');
        assert.equal(await focused(page), 'Memo1');
        const layout = await page.evaluate(() => {
            const form = document.getElementById('Form1').getBoundingClientRect();
            const box = (el) => {
                const r = el.getBoundingClientRect();
                return [r.left - form.left, r.top - form.top, r.width, r.height].map(Math.round);
            };
            const editor = (id) => document.getElementById(id).closest('.cm-editor');
            return {
                form: [form.width, form.height],
                Pascal: box(document.getElementById('Pascal')).slice(0, 2),
                C: box(document.getElementById('C')).slice(0, 2),
                Memo1: box(editor('Memo1')),
                Memo2: box(editor('Memo2')),
                Button1: box(document.getElementById('Button1')),
                font: getComputedStyle(document.getElementById('Memo1')).fontSize,
                editable: ['Memo1', 'Memo2'].map((id) => document.getElementById(id).contentEditable),
                wrapping: document.querySelectorAll('.cm-lineWrapping').length,
                scrollBars: [...document.querySelectorAll('.cm-scroller')].map((s) => getComputedStyle(s).overflow),
            };
        });
        assert.deepEqual(layout, {
            form: [890, 539],
            Pascal: [40, 8],
            C: [544, 8],
            Memo1: [16, 32, 386, 499],
            Memo2: [512, 32, 361, 499],
            Button1: [408, 240, 98, 25],
            font: '11px',
            editable: ['true', 'true'],
            wrapping: 0,
            scrollBars: ['scroll', 'scroll'],
        });
        assert.equal(await text(page, 'Memo1'), '');
        assert.equal(await text(page, 'Memo2'), '');
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    const longLine = '0123456789'.repeat(500);
    const longName = 'n'.repeat(5000);
    const clicks = [
        [
            'example block',
            'unit main;\r\n\r\ninterface\r\nprocedure Foo(a, b: integer); // two\r\nfunction Bar: boolean;\r\n' +
                '  x := 1; // y\r\nimplementation',
            [
                'unit main;',
                '',
                'interface',
                'void Foo(int a, int b); // two',
                'char Bar(void); ',
                '  x := 1; // y',
                'implementation',
            ],
        ],
        ['empty Memo1', '', []],
        ['one final break', 'procedure Foo;\n', ['void Foo(void); ']],
        ['two final breaks', 'procedure Foo;\n\n', ['void Foo(void); ', '']],
        ['CR and LF breaks', 'a\rb\nprocedure Foo;\r', ['a', 'b', 'void Foo(void); ']],
        [
            'no-break space and tab',
            'x\u00a0:=\t1;\nprocedure A\u00a0B(c: char);',
            ['x\u00a0:=\t1;', 'void A\u00a0B(char c); '],
        ],
        ['outside the BMP', 'procedure F(s: string); // \u{1F600}', ['void F(char *s); // \u{1F600}']],
        [
            'unpaired surrogates',
            "x := '\ud800'; // \udc00\nprocedure F(s\udbff: string); // \udfff\ud800\n\udc00\ud800",
            ["x := '\ud800'; // \udc00", 'void F(char *s\udbff); // \udfff\ud800', '\udc00\ud800'],
        ],
        [
            'other separators inside a line',
            'a\u2028b\u2029c\u0085d\fe\vf\u0000g',
            ['a\u2028b\u2029c\u0085d\fe\vf\u0000g'],
        ],
        ['line of 5,000 units', `${longLine}\n${longLine}!`, [longLine, longLine + '!']],
        ['prototype past 4,096 units', `procedure ${longName};`, [`void ${longName}(void); `]],
    ];
    test('a click replaces Memo2 with one line per line of Memo1', async (t) => {
        const page = await openPage();
        for (const [name, pasted, lines] of clicks) {
            await t.test(name, async () => {
                await paste(page, 'Memo1', pasted);
                assert.equal(await text(page, 'Memo1'), pasted.replace(/\r\n?/g, '\n'));
                await page.evaluate(() => window.quillmark.setText('Memo2', 'stale\ntext'));
                await page.click('#Button1');
                assert.equal(await boxOpen(page), false);
                assert.equal(await text(page, 'Memo2'), outputOf(lines));
                // A copy gives back exactly what the editors hold.
                assert.equal(await copyAll(page, 'Memo2'), outputOf(lines));
                if (pasted !== '') assert.equal(await copyAll(page, 'Memo1'), pasted.replace(/\r\n?/g, '\n'));
            });
        }
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    test('typed, tabbed to the button and pressed with Space or Enter', async () => {
        const page = await openPage();
        await page.keyboard.type('PROCEDURE Foo(a: integer); // sets a');
        await page.keyboard.press('Enter');
        await page.keyboard.type('  x');
        await page.keyboard.press('Shift+Enter');
        await page.keyboard.type('y');
        // Enter starts a line and copies no indentation.
        assert.equal(await text(page, 'Memo1'), 'PROCEDURE Foo(a: integer); // sets a\n  x\ny');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        assert.equal(await focused(page), 'Button1');
        const expected = outputOf(['void Foo(int a); // sets a', '  x', 'y']);
        await page.keyboard.press('Space');
        assert.equal(await text(page, 'Memo2'), expected);
        await page.evaluate(() => window.quillmark.setText('Memo2', ''));
        await page.keyboard.press('Enter');
        assert.equal(await text(page, 'Memo2'), expected);
        await page.close();
    });

    test('Ctrl+A selects all of the editor it is typed in, and only that', async (t) => {
        const page = await openPage();
        const content = 'procedure Foo;\n\u{1F600} x\u00a0y\n';
        for (const [target, other] of [
            ['Memo1', 'Memo2'],
            ['Memo2', 'Memo1'],
        ]) {
            await t.test(target, async () => {
                await page.evaluate(
                    ([content]) => {
                        for (const id of ['Memo1', 'Memo2']) window.quillmark.setText(id, content);
                    },
                    [content],
                );
                // Select units 2 to 5 of the other editor, then Ctrl+A in the target.
                await page.focus(`#${other}`);
                for (let k = 0; k < 2; ++k) await page.keyboard.press('ArrowRight');
                for (let k = 0; k < 3; ++k) await page.keyboard.press('Shift+ArrowRight');
                await page.focus(`#${target}`);
                await page.keyboard.press('Control+A');
                assert.deepEqual(await selection(page, target), { from: 0, to: content.length });
                assert.deepEqual(await selection(page, other), { from: 2, to: 5 });
                assert.equal(await text(page, target), content);
            });
        }
        await page.close();
    });

    test('Tab goes round Memo1, Memo2, Button1 and the mode, and types nothing', async () => {
        const page = await openPage();
        assert.equal(await focused(page), 'Memo1');
        for (const next of ['Memo2', 'Button1', 'Mode', 'Memo1', 'Memo2']) {
            await page.keyboard.press('Tab');
            assert.equal(await focused(page), next);
        }
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(page), 'Memo1');
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(page), 'Mode');
        assert.equal(await text(page, 'Memo1'), '');
        assert.equal(await text(page, 'Memo2'), '');
        await page.close();
    });

    let params = 'a0';
    for (let i = 1; i < 256; ++i) params += `, a${i}`;
    const failures = [
        [
            'late //',
            `unit a;\nprocedure Foo;\n${'x'.repeat(300)} // late comment\nprocedure Bar;`,
            'Range check error.',
            ['unit a;', 'void Foo(void); '],
        ],
        ['65,537 lines', 'procedure Foo;\n'.repeat(65537), 'Range check error.', []],
        ['256 parameters', `unit b;\nprocedure P(${params}: byte);\nend.`, 'Integer overflow.', ['unit b;']],
    ];
    for (const [name, pasted, message, kept] of failures) {
        test(`the error box: ${name}`, async () => {
            const page = await openPage();
            await paste(page, 'Memo1', pasted);
            await page.evaluate(() => window.quillmark.setText('Memo2', 'stale'));
            // The second click gives the same: Memo2 as the batch left it, and the box.
            for (let click = 1; click <= 2; ++click) {
                await page.click('#Button1');
                assert.equal(await boxOpen(page), true);
                const box = await page.evaluate(() => {
                    const dialog = document.getElementById('ErrorBox');
                    return {
                        modal: dialog.matches(':modal'),
                        text: document.getElementById('ErrorText').textContent,
                        buttons: [...dialog.querySelectorAll('button')].map((b) => b.textContent),
                    };
                });
                assert.deepEqual(box, { modal: true, text: message, buttons: ['OK'] });
                assert.equal(await text(page, 'Memo2'), outputOf(kept));
                await page.click('#ErrorBox button');
                assert.equal(await boxOpen(page), false);
            }
            // The page goes on: it still translates.
            await paste(page, 'Memo1', 'procedure Foo;');
            await page.click('#Button1');
            assert.equal(await boxOpen(page), false);
            assert.equal(await text(page, 'Memo2'), outputOf(['void Foo(void); ']));
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }

    // The page runs the batch while Memo1 rests and a click shows that result;
    // a click on a text it has not seen runs the batch itself.
    test('a click shows the batch of the text Memo1 has now, worked out before or not', async () => {
        const page = await openPage();
        const late = `unit a;\nprocedure Foo;\n${'x'.repeat(300)} // late comment`;
        await paste(page, 'Memo1', late);
        await page.waitForFunction(() => window.quillmark.prepared());
        for (let click = 1; click <= 2; ++click) {
            await page.click('#Button1');
            assert.equal(await page.textContent('#ErrorText'), 'Range check error.');
            assert.equal(await text(page, 'Memo2'), outputOf(['unit a;', 'void Foo(void); ']));
            await page.click('#ErrorBox button');
        }
        // A new text and a click in one go: the click cannot take the old result.
        const shown = await page.evaluate(() => {
            window.quillmark.setText('Memo1', 'procedure Bar(b: integer);\r\nx');
            const before = window.quillmark.prepared();
            document.getElementById('Button1').click();
            return { before, after: window.quillmark.prepared(), memo2: window.quillmark.text('Memo2') };
        });
        assert.deepEqual(shown, { before: false, after: true, memo2: outputOf(['void Bar(int b); ', 'x']) });
        assert.equal(await boxOpen(page), false);
        // Typed keys make a new text too; the header mode is not worked out before.
        await page.focus('#Memo1');
        await page.keyboard.press('Control+End');
        await page.keyboard.type(';');
        await page.click('#Button1');
        assert.equal(await text(page, 'Memo2'), outputOf(['void Bar(int b); ', 'x;']));
        await page.selectOption('#Mode', 'windows');
        await page.click('#Button1');
        assert.ok((await text(page, 'Memo2')).includes('void Bar(int b);'));
        await page.selectOption('#Mode', 'classic');
        await page.waitForFunction(() => window.quillmark.prepared());
        await page.click('#Button1');
        assert.equal(await text(page, 'Memo2'), outputOf(['void Bar(int b); ', 'x;']));
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    test('the system clipboard: Ctrl+V in, Ctrl+C out', async () => {
        const page = await openPage();
        const pasted = 'procedure SetName(const AName: string); // sets it\n\u00a0x\t\u{1F600}\n';
        await page.evaluate((s) => navigator.clipboard.writeText(s), pasted);
        await page.focus('#Memo1');
        await page.keyboard.press('Control+V');
        assert.equal(await text(page, 'Memo1'), pasted);
        await page.click('#Button1');
        await page.focus('#Memo2');
        await page.keyboard.press('Control+A');
        await page.keyboard.press('Control+C');
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        assert.equal(copied, outputOf(['void SetName(const char *aname); // sets it', '\u00a0x\t\u{1F600}']));
        await page.close();
    });

    test('65,536 lines: translated whole, drawn only where seen', async () => {
        const page = await openPage();
        const lines = [];
        for (let i = 0; i < 65536; ++i) lines.push(i % 3 ? `  x := ${i}; // ${i}` : `procedure P${i}(a: integer);`);
        await paste(page, 'Memo1', lines.join('\n'));
        await page.click('#Button1');
        assert.equal(await boxOpen(page), false);
        const seen = await page.evaluate(() => ({
            lines: window.quillmark.lineCount('Memo2'),
            text: window.quillmark.text('Memo2'),
            drawn: document.querySelectorAll('#Memo2 .cm-line').length,
        }));
        assert.equal(seen.lines, 65537);
        assert.equal(seen.text, outputOf(lines.map((l, i) => (i % 3 ? l : `void P${i}(int a); `))));
        assert.ok(seen.drawn < 2000, `${seen.drawn} lines drawn`);
        await page.close();
    });

    test('the mode beside the button: line by line at start, or a C header for Windows or Unix', async () => {
        const page = await openPage();
        assert.equal(await page.evaluate(() => document.getElementById('Mode').value), 'classic');
        await paste(
            page,
            'Memo1',
            'unit Shapes;\ninterface\nfunction Area(W, H: Integer): Integer; stdcall;\nprocedure TShape.Draw;\nend.',
        );
        await page.selectOption('#Mode', 'windows');
        await page.click('#Button1');
        const windows = await text(page, 'Memo2');
        assert.ok(windows.startsWith('#ifndef SHAPES_H\n'), windows);
        assert.ok(windows.includes('\nint __stdcall Area(int W, int H);\n'), windows);
        assert.ok(windows.endsWith('#endif /* SHAPES_H */\n// 4: warning: method TShape.Draw; left out.\n'), windows);
        await page.selectOption('#Mode', 'unix');
        await page.click('#Button1');
        assert.ok((await text(page, 'Memo2')).includes('\nint32_t __stdcall Area(int32_t W, int32_t H);\n'));
        await page.selectOption('#Mode', 'classic');
        await page.click('#Button1');
        assert.ok((await text(page, 'Memo2')).startsWith('unit Shapes;\ninterface\n'));
        assert.equal(await boxOpen(page), false);
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    test('a screenshot that is not blank', async () => {
        const page = await openPage();
        await paste(page, 'Memo1', 'procedure Foo(a: integer); // sets a');
        await page.click('#Button1');
        // The form at whole pixels: centred in the page it may start half-way into one.
        const box = await page.evaluate(() => {
            const r = document.getElementById('Form1').getBoundingClientRect();
            return { x: Math.round(r.left), y: Math.round(r.top), width: r.width, height: r.height };
        });
        const image = decodePng(await page.screenshot({ clip: box }));
        assert.deepEqual([image.width, image.height], [890, 539]);
        const colours = new Set();
        let dark = 0;
        for (let k = 0; k < image.pixels.length; k += 4) {
            const [r, g, b] = image.pixels.subarray(k, k + 3);
            colours.add((r << 16) | (g << 8) | b);
            if (0.299 * r + 0.587 * g + 0.114 * b < 80) ++dark;
        }
        assert.ok(colours.size > 8, `${colours.size} colours`);
        assert.ok(dark > 100, `${dark} dark pixels`);
        // The middle of Memo1 shows the editor's light face.
        const at = (4 * (image.width * (32 + 250) + 16 + 193));
        assert.ok(image.pixels[at] > 240 && image.pixels[at + 1] > 240 && image.pixels[at + 2] > 240);
        await page.close();
    });
});

// The RGBA pixels of an 8-bit RGB or RGBA PNG without interlacing, as
// Chromium writes screenshots.
function decodePng(png) {
    let at = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            assert.equal(body[8], 8, 'bit depth');
            channels = { 2: 3, 6: 4 }[body[9]];
            assert.ok(channels && body[12] === 0, 'colour type and interlacing');
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const rows = new Uint8Array(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        for (let x = 0; x < stride; ++x) {
            const v = raw[y * (stride + 1) + 1 + x];
            const a = x >= channels ? rows[y * stride + x - channels] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
            const p = a + b - c;
            const pa = Math.abs(p - a);
            const pb = Math.abs(p - b);
            const pc = Math.abs(p - c);
            const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            rows[y * stride + x] = (v + [0, a, b, (a + b) >> 1, paeth][filter]) & 0xff;
        }
    }
    const pixels = new Uint8Array(width * height * 4);
    for (let k = 0, j = 0; k < width * height; ++k) {
        for (let ch = 0; ch < 3; ++ch) pixels[4 * k + ch] = rows[j + ch];
        pixels[4 * k + 3] = channels === 4 ? rows[j + 3] : 255;
        j += channels;
    }
    return { width, height, pixels };
}
