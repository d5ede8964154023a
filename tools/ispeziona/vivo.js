"use strict";
// The live viewer's script, after the route viewer's (whose D, Diag and
// ridisegni it shares): each event of the server's stream (/eventi) names a
// compile; the page takes its outcome from /dati and, when it wrote the
// route, draws the new route in place of the old, each view keeping its zoom
// and pan and the page its scroll. A failed compile leaves the route drawn
// and shows its errors over it.
(() => {
  const esito = document.getElementById("esito"), testo = document.getElementById("esito-testo");
  const elenco = document.getElementById("diagnostiche"), scheda = document.getElementById("record");
  let versione = -1, strada = -1, stato = null, inCorso = false, ancora = false;
  // What the record panel shows: a diagnostic or a planner's record, by its
  // file and line (and the record's key), so that each compile shows it as
  // that compile has it, or closes the panel when it has it no more.
  let scelta = null;
  const riga = (testi, file, n) => { const t = testi && testi[file]; return t && n >= 1 && n <= t.length ? t[n - 1] : ""; };
  function mostra(dove, righe, cosa) {
    scheda.hidden = false; scheda.textContent = "";
    const a = document.createElement("div"); a.className = "dove"; a.textContent = dove; scheda.appendChild(a);
    if (cosa) { const c = document.createElement("div"); c.textContent = cosa; scheda.appendChild(c); }
    const b = document.createElement("pre"); b.textContent = righe; scheda.appendChild(b);
  }
  // A diagnostic's level ("error", "warning", "note") in the page's language.
  const livello = (x) => T.livelli[x.livello] || x.livello;
  const luogo = (x) => (x.file || "compila") + (x.riga ? ":" + x.riga + (x.colonna ? ":" + x.colonna : "") : "");
  function mostraDiagnostica(x) {
    scelta = { diagnostica: true, file: x.file, riga: x.riga, messaggio: x.messaggio };
    mostra(luogo(x), riga(stato.testi, x.file, x.riga), livello(x) + ": " + x.messaggio);
  }
  function mostraPiano(r) {
    scelta = { diagnostica: false, t: r.t };
    mostra(r.file + ":" + r.riga, riga(stato.strada.testi, r.file, r.riga), r.t.slice(r.t.indexOf(": ") + 2) + ": " + r.usi.join("; "));
  }
  // The panel read again from the compile just taken: the same message at
  // the same place, else another at that place; the record at the same
  // file, line and key.
  function rimostra() {
    if (!scelta) return;
    let x = null, r = null;
    if (scelta.diagnostica) {
      const qui = Diag.filter((d) => d.file === scelta.file && d.riga === scelta.riga);
      x = qui.find((d) => d.messaggio === scelta.messaggio) || qui[0] || null;
    } else if (D && D.piano && stato.strada) {
      r = D.piano.find((p) => p.t === scelta.t) || null;
    }
    if (x) mostraDiagnostica(x);
    else if (r) mostraPiano(r);
    else { scelta = null; scheda.hidden = true; scheda.textContent = ""; }
  }
  function applica(s) {
    stato = s;
    if (s.strada && s.strada.versione !== strada) {
      strada = s.strada.versione;
      if (D === null) { location.reload(); return; }
      D = s.strada.d;
      document.getElementById("testa").innerHTML = s.strada.testa;
      // The tables after the drawings are shown: the route first.
      setTimeout(() => { if (strada === s.strada.versione) document.getElementById("tabelle").innerHTML = s.strada.tabelle; }, 0);
    }
    Diag = s.diagnostica;
    esito.className = s.scritti ? (Diag.length ? "avvisi" : "pulito") : "fallito";
    testo.textContent = s.ora + " \u00b7 " + s.riepilogo + (s.scritti ? "" : T.vecchio + (s.strada ? " (" + s.strada.ora + ")" : ""));
    elenco.textContent = "";
    Diag.forEach((x, i) => {
      const li = document.createElement("li");
      li.className = "d-" + x.livello; li.dataset.diagnostica = i;
      li.textContent = luogo(x) + ": " + livello(x) + ": " + x.messaggio;
      elenco.appendChild(li);
    });
    for (const f of ridisegni) f();
    rileggi();
    rimostra();
    document.body.dataset.versione = s.versione;
  }
  async function prendi() {
    if (inCorso) { ancora = true; return; }
    inCorso = true;
    try {
      do {
        ancora = false;
        const r = await fetch("/dati", { cache: "no-store" });
        const s = await r.json();
        if (s.versione > versione) { versione = s.versione; applica(s); }
      } while (ancora);
    } catch (e) {
      // The server gone or restarting: the stream tries again by itself.
    } finally { inCorso = false; }
  }
  // A stream the server refuses (all its streams taken) or loses is asked
  // for again, after 0.5 s, then twice as long each time up to 8 s; the
  // first event of a stream names the compile of the moment.
  let attesa = 500;
  function ascolta() {
    const flusso = new EventSource("/eventi");
    flusso.addEventListener("compila", () => { attesa = 500; prendi(); });
    flusso.addEventListener("error", () => {
      if (flusso.readyState !== EventSource.CLOSED) return;
      setTimeout(ascolta, attesa);
      attesa = Math.min(attesa * 2, 8000);
    });
  }
  ascolta();
  document.addEventListener("click", (e) => {
    const t = e.target && e.target.closest ? e.target.closest("[data-piano],[data-diagnostica]") : null;
    if (!t || !stato) return;
    if (t.hasAttribute("data-diagnostica")) {
      const x = Diag[Number(t.dataset.diagnostica)];
      if (x) mostraDiagnostica(x);
    } else if (D && D.piano && stato.strada) {
      const r = D.piano[Number(t.dataset.piano)];
      if (r) mostraPiano(r);
    }
  });
})();
