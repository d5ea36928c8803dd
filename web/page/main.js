// The page: two editors, the Translate button and the error box, over the
// core compiled to WebAssembly (quillmark.js and quillmark.wasm beside this
// script). A click reads Memo1's lines, runs the batch in the module and puts
// its output into Memo2, as the window does.
//
// Texts cross into the module as UTF-16 code units, unit for unit, so that
// every unit a user typed or pasted, a lone surrogate too, reaches the batch
// and comes back unchanged. The editors draw only the lines in view, so a
// unit of 65,536 lines takes no longer to show than to translate.

import { EditorState, Transaction } from '@codemirror/state';
import { EditorView, keymap, highlightSpecialChars } from '@codemirror/view';
import { history, historyKeymap, insertNewline, selectAll, standardKeymap } from '@codemirror/commands';
import createQuillmark from './quillmark.js';

// Where the window's message box appends its period: after a message whose
// last unit comes after "." in code order.
export function errorBoxText(message) {
    return message !== '' && message.charCodeAt(message.length - 1) > 0x2e ? message + '.' : message;
}

// --- The module ---------------------------------------------------------

// Decodes UTF-16 fast where the units are well formed; a lone surrogate makes
// the strict decoder fail, and the units then go over in slices.
const strictUtf16 = new TextDecoder('utf-16le', { fatal: true });

function unitsToString(units) {
    try {
        return strictUtf16.decode(units);
    } catch {
        let s = '';
        for (let k = 0; k < units.length; k += 8192) s += String.fromCharCode.apply(null, units.subarray(k, k + 8192));
        return s;
    }
}

class Core {
    constructor(module) {
        this.module = module;
    }

    // The units of a document's text, its lines joined by LF, in the module's
    // memory; the text is not joined into one string on the way.
    writeInput(doc) {
        const m = this.module;
        const at = m._quillmark_input(doc.length);
        if (at === 0) throw new Error('Out of memory');
        // Views of the memory are taken after the allocation, which may grow it.
        const heap = new Uint16Array(m.HEAPU16.buffer, at, doc.length);
        let k = 0;
        for (const iter = doc.iter(); !iter.next().done; ) {
            const s = iter.value;
            for (let j = 0; j < s.length; ++j) heap[k++] = s.charCodeAt(j);
        }
    }

    view(at, units) {
        return new Uint16Array(this.module.HEAPU16.buffer, at, units);
    }

    // Runs the batch over doc; gives its output text and its error's text (empty when none).
    translate(doc) {
        const m = this.module;
        this.writeInput(doc);
        const failed = m._quillmark_translate(doc.length) !== 0;
        const output = unitsToString(this.view(m._quillmark_output(), m._quillmark_output_units()));
        const error = failed ? unitsToString(this.view(m._quillmark_error(), m._quillmark_error_units())) : '';
        return { output, error };
    }
}

// The header mode: doc's text in, its C header and the lines of its warnings
// out, each warning a C comment under the header.
function headerOf(module, doc, target) {
    const text = doc.toString();
    const at = module._quillmark_input(text.length);
    if (at === 0) throw new Error('Out of memory');
    const heap = new Uint16Array(module.HEAPU16.buffer, at, text.length);
    for (let j = 0; j < text.length; ++j) heap[j] = text.charCodeAt(j);
    if (module._quillmark_header(at, text.length, target === 'unix' ? 1 : 0) < 0) throw new Error('Out of memory');
    const units = (ptr, count) => new Uint16Array(module.HEAPU16.buffer, ptr, count);
    const header = unitsToString(units(module._quillmark_header_text(), module._quillmark_header_units()));
    const warnings = unitsToString(units(module._quillmark_header_warnings(), module._quillmark_header_warning_units()));
    return warnings === '' ? header : header + warnings.replace(/^(.+)$/gm, '// $1');
}

// --- The editors --------------------------------------------------------

// Plain text in the window's font, no wrapping, both scroll bars. Enter and
// Shift+Enter start a line and nothing else (no indentation is copied); Tab is
// left to the page, which moves the focus; Ctrl+A selects the whole editor.
const memoTheme = EditorView.theme({
    '&': { height: '100%', border: '1px solid #7a7a7a', backgroundColor: 'Field', color: 'FieldText' },
    '.cm-scroller': { overflow: 'scroll', fontFamily: 'inherit', lineHeight: 'normal' },
    '.cm-content': { padding: '1px 0' },
    '.cm-line': { padding: '0 2px' },
});

// Copy and cut with nothing selected leave the clipboard alone, as the
// window's editors do, where the editor would take the whole line.
const noLineCopy = EditorView.domEventHandlers({
    copy: (event, view) => view.state.selection.ranges.every((r) => r.empty),
    cut: (event, view) => view.state.selection.ranges.every((r) => r.empty),
});

function createMemo(parent, id, labelId) {
    return new EditorView({
        parent,
        state: EditorState.create({
            extensions: [
                history(),
                highlightSpecialChars(),
                noLineCopy,
                keymap.of([
                    { key: 'Enter', run: insertNewline, shift: insertNewline },
                    { key: 'Mod-a', run: selectAll },
                    ...standardKeymap,
                    ...historyKeymap,
                ]),
                EditorView.contentAttributes.of({ id, 'aria-labelledby': labelId, 'aria-multiline': 'true' }),
                memoTheme,
            ],
        }),
    });
}

// Replaces an editor's whole text, caret at the start, as the window's
// editors show a new text; not a step to undo.
function setText(view, text) {
    view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text },
        selection: { anchor: 0 },
        annotations: Transaction.addToHistory.of(false),
        scrollIntoView: true,
    });
}

// --- The window ---------------------------------------------------------

const memo1 = createMemo(document.getElementById('Memo1Box'), 'Memo1', 'Pascal');
const memo2 = createMemo(document.getElementById('Memo2Box'), 'Memo2', 'C');
const button1 = document.getElementById('Button1');
const errorBox = document.getElementById('ErrorBox');
const memos = { Memo1: memo1, Memo2: memo2 };

let core = null;
const coreReady = createQuillmark().then((module) => {
    core = new Core(module);
    document.documentElement.dataset.ready = 'true';
});

function showError(message) {
    document.getElementById('ErrorText').textContent = errorBoxText(message);
    errorBox.showModal();
}

// The mode beside the button: the line-by-line translation, selected at
// start, or a C header for one of two targets.
const mode = document.getElementById('Mode');

function HeaderClick() {
    try {
        setText(memo2, headerOf(core.module, memo1.state.doc, mode.value));
    } catch (e) {
        showError(e instanceof Error ? e.message : String(e));
    }
}

// The batch runs to its end inside the click; Memo2 keeps what it wrote
// before an error, and the box then tells the error.
function Button1Click() {
    if (mode.value !== 'classic') return HeaderClick();
    let result;
    try {
        result = core.translate(memo1.state.doc);
    } catch (e) {
        result = { output: '', error: e instanceof Error ? e.message : String(e) };
    }
    setText(memo2, result.output);
    if (result.error !== '') showError(result.error);
}

button1.addEventListener('click', () => {
    // A click before the module is there waits for it.
    if (core) Button1Click();
    else coreReady.then(Button1Click, () => showError('The translator could not be loaded'));
});

// Tab goes round Memo1, Memo2, Button1 and back to Memo1, as in the window.
const tabOrder = [memo1.contentDOM, memo2.contentDOM, button1];
document.getElementById('Form1').addEventListener('keydown', (event) => {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
    const at = tabOrder.indexOf(document.activeElement);
    if (at < 0) return;
    const next = (at + (event.shiftKey ? tabOrder.length - 1 : 1)) % tabOrder.length;
    event.preventDefault();
    tabOrder[next].focus();
});

memo1.focus();

// For scripts driving the page (its tests and benchmark): the editors' texts
// and the module, without going through the clipboard.
window.quillmark = {
    ready: coreReady,
    text: (id) => memos[id].state.doc.toString(),
    setText: (id, text) => setText(memos[id], text),
    selection: (id) => {
        const { from, to } = memos[id].state.selection.main;
        return { from, to };
    },
    lineCount: (id) => memos[id].state.doc.lines,
};
