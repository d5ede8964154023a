// The editors' grammars, run by the same TextMate engine and regular
// expressions as the editor's (vscode-textmate, vscode-oniguruma), on
// description files: every key is coloured as the record that the reader's
// tables say it is (or as none), its numbers as numbers and its text as a
// text; head lines as heads, hyphen keys as remarks.
//
// node editor_colori.js NODE_MODULES SYNTAXES TABELLA.json FILE...
// Each FILE is a line file (NAME_linea.txt) or a train file, read as
// Windows-1252 (each byte one character, as Latin-1 gives them for the
// ASCII keys and digits looked at here).
'use strict';

const fs = require('fs');
const path = require('path');

const [moduli, sintassi, fileTabella, ...descrizioni] = process.argv.slice(2);
const vsctm = require(path.join(moduli, 'vscode-textmate'));
const oniguruma = require(path.join(moduli, 'vscode-oniguruma'));
const tabella = JSON.parse(fs.readFileSync(fileTabella, 'utf8'));

let errori = 0;
function errore(testo) {
  if (++errori <= 40) console.log('FAILED: ' + testo);
}

// The reader's test of a key against a record: every word contained, in
// ASCII letter case or exactly.
function riconosce(riga, chiave) {
  const basso = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
  return riga.parole.every((p) => (riga.maiuscole === 'ignorate' ? basso(chiave).includes(basso(p)) : chiave.includes(p)));
}

// The scopes of the characters from..to of a line's tokens, one list a
// character.
function scopiDi(tokens, da, a) {
  const scopi = [];
  for (let i = da; i < a; ++i) {
    const t = tokens.find((t) => t.startIndex <= i && i < t.endIndex);
    scopi.push(t ? t.scopes : []);
  }
  return scopi;
}
const ha = (scopi, prefisso) => scopi.length > 0 && scopi.every((s) => s.some((x) => x.startsWith(prefisso)));
const nessuno = (scopi, prefisso) => scopi.every((s) => !s.some((x) => x.startsWith(prefisso)));

async function principale() {
  const wasm = fs.readFileSync(path.join(moduli, 'vscode-oniguruma', 'release', 'onig.wasm')).buffer;
  await oniguruma.loadWASM(wasm);
  const registro = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sorgenti) => new oniguruma.OnigScanner(sorgenti),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scope) => {
      const nome = { 'source.descrizione.linea': 'descrizione-linea', 'source.descrizione.treno': 'descrizione-treno' }[scope];
      if (!nome) return null;
      const file = path.join(sintassi, nome + '.tmLanguage.json');
      return vsctm.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  const visti = new Set();
  let chiaviViste = 0;
  for (const file of descrizioni) {
    const linea = /_linea\.txt$/.test(file);
    const lingua = linea ? 'descrizione-linea' : 'descrizione-treno';
    const grammatica = await registro.loadGrammar('source.descrizione.' + (linea ? 'linea' : 'treno'));
    const righe = fs.readFileSync(file, 'latin1').split(/\r\n|\r|\n/);
    // Where the reader is: before "[generale]", in the line file's general
    // section, or in the records after it.
    let parte = 'prima';
    let stato = vsctm.INITIAL;
    righe.forEach((riga, n) => {
      const r = grammatica.tokenizeLine(riga, stato);
      stato = r.ruleStack;
      const dove = `${path.basename(file)}:${n + 1}`;
      const inizio = riga.length - riga.replace(/^ +/, '').length;
      const virgola = riga.indexOf(',', inizio);
      const fineChiave = virgola < 0 ? riga.length : virgola;
      const chiave = riga.slice(inizio, fineChiave);
      if (chiave === '') return;
      const scopiChiave = scopiDi(r.tokens, inizio, fineChiave);
      if (parte === 'prima') {
        if (chiave.toLowerCase().includes('[generale]')) parte = linea ? 'generale' : 'treno';
        if (parte !== 'prima' && !ha(scopiChiave, 'entity.name.section.')) errore(`${dove}: "${chiave}" is no head`);
        return;
      }
      if (chiave.includes('-')) {
        if (!ha(scopiChiave, 'comment.line.hyphen.')) errore(`${dove}: "${chiave}" is not a remark`);
        return;
      }
      if (/\[.*\]|\].*\[/.test(chiave)) {
        if (parte === 'generale') parte = 'percorso';
        if (!ha(scopiChiave, 'entity.name.section.')) errore(`${dove}: "${chiave}" is no head`);
        return;
      }
      const riga_ = tabella[parte].find((t) => riconosce(t, chiave));
      if (!riga_) {
        if (!nessuno(scopiChiave, 'keyword.other.record.'))
          errore(`${dove}: "${chiave}" names no record but is coloured ${scopiChiave[0].join(' ')}`);
        return;
      }
      ++chiaviViste;
      visti.add(parte + ' ' + riga_.nome);
      const atteso = `keyword.other.record.${riga_.scope}.${lingua}`;
      if (!ha(scopiChiave, atteso)) errore(`${dove}: "${chiave}" is not coloured ${atteso}: ${scopiChiave[0].join(' ')}`);
      // The values: the numbers, then a text when the record has one; the
      // fields separated by commas (as the files of these tests write them).
      if (virgola < 0) return;
      let da = virgola + 1;
      for (const v of riga_.valori) {
        if (da > riga.length) break;
        if (v.larghezza === 't') {
          const testo = riga.slice(da).replace(/^ +/, '');
          const a = testo.startsWith('"') ? riga.indexOf('"', riga.length - testo.length + 1) + 1 : riga.indexOf(',', da) < 0 ? riga.length : riga.indexOf(',', da);
          const t0 = riga.length - testo.length;
          const s = scopiDi(r.tokens, t0, a > t0 ? a : riga.length);
          if (!ha(s, 'string.')) errore(`${dove}: the text "${riga.slice(t0, a)}" of ${riga_.nome} is not a string`);
          break;
        }
        const fine = riga.indexOf(',', da) < 0 ? riga.length : riga.indexOf(',', da);
        const m = /[-+]?[0-9]+/.exec(riga.slice(da, fine));
        if (m) {
          const s = scopiDi(r.tokens, da + m.index, da + m.index + m[0].length);
          if (!ha(s, 'constant.numeric.integer.')) errore(`${dove}: ${v.nome} "${m[0]}" of ${riga_.nome} is not a number`);
        }
        da = fine + 1;
      }
    });
  }
  console.log(`${chiaviViste} keys of ${visti.size} records looked at: ${[...visti].join(', ')}`);
  if (chiaviViste === 0) errore('no key looked at');
  process.exit(errori === 0 ? 0 : 1);
}

principale().catch((e) => {
  console.log('FAILED: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
