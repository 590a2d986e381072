// The extension's start, with stand-ins for VS Code and its language client: the server is
// started as `mrv-check --lsp` (or the checker the settings name) for the morvel language, and
// told the encoding the editor reads world files in. Run: node tests/extension_test.js
"use strict";

const assert = require("assert");
const Module = require("module");
const path = require("path");

function check(settings, expected) {
  const started = [];
  const vscode = {
    workspace: {
      getConfiguration: (section, scope) => ({
        get: (key, fallback) => {
          const name = section + "." + key + (scope ? "@" + scope.languageId : "");
          return name in settings ? settings[name] : fallback;
        },
      }),
      createFileSystemWatcher: (glob) => ({ glob }),
    },
  };
  class LanguageClient {
    constructor(id, name, server, options) {
      started.push({ id, name, server, options });
      this.running = false;
    }
    start() {
      this.running = true;
      return Promise.resolve();
    }
    stop() {
      this.running = false;
      return Promise.resolve();
    }
  }
  const load = Module._load;
  Module._load = function (request, parent, isMain) {
    if (request === "vscode") return vscode;
    if (request === "vscode-languageclient/node") return { LanguageClient };
    return load.call(this, request, parent, isMain);
  };
  const file = path.join(__dirname, "..", "extension.js");
  delete require.cache[require.resolve(file)];
  const extension = require(file);
  Module._load = load;

  const context = { subscriptions: [] };
  extension.activate(context);
  assert.strictEqual(started.length, 1);
  const [client] = started;
  assert.strictEqual(client.id, "morvel");
  assert.deepStrictEqual(client.server, { command: expected.command, args: ["--lsp"] });
  assert.deepStrictEqual(client.options.documentSelector, [{ language: "morvel" }]);
  assert.deepStrictEqual(client.options.initializationOptions, { encoding: expected.encoding });
  assert.strictEqual(client.options.synchronize.fileEvents.glob, "**/*.{mrv,MRV,Mrv}");
  assert.strictEqual(context.subscriptions.length, 1);
  const running = context.subscriptions[0];
  assert.ok(running.running);
  extension.deactivate();
  assert.ok(!running.running);
}

check({}, { command: "mrv-check", encoding: "cp437" });
check(
  { "morvel.checker": "/opt/morvel/bin/mrv-check", "files.encoding@morvel": "utf8" },
  { command: "/opt/morvel/bin/mrv-check", encoding: "utf8" }
);

// The manifest: the language, its grammar and configuration files, and code page 437 as the
// encoding of world files.
const manifest = require("../package.json");
const language = manifest.contributes.languages.find((l) => l.id === "morvel");
assert.ok(language.extensions.includes(".MRV") && language.extensions.includes(".mrv"));
const grammar = manifest.contributes.grammars.find((g) => g.language === "morvel");
assert.strictEqual(require(path.join(__dirname, "..", grammar.path)).scopeName, grammar.scopeName);
require(path.join(__dirname, "..", language.configuration));
assert.strictEqual(manifest.contributes.configurationDefaults["[morvel]"]["files.encoding"], "cp437");
console.log("extension: the server starts as configured");
