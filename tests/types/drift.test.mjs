// The typings, the page-side object and the native function table describe
// one API: every function's name, ID and whether it takes an argument object
// must agree, and the reference must name every function. The build writes
// the page object from the table, so this also checks what it wrote.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import vm from 'node:vm';

const root = new URL('../../', import.meta.url);
const read = (path) => readFileSync(new URL(path, root), 'utf8');
// ctest names the page object the build wrote.
function readPageObject() {
    const path = process.env.VTL_PAGE_OBJECT;
    if (!path) throw new Error('VTL_PAGE_OBJECT names no page object: run this test through ctest');
    return readFileSync(path, 'utf8');
}

let ts;
try {
    ts = createRequire(import.meta.url)('typescript');
} catch {
    throw new Error('the TypeScript compiler is missing: run scripts/setup.sh (npm ci)');
}

// name -> { id, form } where form is 'args' (an argument object is passed on),
// 'none' (an empty object is sent) or, in typings only, 'optional args'.
export function typingsFunctions(text) {
    const source = ts.createSourceFile('vtl.d.ts', text, ts.ScriptTarget.Latest, true);
    const interfaces = new Map();
    const visit = (node) => {
        if (ts.isInterfaceDeclaration(node)) interfaces.set(node.name.text, node);
        ts.forEachChild(node, visit);
    };
    visit(source);
    const api = interfaces.get('Api');
    assert.ok(api, 'vtl.d.ts declares no Api interface');

    const functions = new Map();
    const members = [];
    const addMethod = (name, method) => {
        const tag = ts.getJSDocTags(method).find((t) => t.tagName.text === 'functionId');
        const id = tag ? Number(ts.getTextOfJSDocComment(tag.comment)) : undefined;
        const [parameter] = method.parameters;
        const form = !parameter ? 'none' : parameter.questionToken ? 'optional args' : 'args';
        functions.set(name, { id, form, parameters: method.parameters.length });
    };
    let events = [];
    for (const member of api.members) {
        const name = member.name.text;
        members.push(name);
        if (name === 'call') continue;
        if (ts.isMethodSignature(member)) {
            addMethod(`vtl.${name}`, member);
            continue;
        }
        const typeName = member.type.typeName?.text;
        const namespace = interfaces.get(typeName);
        assert.ok(namespace, `vtl.${name}: its type ${typeName} is not declared`);
        if (name === 'events') {
            events = namespace.members.map((m) => m.name.text);
            continue;
        }
        for (const method of namespace.members) {
            addMethod(`vtl.${name}.${method.name.text}`, method);
        }
    }
    return { functions, members, events };
}

// Runs the page-side object against a webview that records what is posted.
export function scriptFunctions(source) {
    const posted = [];
    const webview = {
        addEventListener() {},
        removeEventListener() {},
        postMessage: (message) => posted.push(JSON.parse(JSON.stringify(message))),
    };
    const context = vm.createContext({ chrome: { webview } });
    context.window = context;
    context.top = context;
    vm.runInContext(source, context);
    const { vtl } = context;

    const functions = new Map();
    const probe = (name, fn, self) => {
        const marker = { marker: name };
        fn.call(self, marker);
        const message = posted.at(-1);
        const form = message.data?.marker === name ? 'args' : 'none';
        functions.set(name, { id: message.id, form });
    };
    for (const [key, value] of Object.entries(vtl)) {
        if (key === 'call' || key === 'events') continue;
        if (typeof value === 'function') {
            probe(`vtl.${key}`, value, vtl);
        } else {
            for (const [name, fn] of Object.entries(value)) probe(`vtl.${key}.${name}`, fn, value);
        }
    }
    return { functions, members: Object.keys(vtl), events: Object.keys(vtl.events) };
}

// Each row of the table holds the function's ID followed by its script name.
export function tableFunctions(text) {
    const functions = new Map();
    for (const [, id, name] of text.matchAll(/\b(\d+)\s*,\s*"(vtl(?:\.\w+)+)"/g)) {
        assert.ok(!functions.has(name), `${name} is in the function table twice`);
        functions.set(name, { id: Number(id) });
    }
    return { functions };
}

export function differences(typings, script, table) {
    const problems = [];
    const describe = (f) => (f ? `ID ${f.id}, ${f.form}` : 'missing');
    for (const name of new Set([...typings.functions.keys(), ...script.functions.keys()])) {
        const typed = typings.functions.get(name);
        const scripted = script.functions.get(name);
        if (!typed || !scripted || typed.id !== scripted.id || typed.form !== scripted.form) {
            problems.push(`${name}: typings ${describe(typed)}; vtl.js ${describe(scripted)}`);
        }
        if (typed && typed.parameters > 1) problems.push(`${name}: typings take more than one argument`);
    }
    for (const [name, row] of table.functions) {
        const typed = typings.functions.get(name);
        if (!typed || typed.id !== row.id) {
            problems.push(`${name}: function table ID ${row.id}; typings ${describe(typed)}`);
        }
    }
    if (typings.members.join() !== script.members.join()) {
        problems.push(`members: typings ${typings.members.join(' ')}; vtl.js ${script.members.join(' ')}`);
    }
    if (typings.events.join() !== script.events.join()) {
        problems.push(`events: typings ${typings.events.join(' ')}; vtl.js ${script.events.join(' ')}`);
    }
    return problems;
}

const sources = {
    typings: read('types/vtl.d.ts'),
    script: readPageObject(),
    table: read('src/bridge/FunctionTable.cpp'),
};

function compare({ typings, script, table }) {
    return differences(typingsFunctions(typings), scriptFunctions(script), tableFunctions(table));
}

test('typings, vtl.js and the function table agree', () => {
    assert.deepEqual(compare(sources), []);
    assert.ok(tableFunctions(sources.table).functions.size > 0, 'no rows found in the function table');
    assert.equal(typingsFunctions(sources.typings).functions.size,
                 tableFunctions(sources.table).functions.size);
});

test('the reference names every namespace and function', () => {
    const reference = read('docs/api.md');
    const missing = [];
    for (const name of typingsFunctions(sources.typings).functions.keys()) {
        const parts = name.split('.');
        const heading = new RegExp(`^## .*\\b${parts.slice(0, -1).join('\\.')}\\b`, 'm');
        if (!heading.test(reference) || !reference.includes(`${parts.at(-1)}(`)) missing.push(name);
    }
    assert.deepEqual(missing, []);
});

test('a function added to, renumbered in or reshaped in one of the three is found', () => {
    const insert = (text, after, addition) => {
        assert.ok(text.includes(after), `fixture anchor ${after} not found`);
        return text.replace(after, after + addition);
    };
    const cases = [
        ['typings', 'typings', insert(sources.typings, 'interface Base64 {',
            '\n/** @functionId 90002 */\nencodeFile(args: DecodeToFileArgs): Promise<string>;'),
            'vtl.base64.encodeFile'],
        ['vtl.js', 'script', insert(sources.script, 'base64: {', '\n      encodeFile: withArgs(90002),'),
            'vtl.base64.encodeFile'],
        ['the table', 'table', sources.table + '\nTBridgeFunction{90002, "vtl.base64.encodeFile"}',
            'vtl.base64.encodeFile'],
        ['a renumbered table row', 'table', sources.table.replace('10001, "vtl.hello"', '10009, "vtl.hello"'),
            'vtl.hello'],
        ['typings without an argument object', 'typings',
            sources.typings.replace('decodeToFile(args: DecodeToFileArgs)', 'decodeToFile()'),
            'vtl.base64.decodeToFile'],
        ['typings with an optional argument object', 'typings',
            sources.typings.replace('fileExists(args: FilePathArgs)', 'fileExists(args?: FilePathArgs)'),
            'vtl.files.fileExists'],
        ['vtl.js sending no argument object', 'script',
            sources.script.replace('decodeToFile: withArgs(90001)', 'decodeToFile: withoutArgs(90001)'),
            'vtl.base64.decodeToFile'],
    ];
    for (const [label, which, changed, name] of cases) {
        assert.notEqual(changed, sources[which], `${label}: the fixture changed nothing`);
        const problems = compare({ ...sources, [which]: changed });
        assert.ok(problems.some((p) => p.startsWith(name)), `${label}: not found in ${problems}`);
    }
});
