// Starts `compila --lsp` for the line file and the train file: the problems
// while typing, hover, completion, the outline and the quick fixes all come
// from it. The program and the messages' language are the two settings
// descrizioni.compila and descrizioni.lingua.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let cliente;

function avvia() {
  const impostazioni = vscode.workspace.getConfiguration('descrizioni');
  const programma = impostazioni.get('compila') || 'compila';
  const lingua = impostazioni.get('lingua');
  const argomenti = lingua ? ['--lingua', lingua, '--lsp'] : ['--lsp'];
  const server = { command: programma, args: argomenti };
  cliente = new LanguageClient(
    'descrizioni',
    'Scenario description files',
    { run: server, debug: server },
    {
      documentSelector: [
        { scheme: 'file', language: 'descrizione-linea' },
        { scheme: 'file', language: 'descrizione-treno' },
      ],
    },
  );
  return cliente.start();
}

function ferma() {
  const c = cliente;
  cliente = undefined;
  return c ? c.stop() : Promise.resolve();
}

function activate(contesto) {
  contesto.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((e) => {
      if (e.affectsConfiguration('descrizioni')) ferma().then(avvia);
    }),
  );
  return avvia();
}

function deactivate() {
  return ferma();
}

module.exports = { activate, deactivate };
