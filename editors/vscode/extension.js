// The Morvel world extension: starts mrv-check --lsp for the world files the editor opens, and
// tells it how the editor reads their bytes (files.encoding, code page 437 by default).
"use strict";

const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

// The server's command line from the settings.
function serverOptions() {
  const checker = vscode.workspace.getConfiguration("morvel").get("checker", "mrv-check");
  return { command: checker, args: ["--lsp"] };
}

function activate(context) {
  const encoding = vscode.workspace.getConfiguration("files", { languageId: "morvel" }).get("encoding", "cp437");
  client = new LanguageClient("morvel", "Morvel world checker", serverOptions(), {
    documentSelector: [{ language: "morvel" }],
    initializationOptions: { encoding },
    synchronize: { fileEvents: vscode.workspace.createFileSystemWatcher("**/*.{mrv,MRV,Mrv}") },
  });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
