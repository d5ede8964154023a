// The route viewer's functions that need no browser, under Node: places and
// their text, the labels' places, the views' scales and the redraw with new
// data that keeps each view's zoom and pan.
// Usage: node pagina_funzioni.js PAGINA_JS
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const f = require(require("node:path").resolve(process.argv[2]));

const sottile = "\u2009";

test("figures in groups of three", () => {
  const casi = [[0, "0"], [999, "999"], [1000, "1" + sottile + "000"], [1234567, "1" + sottile + "234" + sottile + "567"],
    [12.6, "13"], [-4500, "-4" + sottile + "500"]];
  for (const [n, atteso] of casi) assert.equal(f.cifre(n), atteso, String(n));
});

test("the kilometre progressive at a place", () => {
  // From the last laid to the first: counting down from 20 km at 5000 m,
  // up from 100 km at the start.
  const progressive = [{ da: 5000, origine: 20000, cala: true }, { da: 0, origine: 100000, cala: false }];
  const casi = [[0, 100000, "100.000"], [4999, 104999, "104.999"], [5000, 20000, "20.000"], [6500, 18500, "18.500"],
    [-10, 99990, "99.990"], [25800, -800, "-0.800"]];
  for (const [m, km, testo] of casi) {
    assert.equal(f.km(progressive, m), km, "m " + m);
    assert.equal(f.testoKm(f.km(progressive, m)), testo, "m " + m);
  }
  assert.equal(f.km([], 100), null);
  assert.equal(f.testoKm(null), "-");
  assert.equal(f.testoKm(1234.5), "1.235");
});

// Four cells of 50 m, the route ending at 120 m.
const strada = {
  metri_cella: 50, ultima_cella: 3, lunghezza: 120, progressive: [{ da: 0, origine: 1000, cala: false }],
  limite: [60, 80, 90, 100], pendenza: [0, 5, -3, 0], aderenza: [20, 21, 15, 16],
  piano: [{ t: "R_linea.txt:7: segnale", usi: ["cell 2", "cell 3"] }],
};

// The reading bar's texts as a page gives them (its "testi" element).
const testiInglese = { lettura: "{0} m \u00b7 km {1} \u00b7 cell {2}", lettura_cella: " \u00b7 limit {0} km/h \u00b7 gradient {1} \u2030 \u00b7 adhesion {2} %",
  oltre: " \u00b7 past the route's end" };
const testiItaliano = { lettura: "{0} m \u00b7 km {1} \u00b7 cella {2}", lettura_cella: " \u00b7 limite {0} km/h \u00b7 pendenza {1} \u2030 \u00b7 aderenza {2} %",
  oltre: " \u00b7 oltre la fine del percorso" };

test("the reading bar", () => {
  f.usaTesti(testiInglese);
  const casi = [
    [75.4, "", "75 m \u00b7 km 1.075 \u00b7 cell 1 \u00b7 limit 80 km/h \u00b7 gradient 5 \u2030 \u00b7 adhesion 21 %"],
    [130, "S1", "130 m \u00b7 km 1.130 \u00b7 cell 2 \u00b7 limit 90 km/h \u00b7 gradient -3 \u2030 \u00b7 adhesion 15 % \u00b7 past the route's end \u00b7 S1"],
    [120, "", "120 m \u00b7 km 1.120 \u00b7 cell 2 \u00b7 limit 90 km/h \u00b7 gradient -3 \u2030 \u00b7 adhesion 15 %"],
    [260, "", "260 m \u00b7 km 1.260 \u00b7 cell 5 \u00b7 past the route's end"],
    [-30, "", "-30 m \u00b7 km 0.970 \u00b7 cell -1"],
  ];
  for (const [m, altro, atteso] of casi) assert.equal(f.testoLettura(strada, m, altro), atteso, "m " + m);
  assert.equal(f.lunghezzaCelle(strada), 200);
  // The same place in the page's other language; a row may place its
  // values in any order.
  f.usaTesti(testiItaliano);
  assert.equal(f.testoLettura(strada, 130, "S1"),
    "130 m \u00b7 km 1.130 \u00b7 cella 2 \u00b7 limite 90 km/h \u00b7 pendenza -3 \u2030 \u00b7 aderenza 15 % \u00b7 oltre la fine del percorso \u00b7 S1");
  assert.equal(f.riempi("{1}, {0} m", 4, 7), "7, 4 m");
});

test("a planner's record as its tooltip", () => {
  assert.equal(f.testoPiano(strada, 0), "R_linea.txt:7: segnale: cell 2; cell 3");
});

test("labels take the first free place, or none", () => {
  const s = new f.Spazio();
  // The same mark again and again: the four corners around it, then no
  // place (those above, below and beside it overlap the corners' labels).
  const presi = [];
  for (let i = 0; i < 5; i++) presi.push(f.posto(s, 100, 100, 30, f.intorno));
  assert.deepEqual(presi, [{ x: 108, y: 94 }, { x: 108, y: 114 }, { x: 62, y: 94 }, { x: 62, y: 114 }, null]);
  assert.equal(s.b.length, 4, "a label left out takes no room");
  assert.deepEqual(s.b[0], { x: 106, y: 84, w: 34, h: 13 }, "the room a label takes");
  // A mark taken by hand (as a station's circle) keeps labels off it.
  const segnato = new f.Spazio();
  segnato.prendi({ x: 100, y: 80, w: 60, h: 40 });
  assert.deepEqual(f.posto(segnato, 100, 100, 30, f.intorno), { x: 62, y: 94 });
  // Far enough away, a label is free again.
  assert.deepEqual(f.posto(s, 400, 100, 30, f.intorno), { x: 408, y: 94 });
  // Within the drawing's edges only: at the right edge the label goes left.
  const bordo = new f.Spazio(0, 200);
  assert.deepEqual(f.posto(bordo, 190, 50, 40, f.intorno), { x: 142, y: 44 });
  assert.equal(f.posto(bordo, 10, 50, 300, f.intorno), null, "wider than the drawing");
});

test("round steps of the scale bar and the distance axis", () => {
  for (const [k, passo] of [[100, 1], [80, 1], [79, 2], [1, 100], [0.1, 1000], [0.0001, 10000]]) assert.equal(f.passoScala(k), passo, "k " + k);
  for (const [w, passo] of [[600, 50], [601, 100], [12000, 1000], [600000, 50000], [600001, 100000]]) assert.equal(f.passoAsse(w), passo, "w " + w);
});

test("the ground plan's points", () => {
  const P = { passo: 10, x: [0, 300, 1000, 400], y: [0, -200, 500, 100] };
  assert.deepEqual(f.limitiPianta(P), { x0: 0, x1: 1000, y0: -200, y1: 500 });
  for (const [m, i] of [[-50, 0], [0, 0], [14, 1], [15, 2], [29, 3], [1000, 3]]) assert.equal(f.indicePianta(P, m), i, "m " + m);
});

const vicino = (a, b, cosa) => assert.ok(Math.abs(a - b) < 1e-9, cosa + ": " + a + " != " + b);

test("the ground plan's view: whole route, pan, zoom, and new data", () => {
  const v = f.vistaPianta(1200, 720);
  v.dati({ passo: 10, x: [0, 1000], y: [0, 500] });
  v.reset();
  // The plan fits the drawing less 60 units each side, its middle in the
  // drawing's, north up.
  vicino(v.k, Math.min(1080 / 1000, 600 / 500), "k");
  vicino(v.x(500), 600, "middle x");
  vicino(v.y(250), 360, "middle y");
  assert.ok(v.y(500) < v.y(0), "north is up");
  v.sposta(30, -20);
  vicino(v.x(500), 630, "panned x");
  vicino(v.y(250), 340, "panned y");
  // Zoom about a point: the plan's place under it stays there.
  const px = (300 - v.tx) / v.k, py = -(200 - v.ty) / v.k;
  v.zoom(1.5, 300, 200);
  vicino(v.x(px), 300, "zoom centre x");
  vicino(v.y(py), 200, "zoom centre y");
  // A newer build's plan: the same zoom and pan; "whole route" then fits it.
  const prima = { k: v.k, tx: v.tx, ty: v.ty };
  v.dati({ passo: 10, x: [-2000, 2000], y: [0, 100] });
  assert.deepEqual({ k: v.k, tx: v.tx, ty: v.ty }, prima);
  v.reset();
  vicino(v.k, 1080 / 4000, "k of the new plan");
  vicino(v.x(0), 600, "middle of the new plan");
});

test("the profile's view: whole route, pan, zoom, and new data", () => {
  const W = 1200, ML = 90, MR = 20;
  const v = f.vistaProfilo(W, ML, MR);
  v.dati(strada);
  v.reset();
  assert.deepEqual([v.a, v.b], [0, 200]);
  vicino(v.x(0), ML, "start");
  vicino(v.x(200), W - MR, "end");
  for (const m of [0, 37, 200]) vicino(v.m(v.x(m)), m, "metres back from x");
  // Panning by the drawing's whole width moves by the metres shown.
  v.sposta(-(W - ML - MR));
  vicino(v.a, 200, "panned start");
  vicino(v.b, 400, "panned end");
  v.sposta(W - ML - MR);
  // Zoom keeps the metre under the pointer; never below 100 m across.
  const cx = v.x(50);
  v.zoom(1.5, cx);
  vicino(v.m(cx), 50, "zoom centre");
  vicino(v.b - v.a, 200 / 1.5, "zoomed width");
  const prima = [v.a, v.b];
  v.zoom(1.5, cx);
  assert.deepEqual([v.a, v.b], prima, "no zoom below 100 m");
  // A newer build's route: the same zoom and pan; "whole route" then shows
  // all of its cells.
  v.dati({ ...strada, ultima_cella: 99 });
  assert.deepEqual([v.a, v.b], prima);
  v.reset();
  assert.deepEqual([v.a, v.b], [0, 5000]);
});

test("the profile's panels", () => {
  assert.deepEqual(f.quote({ metri_cella: 50, ultima_cella: 2, pendenza: [10, -5, 0] }), [0, 0.5, 0.25, 0.25]);
  // Values that do not vary still get a scale 1 high.
  for (const [val, lo, hi] of [[[3, 3, 3], 3, 4], [[80, 60, 100], 60, 100], [[-2.5, 0.25], -2.5, 0.25]]) {
    const s = f.scalaPannello(val, 10, 120);
    assert.deepEqual([s.lo, s.hi], [lo, hi], String(val));
    vicino(s.Y(lo), 130, "lowest at the bottom");
    vicino(s.Y(hi), 10, "highest at the top");
  }
  // In a view of 0 to 100 m, cells 0 to 3 (one more past the view), as
  // steps along each cell or as a point at each cell's start.
  const v = { a: 0, b: 100, x: (m) => m };
  const Y = (x) => x * 10;
  const val = [1, 2, 3, 4, 5];
  assert.equal(f.lineaPannello(val, true, 50, v, Y),
    "0.0,10.0 50.0,10.0 50.0,20.0 100.0,20.0 100.0,30.0 150.0,30.0 150.0,40.0 200.0,40.0 ");
  assert.equal(f.lineaPannello(val, false, 50, v, Y), "0.0,10.0 50.0,20.0 100.0,30.0 150.0,40.0 ");
  // Further on, a cell before the view too; never past the last cell.
  assert.equal(f.lineaPannello(val, false, 50, { a: 120, b: 400, x: (m) => m }, Y), "50.0,20.0 100.0,30.0 150.0,40.0 200.0,50.0 ");
});
