"use strict";
// The route viewer's script: the ground plan and the longitudinal profile,
// drawn from the route's data the page carries in its "dati" element. The
// first half holds what needs no browser (places and their text, the
// labels' places, the views' scales), the second draws.

// The route's data; the live viewer puts a newer build's in its place and
// redraws, each view keeping its zoom and pan. `Diag`: the live viewer's
// diagnostics with their places, drawn as markers.
let D = null;
let Diag = [];
const ridisegni = [];
// The page's texts in its language, from its "testi" element (the tests
// give theirs): words, and rows whose {0}, {1}, ... the values fill.
let T = null;
function usaTesti(t) { T = t; }
function riempi(modello, ...valori) { return modello.replace(/\{(\d)\}/g, (_, n) => String(valori[Number(n)])); }

function cifre(n) { return String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, "\u2009"); }
// The route's own kilometre progressive at metre m: `progressive` from the
// last one laid to the first, each counting up or down from where it starts.
function km(progressive, m) {
  if (!progressive.length) return null;
  let p = progressive[progressive.length - 1];
  for (const q of progressive) if (m >= q.da) { p = q; break; }
  return p.cala ? p.origine - (m - p.da) : p.origine + (m - p.da);
}
function testoKm(v) {
  if (v === null) return "-";
  const a = Math.abs(Math.round(v));
  return (v < 0 ? "-" : "") + Math.floor(a / 1000) + "." + String(a % 1000).padStart(3, "0");
}
// The track's length: every cell, the run-out past the route's end too.
function lunghezzaCelle(d) { return d.metri_cella * (d.ultima_cella + 1); }
// The reading bar at metre m: the place, its cell's limit, gradient and
// adhesion, and `altro`, what lies under the pointer.
function testoLettura(d, m, altro) {
  m = Math.round(m);
  const cella = Math.floor(m / d.metri_cella);
  let t = riempi(T.lettura, cifre(m), testoKm(km(d.progressive, m)), cella);
  if (cella >= 0 && cella <= d.ultima_cella) t += riempi(T.lettura_cella, d.limite[cella], d.pendenza[cella], d.aderenza[cella]);
  if (m > d.lunghezza) t += T.oltre;
  return t + (altro ? " \u00b7 " + altro : "");
}
// The cell planner's record of a drawn object, when the page carries the
// plan: its FILE:LINE, key and cells as the object's tooltip and, under the
// pointer, in the reading bar.
function testoPiano(d, i) { const r = d.piano[i]; return r.t + ": " + r.usi.join("; "); }
// Labels that may not overlap: each takes the first free place among its
// candidates, or is left out (its mark stays). A place must lie between x0
// and x1, where the drawing is not cut off.
class Spazio {
  constructor(x0 = -Infinity, x1 = Infinity) { this.b = []; this.x0 = x0; this.x1 = x1; }
  libero(r) {
    return r.x >= this.x0 && r.x + r.w <= this.x1 &&
      !this.b.some((a) => r.x < a.x + a.w && a.x < r.x + r.w && r.y < a.y + a.h && a.y < r.y + r.h);
  }
  prendi(r) { this.b.push(r); }
}
// The place of a label w wide for a mark at (x, y): the first of `posti`
// ([dx, dy, anchor]) free in `spazio`, which it then takes, as the text's
// x and y; null when none is.
function posto(spazio, x, y, w, posti) {
  const h = 12;
  for (const [dx, dy, ancora] of posti) {
    const x0 = ancora === "end" ? x + dx - w : ancora === "middle" ? x + dx - w / 2 : x + dx;
    const r = { x: x0 - 2, y: y + dy - h + 2, w: w + 4, h: h + 1 };
    if (spazio.libero(r)) { spazio.prendi(r); return { x: x0, y: y + dy }; }
  }
  return null;
}
const intorno = [[8, -6, "start"], [8, 14, "start"], [-8, -6, "end"], [-8, 14, "end"], [0, -12, "middle"], [0, 22, "middle"], [14, 4, "start"], [-14, 4, "end"]];
// The ground plan's scale bar: the first round length at least 80 units
// long at scale k.
function passoScala(k) { return [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000].find((s) => s * k >= 80) || 10000; }
// The profile's distance axis: the first round step that marks at most 12
// places over w metres.
function passoAsse(w) { return [50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000].find((s) => w / s <= 12) || 100000; }
// The bounds of the ground plan's points.
function limitiPianta(P) {
  let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
  for (let i = 0; i < P.x.length; i++) { x0 = Math.min(x0, P.x[i]); x1 = Math.max(x1, P.x[i]); y0 = Math.min(y0, P.y[i]); y1 = Math.max(y1, P.y[i]); }
  return { x0, x1, y0, y1 };
}
// The ground plan's point nearest metre m, within the plan.
function indicePianta(P, m) { return Math.max(0, Math.min(P.x.length - 1, Math.round(m / P.passo))); }
// The ground plan's view in a W by H drawing: the plan's metres scaled by k
// and moved by (tx, ty), north up. New data change the bounds that "whole
// route" fits, never the zoom and pan.
function vistaPianta(W, H) {
  return {
    k: 1, tx: 0, ty: 0, limiti: { x0: 0, x1: 0, y0: 0, y1: 0 },
    dati(P) { this.limiti = limitiPianta(P); },
    reset() {
      const { x0, x1, y0, y1 } = this.limiti;
      this.k = Math.min((W - 120) / Math.max(1, x1 - x0), (H - 120) / Math.max(1, y1 - y0));
      this.tx = W / 2 - (x0 + x1) / 2 * this.k; this.ty = H / 2 + (y0 + y1) / 2 * this.k;
    },
    sposta(dx, dy) { this.tx += dx; this.ty += dy; },
    zoom(f, cx, cy) { this.tx = cx - (cx - this.tx) * f; this.ty = cy - (cy - this.ty) * f; this.k *= f; },
    x(px) { return px * this.k + this.tx; },
    y(py) { return -py * this.k + this.ty; },
  };
}
// The profile's view in a drawing W wide with margins ML and MR: metres a to
// b across, never less than 100 m. New data change the length "whole route"
// shows, never the zoom and pan.
function vistaProfilo(W, ML, MR) {
  return {
    a: 0, b: 0, lunghezza: 0,
    dati(d) { this.lunghezza = lunghezzaCelle(d); },
    reset() { this.a = 0; this.b = this.lunghezza; },
    sposta(dx) { const d = dx / (W - ML - MR) * (this.b - this.a); this.a -= d; this.b -= d; },
    zoom(f, cx) { const m = this.m(cx), w = (this.b - this.a) / f; if (w < 100) return; this.a = m - (m - this.a) / f; this.b = this.a + w; },
    m(x) { return this.a + (x - ML) / (W - ML - MR) * (this.b - this.a); },
    x(m) { return ML + (m - this.a) / (this.b - this.a) * (W - ML - MR); },
  };
}
// The elevation at each cell's start, from the gradients (per mille), 0 at
// the route's start.
function quote(d) {
  const q = [0];
  for (let k = 0; k <= d.ultima_cella; k++) q.push(q[k] + d.pendenza[k] * d.metri_cella / 1000);
  return q;
}
// A panel's vertical scale for values `val` in a band h high from y: its
// lowest and highest value, at least 1 apart, and Y, a value's height.
function scalaPannello(val, y, h) {
  let lo = Infinity, hi = -Infinity;
  for (const x of val) { lo = Math.min(lo, x); hi = Math.max(hi, x); }
  if (hi - lo < 1) hi = lo + 1;
  return { lo, hi, Y: (x) => y + h - (x - lo) / (hi - lo) * h };
}
// A panel's line in view v (a cell more each side), as polyline points:
// steps for the values that hold along a cell (`gradini`), else a point at
// each cell's start.
function lineaPannello(val, gradini, metri, v, Y) {
  let s = "";
  const k0 = Math.max(0, Math.floor(v.a / metri) - 1), k1 = Math.min(val.length - 1, Math.ceil(v.b / metri) + 1);
  for (let k = k0; k <= k1; k++) s += gradini ? v.x(metri * k).toFixed(1) + "," + Y(val[k]).toFixed(1) + " " + v.x(metri * k + metri).toFixed(1) + "," + Y(val[k]).toFixed(1) + " " : v.x(metri * k).toFixed(1) + "," + Y(val[k]).toFixed(1) + " ";
  return s;
}

const NS = "http://www.w3.org/2000/svg";
function el(tag, attr, padre, testo) {
  const e = document.createElementNS(NS, tag);
  for (const k in attr) e.setAttribute(k, attr[k]);
  if (testo !== undefined) e.textContent = testo;
  if (padre) padre.appendChild(e);
  return e;
}
function piano(e, o) {
  if (D.piano && o.p !== undefined) { e.setAttribute("data-piano", o.p); el("title", {}, e, testoPiano(D, o.p)); }
  return e;
}
// The planner's record of the drawn object `sotto` (an element) stands for.
function pianoSotto(sotto) {
  const t = sotto && sotto.closest ? sotto.closest("[data-piano]") : null;
  return t ? testoPiano(D, Number(t.getAttribute("data-piano"))) : "";
}
function leggi(m, altro) { document.getElementById("lettura").textContent = testoLettura(D, m, altro); }
// The reading bar is a view's reading at the pointer's place in the window
// (`dove`, which reads it from there and the element on top); a new route
// drawn under a pointer that has not moved is read there again.
let lettura = null;
function leggiQui(dove, e) { lettura = { dove, x: e.clientX, y: e.clientY }; dove(e.clientX, e.clientY, e.target); }
function rileggi() {
  if (!D) return;
  if (lettura && lettura.dove(lettura.x, lettura.y, document.elementFromPoint(lettura.x, lettura.y))) return;
  leggi(0);
}
// A label's width, measured once for each text and class: measuring makes
// the browser lay the page out, which each redraw would otherwise pay for
// every label.
const larghezze = new Map();
function etichetta(g, spazio, x, y, testo, classe, posti) {
  const t = el("text", { class: classe, x: 0, y: 0 }, g, testo);
  const chiave = classe + "\n" + testo;
  let w = larghezze.get(chiave);
  if (w === undefined) { w = t.getComputedTextLength(); larghezze.set(chiave, w); }
  const p = posto(spazio, x, y, w, posti);
  if (p) { t.setAttribute("x", p.x); t.setAttribute("y", p.y); return t; }
  t.remove();
  return null;
}
// Pan with the pointer, zoom with the wheel or the buttons.
function interattivo(svg, vista, disegna, nome) {
  let presa = null;
  svg.addEventListener("pointerdown", (e) => { presa = { x: e.clientX, y: e.clientY }; svg.setPointerCapture(e.pointerId); });
  svg.addEventListener("pointerup", () => { presa = null; });
  svg.addEventListener("pointermove", (e) => {
    if (!presa) return;
    const s = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    vista.sposta((e.clientX - presa.x) / s, (e.clientY - presa.y) / s);
    presa = { x: e.clientX, y: e.clientY };
    disegna();
  });
  svg.addEventListener("wheel", (e) => {
    e.preventDefault();
    const r = svg.getBoundingClientRect(), s = r.width / svg.viewBox.baseVal.width;
    vista.zoom(e.deltaY < 0 ? 1.25 : 0.8, (e.clientX - r.left) / s, (e.clientY - r.top) / s);
    disegna();
  }, { passive: false });
  for (const b of document.querySelectorAll("button[data-vista='" + nome + "']")) {
    b.addEventListener("click", () => {
      const a = b.dataset.azione;
      if (a === "reset") vista.reset(); else vista.zoom(a === "+" ? 1.5 : 1 / 1.5, svg.viewBox.baseVal.width / 2, svg.viewBox.baseVal.height / 2);
      disegna();
    });
  }
}

// The ground plan.
function pianta() {
  const svg = document.getElementById("pianta");
  if (!svg || !D.pianta) return;
  const W = 1200, H = 720;
  const v = vistaPianta(W, H);
  let P, n;
  function misura() { P = D.pianta; n = P.x.length; v.dati(P); }
  misura();
  v.reset();
  const X = (i) => v.x(P.x[i]), Y = (i) => v.y(P.y[i]);
  const indice = (m) => indicePianta(P, m);
  const tratto = (da, a) => { let s = ""; for (let i = indice(da); i <= indice(a); i++) s += X(i).toFixed(1) + "," + Y(i).toFixed(1) + " "; return s; };
  function disegna() {
    svg.textContent = "";
    if (!D.pianta) return;
    el("rect", { width: W, height: H, fill: "#fff" }, svg);
    const g = el("g", {}, svg), spazio = new Spazio();
    // A scale bar.
    const passo = passoScala(v.k);
    el("path", { d: "M20 " + (H - 20) + " h" + passo * v.k + " m0 -4 v8 m" + -passo * v.k + " -8 v8", stroke: "#333", fill: "none" }, g);
    el("text", { x: 20, y: H - 28, class: "e-asse" }, g, cifre(passo) + " m");
    for (const t of D.montagne) piano(el("polyline", { points: tratto(t.da, t.a), fill: "none", stroke: "#b08050", "stroke-width": 9, "stroke-opacity": 0.45 }, g), t);
    el("polyline", { points: tratto(0, D.lunghezza), fill: "none", stroke: "#1f4e9a", "stroke-width": 2 }, g);
    el("polyline", { points: tratto(D.lunghezza, (n - 1) * P.passo), fill: "none", stroke: "#99a", "stroke-width": 1.5, "stroke-dasharray": "5 4" }, g);
    for (const c of D.curve) piano(el("polyline", { points: tratto(c.da, c.a), fill: "none", stroke: c.destra ? "#e67e22" : "#16a085", "stroke-width": 4, "stroke-opacity": 0.8 }, g), c);
    for (const r of D.rallentamenti) if (r.a !== null) piano(el("polyline", { points: tratto(r.da, r.a), fill: "none", stroke: "#d35400", "stroke-width": 6, "stroke-opacity": 0.5 }, g), r);
    const marchi = el("g", {}, svg), testi = el("g", {}, svg);
    const punto = (m) => { const i = indice(m); return [X(i), Y(i)]; };
    const fuori = ([x, y]) => x < -50 || y < -50 || x > W + 50 || y > H + 50;
    const fine = punto(D.lunghezza);
    el("circle", { cx: fine[0], cy: fine[1], r: 7, fill: "#b00" }, marchi);
    for (const s of D.stazioni) { const p = punto(s.m); piano(el("circle", { cx: p[0], cy: p[1], r: 6, fill: "#fff", stroke: "#000", "stroke-width": 2 }, marchi), s); spazio.prendi({ x: p[0] - 6, y: p[1] - 6, w: 12, h: 12 }); }
    for (const s of D.segnali) { const p = punto(s.m); piano(el("path", { d: "M" + p[0] + " " + (p[1] - 6) + " l4 8 l-8 0 z", fill: "#c00" }, marchi), s); }
    for (const s of D.cartelli) { const p = punto(s.m); piano(el("rect", { x: p[0] - 2.5, y: p[1] - 2.5, width: 5, height: 5, fill: "#c80" }, marchi), s); }
    for (const r of D.rallentamenti) if (r.avviso !== null) { const p = punto(r.avviso); piano(el("rect", { x: p[0] - 3, y: p[1] - 3, width: 6, height: 6, fill: "#fff", stroke: "#d35400", "stroke-width": 2 }, marchi), r); }
    etichetta(testi, spazio, fine[0], fine[1], riempi(T.fine, cifre(D.lunghezza)), "e-fine", intorno);
    for (const s of D.stazioni) { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], s.nome, "e-stazione", intorno); }
    for (const r of D.rallentamenti) { const p = punto(r.da); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], riempi(T.rallentamento, r.v), "e-rallentamento", intorno); }
    D.segnali.forEach((s, i) => { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], "S" + (i + 1), "e-segnale", intorno); });
    for (const s of D.cartelli) { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], s.testo, "e-cartello", intorno); }
    Diag.forEach((x, i) => { if (x.m === null) return; const p = punto(x.m); el("path", { d: "M" + p[0] + " " + (p[1] - 9) + " l7 9 l-7 9 l-7 -9 z", class: "diagnostica", "data-diagnostica": i, fill: x.livello === "error" ? "#e00" : "#e90", stroke: "#fff" }, marchi); });
  }
  ridisegni.push(() => { if (D.pianta) misura(); disegna(); });
  interattivo(svg, v, disegna, "pianta");
  // The point of the plan nearest the pointer.
  function dove(cx, cy, sopra) {
    if (!D.pianta) return false;
    const r = svg.getBoundingClientRect(), s = r.width / W, px = (cx - r.left) / s, py = (cy - r.top) / s;
    let migliore = 0, d = Infinity;
    for (let i = 0; i < n; i++) { const q = (X(i) - px) ** 2 + (Y(i) - py) ** 2; if (q < d) { d = q; migliore = i; } }
    const sotto = pianoSotto(svg.contains(sopra) ? sopra : null);
    leggi(migliore * P.passo, riempi(T.pianta, Math.round(P.x[migliore]), Math.round(P.y[migliore])) + (sotto ? " \u00b7 " + sotto : ""));
    return true;
  }
  svg.addEventListener("mousemove", (e) => leggiQui(dove, e));
  disegna();
}

// The longitudinal profile.
function profilo() {
  const svg = document.getElementById("profilo");
  // The left margin holds the lanes' titles, the longest of the page's language too.
  const W = 1200, ML = Math.max(90, 10 + 8 * Math.max(...T.corsie.map((t) => t.length))), MR = 20;
  // Each lane by its key and with its title in the page's language.
  const corsie = [["Stations", 34], ["Boards", 34], ["Signals", 22], ["Slowdowns", 40], ["Curves", 34], ["Mountain", 16]].map(([k, h], i) => [k, h, T.corsie[i]]);
  const pannelli = [[T.pannelli[0], "m", null, false, "#2a7a2a"], [T.pannelli[1], "km/h", D.limite, true, "#1f4e9a"], [T.pannelli[2], "%", D.aderenza, true, "#8a3ab9"]];
  let alto = 30;
  const righe = corsie.map(([k, h, t]) => { const r = { k, t, y: alto, h }; alto += h + 4; return r; });
  alto += 8;
  const pan = pannelli.map(([t, u, val, gradini, col]) => { const r = { t, u, val, gradini, col, y: alto + 16, h: 120 }; alto += 150; return r; });
  function misura() {
    pan[0].val = quote(D); pan[1].val = D.limite; pan[2].val = D.aderenza;
    v.dati(D);
  }
  const v = vistaProfilo(W, ML, MR);
  misura();
  const H = alto + 50;
  svg.setAttribute("viewBox", "0 0 " + W + " " + H);
  v.reset();
  const X = (m) => v.x(m);
  function disegna() {
    svg.textContent = "";
    el("rect", { width: W, height: H, fill: "#fff" }, svg);
    el("clipPath", { id: "ritaglio" }, el("defs", {}, svg)).appendChild(el("rect", { x: ML, y: 0, width: W - ML - MR, height: H }));
    // The drawings in g, their labels above them all in testi: no band, mark
    // or line drawn later covers a label.
    const fisso = el("g", {}, svg), ritagliato = el("g", { "clip-path": "url(#ritaglio)" }, svg);
    const g = el("g", {}, ritagliato), testi = el("g", {}, ritagliato);
    for (const r of righe) { el("text", { x: ML - 6, y: r.y + r.h / 2 + 4, "text-anchor": "end", class: "e-titolo" }, fisso, r.t); el("rect", { x: ML, y: r.y, width: W - ML - MR, height: r.h, fill: "#f4f6fa" }, g); }
    const lane = Object.fromEntries(righe.map((r) => [r.k, r]));
    const spazio = new Spazio(ML, W - MR);
    const sotto = (r, dy) => [[3, r.y + dy, "start"], [3, r.y + dy + 13, "start"], [-3, r.y + dy, "end"], [-3, r.y + dy + 13, "end"]];
    const lab = (r, m, testo, classe, dy) => etichetta(testi, spazio, X(m), 0, testo, classe, sotto(r, dy));
    // Stations: the zone as a band, the stop position as a line through the panels.
    for (const s of D.stazioni) {
      piano(el("rect", { x: X(s.zona[0]), y: lane.Stations.y, width: Math.max(1, X(s.zona[1]) - X(s.zona[0])), height: lane.Stations.h, fill: "#dde" }, g), s);
      el("line", { x1: X(s.m), x2: X(s.m), y1: lane.Stations.y, y2: pan[2].y + pan[2].h, stroke: "#000", "stroke-dasharray": "3 3", "stroke-opacity": 0.5 }, g);
      lab(lane.Stations, s.m, s.nome + " " + s.ora, "e-stazione", 13);
    }
    for (const s of D.cartelli) { piano(el("rect", { x: X(s.m) - 2, y: lane.Boards.y + 2, width: 4, height: 6, fill: "#c80" }, g), s); lab(lane.Boards, s.m, s.testo, "e-cartello", 19); }
    for (const s of D.indicatori) { piano(el("rect", { x: X(s.m) - 2, y: lane.Boards.y + 2, width: 4, height: 6, fill: "#06c" }, g), s); lab(lane.Boards, s.m, "max " + s.v.filter((x) => x).join("/"), "e-asse", 19); }
    D.segnali.forEach((s, i) => { piano(el("path", { d: "M" + X(s.m) + " " + (lane.Signals.y + 2) + " l4 8 l-8 0 z", fill: "#c00" }, g), s); lab(lane.Signals, s.m, "S" + (i + 1), "e-segnale", 20); });
    for (const r of D.rallentamenti) {
      const L = lane.Slowdowns;
      if (r.a !== null) piano(el("rect", { x: X(r.da), y: L.y + 2, width: Math.max(2, X(r.a) - X(r.da)), height: 8, fill: "#d35400" }, g), r);
      if (r.avviso !== null) { el("line", { x1: X(r.avviso), x2: X(r.da), y1: L.y + 6, y2: L.y + 6, stroke: "#d35400", "stroke-dasharray": "2 2" }, g); piano(el("rect", { x: X(r.avviso) - 3, y: L.y + 2, width: 6, height: 8, fill: "#fff", stroke: "#d35400" }, g), r); }
      for (const a of r.approccio) el("circle", { cx: X(a), cy: L.y + 6, r: 2, fill: "#d35400" }, g);
      lab(L, r.avviso !== null ? r.avviso : r.da, r.v + " km/h", "e-rallentamento", 23);
    }
    for (const p of D.punti) piano(el("circle", { cx: X(p.m), cy: lane.Slowdowns.y + 36, r: 2.5, fill: p.passata ? "#7b2" : "#555" }, g), p);
    for (const c of D.curve) {
      const L = lane.Curves, mezzo = L.y + L.h / 2;
      piano(el("rect", { x: X(c.da), y: c.destra ? L.y + 2 : mezzo, width: Math.max(1, X(c.a) - X(c.da)), height: L.h / 2 - 2, fill: c.destra ? "#e67e22" : "#16a085" }, g), c);
      etichetta(testi, spazio, X(c.da), 0, (c.destra ? T.curva_destra : T.curva_sinistra) + (c.classe || "?"), "e-curva", [[1, c.destra ? mezzo - 2 : L.y + L.h - 3, "start"]]);
    }
    el("line", { x1: ML, x2: W - MR, y1: lane.Curves.y + lane.Curves.h / 2, y2: lane.Curves.y + lane.Curves.h / 2, stroke: "#999" }, g);
    for (const t of D.montagne) piano(el("rect", { x: X(t.da), y: lane.Mountain.y + 2, width: Math.max(1, X(t.a) - X(t.da)), height: lane.Mountain.h - 4, fill: ["#000", "#b08050", "#8d6e3f", "#5d4037"][t.codice % 10] || "#b08050" }, g), t);
    for (const p of pan) {
      const { lo, hi, Y } = scalaPannello(p.val, p.y, p.h);
      el("text", { x: ML, y: p.y - 4, class: "e-titolo" }, fisso, p.t + " (" + p.u + ")");
      el("rect", { x: ML, y: p.y, width: W - ML - MR, height: p.h, fill: "none", stroke: "#bbb" }, fisso);
      for (const t of [lo, (lo + hi) / 2, hi]) el("text", { x: ML - 6, y: Y(t) + 4, "text-anchor": "end", class: "e-asse" }, fisso, Math.round(t));
      el("polyline", { points: lineaPannello(p.val, p.gradini, D.metri_cella, v, Y), fill: "none", stroke: p.col, "stroke-width": 1.5 }, g);
      if (p === pan[1]) for (const r of D.rallentamenti) if (r.a !== null) el("line", { x1: X(r.da), x2: X(r.a), y1: Y(r.v), y2: Y(r.v), stroke: "#d35400", "stroke-width": 2 }, g);
    }
    // The route's end, and the run-out past it.
    const xf = X(D.lunghezza);
    el("rect", { x: xf, y: righe[0].y, width: Math.max(0, X(v.lunghezza) - xf), height: pan[2].y + pan[2].h - righe[0].y, fill: "#888", "fill-opacity": 0.12 }, g);
    el("line", { x1: xf, x2: xf, y1: righe[0].y - 12, y2: pan[2].y + pan[2].h, stroke: "#b00", "stroke-width": 2 }, g);
    etichetta(testi, spazio, xf, 0, riempi(T.fine, cifre(D.lunghezza)), "e-fine", [[4, righe[0].y - 3, "start"], [-4, righe[0].y - 3, "end"]]);
    Diag.forEach((x, i) => {
      if (x.m === null) return;
      const colore = x.livello === "error" ? "#e00" : "#e90";
      el("line", { x1: X(x.m), x2: X(x.m), y1: righe[0].y, y2: pan[2].y + pan[2].h, stroke: colore, "stroke-width": 1.5 }, g);
      el("path", { d: "M" + X(x.m) + " " + (righe[0].y + 4) + " l7 -9 l-14 0 z", class: "diagnostica", "data-diagnostica": i, fill: colore }, g);
    });
    // The distance axis: metres and the route's own progressive.
    const base = pan[2].y + pan[2].h, w = v.b - v.a;
    const passo = passoAsse(w);
    for (let m = Math.ceil(v.a / passo) * passo; m <= v.b; m += passo) {
      el("line", { x1: X(m), x2: X(m), y1: base, y2: base + 5, stroke: "#555" }, fisso);
      el("text", { x: X(m), y: base + 17, "text-anchor": "middle", class: "e-asse" }, fisso, cifre(m) + " m");
      el("text", { x: X(m), y: base + 30, "text-anchor": "middle", class: "e-asse" }, fisso, "km " + testoKm(km(D.progressive, m)));
    }
  }
  ridisegni.push(() => { misura(); disegna(); });
  interattivo(svg, v, disegna, "profilo");
  function dove(cx, cy, sopra) {
    const r = svg.getBoundingClientRect();
    leggi(v.m((cx - r.left) / (r.width / W)), pianoSotto(svg.contains(sopra) ? sopra : null));
    return true;
  }
  svg.addEventListener("mousemove", (e) => leggiQui(dove, e));
  disegna();
}

// How many pairs of the drawings' labels overlap (the check reads it).
function sovrapposte() {
  let n = 0;
  for (const svg of document.querySelectorAll("svg.vista")) {
    const b = [...svg.querySelectorAll("text[class^='e-']:not(.e-asse):not(.e-titolo)")].map((t) => t.getBBox());
    for (let i = 0; i < b.length; i++)
      for (let j = i + 1; j < b.length; j++)
        if (b[i].x + 1 < b[j].x + b[j].width && b[j].x + 1 < b[i].x + b[i].width && b[i].y + 1 < b[j].y + b[j].height && b[j].y + 1 < b[i].y + b[i].height) n++;
  }
  return n;
}
// Draws the route the page carries; the live viewer's page before its
// first route carries none.
function avvia() {
  T = JSON.parse(document.getElementById("testi").textContent);
  const dati = document.getElementById("dati");
  if (!dati) return;
  const errori = document.getElementById("errori");
  window.addEventListener("error", (e) => { errori.hidden = false; errori.textContent += T.errore_script + e.message + "\n"; });
  D = JSON.parse(dati.textContent);
  pianta();
  profilo();
  leggi(0);
  document.body.dataset.sovrapposte = sovrapposte();
  document.body.dataset.stato = "pronto";
}
// Node (the tests) takes the functions that need no browser; the browser
// draws.
if (typeof module !== "undefined")
  module.exports = { usaTesti, riempi, cifre, km, testoKm, lunghezzaCelle, testoLettura, testoPiano, Spazio, posto, intorno, passoScala, passoAsse,
    limitiPianta, indicePianta, vistaPianta, vistaProfilo, quote, scalaPannello, lineaPannello };
else avvia();
