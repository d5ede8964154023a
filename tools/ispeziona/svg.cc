/*
 * Builds two standalone SVG pictures of a compiled route as strings: the plan seen from above and
 * the profile along the distance. Both open with inizio_svg, map metres to pixels with local
 * lambdas, and append elements in painting order, so what is added later covers what came before.
 * raccogli turns the scenario entries and track cells into positions in metres, which each drawing
 * projects its own way. Labels are collected in a separate string and added last; each passes
 * through one spazio per drawing, so the order of the calls decides which label wins a crowded
 * place.
 */
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "description/codifica_1252.h"
#include "tracciato.h"

namespace scenario::ispeziona {

// Works byte by byte, which leaves UTF-8 intact because no byte of a multi-byte character equals
// an ASCII one. The apostrophe is not replaced, so an attribute holding this text must be quoted
// with double quotes.
std::string testo_xml(const std::string& s) {
  std::string o;
  for (char ch : s) {
    switch (ch) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        o += ch;
    }
  }
  return o;
}

namespace {

// One decimal is enough for pixel coordinates and keeps the long point lists short.
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3.
std::string intero(double v) { return std::to_string(std::llround(v)); }

// A round step for about `quanti` ticks over `ampiezza`.
double passo_tondo(double ampiezza, int quanti) {
  const double grezzo = ampiezza / quanti;
  // The power of ten at or below the raw step; a zero range counts as 1, since its logarithm has
  // no finite value. Example: 3700 over 10 ticks gives a raw step of 370 and p = 100, and the
  // first multiple that covers it is 5, so the step is 500.
  const double p = std::pow(10.0, std::floor(std::log10(grezzo > 0 ? grezzo : 1)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (grezzo <= m * p) return m * p;
  // By the choice of p the raw step is below 10 * p, so the loop normally returns; this answers
  // when its comparisons fail, as they can through rounding.
  return 10 * p;
}

// Leaves the svg element open: the caller must append the closing tag. The white rectangle comes
// first so that everything else is painted over it.
std::string inizio_svg(int w, int h, const std::string& titolo) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
         std::to_string(h) + "\" font-family=\"sans-serif\" font-size=\"11\">\n<title>" + testo_xml(titolo) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

// Labels that may not overlap: each takes the first free place among its
// candidates or is left out (its mark stays). Widths are estimated from the
// number of characters. A label keeps every space of its text, as a board
// shows it ("(P.L.      )").
class spazio {
 public:
  // Returns the <text> element, or nothing when no candidate is free.
  std::string etichetta(double x, double y, const std::string& testo, const std::string& attributi, double corpo,
                        std::initializer_list<std::pair<double, double>> posti) {
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so an accented letter counts once.
    std::size_t caratteri = 0;
    for (unsigned char ch : testo) caratteri += (ch & 0xC0) != 0x80;
    // Example: 10 characters at size 11 are taken to be 66 pixels wide.
    const double w = 0.6 * corpo * static_cast<double>(caratteri), h = corpo;
    for (const auto& [dx, dy] : posti) {
      // A negative dx puts the text to the left of the point, its right end at x + dx; zero or
      // more starts it at x + dx. The start is worked out here, so callers pass no text-anchor in
      // `attributi`.
      const double x0 = dx < 0 ? x + dx - w : x + dx, y0 = y + dy;
      // y0 is the baseline, so the box reaches up by the font size and 2 pixels below it, with 1
      // pixel spare on either side.
      const scatola b{x0 - 1, y0 - h, w + 2, h + 2};
      if (libera(b)) {
        // The place is reserved before returning, so that later labels keep off this one.
        // `attributi` goes into the element as it is and must already be valid attributes; only
        // the text is escaped.
        prendi(b);
        return "<text x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" font-size=\"" + num(corpo) + "\" " + attributi +
               " xml:space=\"preserve\">" + testo_xml(testo) + "</text>";
      }
    }
    return "";
  }
  // Reserves the square around a mark without checking whether it is free, since a mark is drawn
  // in any case. Call it before placing the labels that must not cover the mark.
  void prendi_punto(double x, double y, double r) { prendi({x - r, y - r, 2 * r, 2 * r}); }

 private:
  struct scatola {
    double x, y, w, h;
  };
  // Two boxes clash only if they overlap on both axes; the strict comparisons let boxes that
  // merely touch stand side by side.
  bool libera(const scatola& b) const {
    for (const scatola& a : prese_)
      if (b.x < a.x + a.w && a.x < b.x + b.w && b.y < a.y + a.h && a.y < b.y + b.h) return false;
    return true;
  }
  void prendi(const scatola& b) { prese_.push_back(b); }
  std::vector<scatola> prese_;
};

// The route's own kilometre progressive at a position, or the route metres.
std::string etichetta_km(const compilati& c, double metri) {
  // The position is cut to whole metres. A progressive of 12345 reads "km 12.345"; where the route
  // gives none, the plain metres are shown.
  const auto km = progressiva_a(c, static_cast<std::int64_t>(metri));
  return km ? "km " + testo_km(*km) : std::to_string(static_cast<long>(metri)) + " m";
}

// The stations (position), signals and boards (as written: their cell - 1)
// in metres.
struct segni {
  struct segno {
    double metri;
    std::string nome;
  };
  // Signals are named by their order here and indicators have an empty name. The last three lists
  // follow the cells, so they run in order of distance.
  std::vector<segno> stazioni, segnali, cartelli, indicatori;
};

// Stations come from the scenario table alone and the other marks from the track, so either half
// may be absent and its lists stay empty. Texts are converted from code page 1252 because the SVG
// declares UTF-8.
segni raccogli(const compilati& c) {
  segni s;
  if (c.con_scenario)
    for (std::int32_t e = voce::prima_stazione, ultima = voci_di(c).ultima_stazione; e <= ultima; ++e)
      s.stazioni.push_back({static_cast<double>(c.s(e).valore_3), da_1252_a_utf8(c.s(e).testo)});
  if (c.con_percorso) {
    const auto& celle = c.p.celle();
    for (std::size_t n = 0; n < celle.size(); ++n) {
      const auto metri = static_cast<double>(posizione_oggetto(static_cast<std::int64_t>(n)));
      if (celle[n].tipo == tipo_cella::segnale)
        s.segnali.push_back({metri, std::string("S").append(std::to_string(s.segnali.size() + 1))});
      if (celle[n].tipo == tipo_cella::indicatori_v_max) s.indicatori.push_back({metri, ""});
      if (celle[n].tipo == tipo_cella::cartello) {
        std::string t;
        // The cell's value is used as an index into the scenario table only within this range;
        // otherwise the board keeps its mark and has an empty text.
        if (c.con_scenario && celle[n].valore_a >= 1 && celle[n].valore_a <= voce::primo_cartello)
          t = da_1252_a_utf8(c.s(celle[n].valore_a).testo);
        s.cartelli.push_back({metri, t});
      }
    }
  }
  return s;
}

}  // namespace

std::string svg_pianta(const compilati& c, lingua l) {
  const auto T = [l](messaggio m, std::initializer_list<testo_autore> v = {}) { return testo(m, v).in(l); };
  const int W = 1000, H = 800, M = 70;
  const griglia_linea& g = c.g;
  // The computed points (empty ones are skipped), thinned to a few thousand.
  std::int64_t ultimo = g.ultimo();
  while (ultimo > 0 && g.tipo(ultimo, 0) == griglia_linea::genere::vuoto) --ultimo;
  // Example: 50000 points give a step of 12, about 4200 points drawn; below 4000 the division
  // gives 0 and the maximum makes it 1.
  const std::int64_t passo = std::max<std::int64_t>(1, ultimo / 4000);
  // The bounds start at zero, so the origin of the coordinates is inside the frame whatever the
  // route does.
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (std::int64_t n = 0; n <= ultimo; ++n) {
    x0 = std::min(x0, g.valore(n, 0)), x1 = std::max(x1, g.valore(n, 0));
    y0 = std::min(y0, g.valore(n, 1)), y1 = std::max(y1, g.valore(n, 1));
  }
  // One scale serves both axes, so angles and curves keep their shape; the tighter side decides.
  // Example: 20000 by 6000 m gives min(860 / 20000, 660 / 6000) = 0.043 pixels a metre. The lower
  // limit of 1.0 avoids dividing by zero on a straight line along an axis.
  const double scala = std::min((W - 2 * M) / std::max(1.0, x1 - x0), (H - 2 * M) / std::max(1.0, y1 - y0));
  // Spare width is split to centre the plan; spare height is left above it, as Y measures up from
  // the bottom margin.
  const double margine_x = (W - 2 * M - (x1 - x0) * scala) / 2;
  auto X = [&](double x) { return M + margine_x + (x - x0) * scala; };
  // SVG's y grows downwards, so the ground's y is turned over.
  auto Y = [&](double y) { return H - M - (y - y0) * scala; };
  // The grid has a row per metre, so a position is also its index. Positions past the computed
  // points are held at the last one.
  auto punto = [&](double metri) {
    const auto n = static_cast<std::int64_t>(std::clamp(metri, 0.0, static_cast<double>(ultimo)));
    return std::pair{X(g.valore(n, 0)), Y(g.valore(n, 1))};
  };

  std::string o = inizio_svg(W, H, T(messaggio::isp_pianta_titolo));
  o += "<text x=\"" + std::to_string(M) + "\" y=\"30\" font-size=\"16\">" + testo_xml(T(messaggio::isp_pianta_metri)) +
       "</text>\n";
  // Axes with ticks in metres.
  // About one tick every 90 pixels.
  const double px = passo_tondo(x1 - x0, std::max(1, static_cast<int>((x1 - x0) * scala / 90)));
  // With 20000 m drawn over 860 pixels, 9 ticks are asked for; the raw step of 2222 is rounded up
  // to 5000.
  const double py = passo_tondo(y1 - y0, std::max(1, static_cast<int>((y1 - y0) * scala / 90)));
  o += "<g stroke=\"#999\" fill=\"none\"><rect x=\"" + num(X(x0)) + "\" y=\"" + num(Y(y1)) + "\" width=\"" +
       num((x1 - x0) * scala) + "\" height=\"" + num((y1 - y0) * scala) + "\"/></g>\n<g fill=\"#555\">\n";
  // Starts at the first multiple of the step inside the frame: with x0 = -1300 and a step of 500,
  // at -1000.
  for (double t = std::ceil(x0 / px) * px; t <= x1; t += px)
    o +=
        "<text x=\"" + num(X(t)) + "\" y=\"" + num(Y(y0) + 16) + "\" text-anchor=\"middle\">" + intero(t) + "</text>\n";
  for (double t = std::ceil(y0 / py) * py; t <= y1; t += py)
    o +=
        "<text x=\"" + num(X(x0) - 6) + "\" y=\"" + num(Y(t) + 4) + "\" text-anchor=\"end\">" + intero(t) + "</text>\n";
  o += "</g>\n<polyline fill=\"none\" stroke=\"#1f4e9a\" stroke-width=\"2\" points=\"";
  for (std::int64_t n = 0; n <= ultimo; n += passo) o += num(X(g.valore(n, 0))) + "," + num(Y(g.valore(n, 1))) + " ";
  // The stride may jump over the last point, so it is added by itself.
  o += num(X(g.valore(ultimo, 0))) + "," + num(Y(g.valore(ultimo, 1))) + "\"/>\n";
  // Without a scenario the route is taken to end with the grid, and the run-out shrinks to
  // nothing.
  const double lunghezza = c.con_scenario ? c.s(voce::treno).valore_2 : static_cast<double>(ultimo);
  auto tratto = [&](double da, double a, const std::string& stile) {
    std::string t = "<polyline fill=\"none\" " + stile + " points=\"";
    const auto n0 = static_cast<std::int64_t>(std::clamp(da, 0.0, static_cast<double>(ultimo)));
    const auto n1 = static_cast<std::int64_t>(std::clamp(a, 0.0, static_cast<double>(ultimo)));
    // Short stretches get a finer stride than the main line, or they would lose their shape: 40 m
    // gives at most 40 / 8 + 1 = 6 m between points. The end point is added after the loop.
    for (std::int64_t n = n0; n <= n1; n += std::max<std::int64_t>(1, std::min(passo, (n1 - n0) / 8 + 1)))
      t += num(X(g.valore(n, 0))) + "," + num(Y(g.valore(n, 1))) + " ";
    return t + num(X(g.valore(n1, 0))) + "," + num(Y(g.valore(n1, 1))) + "\"/>\n";
  };
  // The run-out past the route's end, the mountain stretches and the curves.
  o += "<g class=\"oltre_fine\">" +
       tratto(lunghezza, static_cast<double>(ultimo), "stroke=\"white\" stroke-width=\"2.5\"") +
       tratto(lunghezza, static_cast<double>(ultimo), "stroke=\"#99a\" stroke-width=\"1.5\" stroke-dasharray=\"5 4\"") +
       "</g>\n";
  // Drawn wide and half transparent, so the route's line shows through the band.
  for (const montagna& m : montagne(c))
    o += "<g class=\"montagna\">" +
         tratto(static_cast<double>(m.da_metri()), static_cast<double>(m.a_metri()),
                "stroke=\"#b08050\" stroke-width=\"9\" stroke-opacity=\"0.45\"") +
         "</g>\n";
  // One metre is added to the last turning metre, so that a curve of a single metre still has a
  // length.
  for (const curva& k : curve(c))
    o += "<g class=\"curva\">" +
         tratto(static_cast<double>(k.inizio), static_cast<double>(k.fine + 1),
                std::string("stroke=\"") + (k.destra ? "#e67e22" : "#16a085") + "\" stroke-width=\"4\"") +
         "</g>\n";
  // Shared by every label of the plan. The calls below set the priority: the route's end,
  // stations, signals, boards, then kilometres.
  spazio posti;
  std::string etichette;
  const std::initializer_list<std::pair<double, double>> intorno = {{8, -6}, {8, 14},  {-8, -6}, {-8, 14},
                                                                    {12, 4}, {-12, 4}, {8, -18}, {-8, 26}};
  // Kilometre marks of the route's own progressive, every 1000 m of route.
  const double km = lunghezza > 60000 ? 10000 : lunghezza > 20000 ? 2000 : 1000;
  // The spacing grows with the route: 1000 m up to 20 km, 2000 m up to 60 km, 10000 m beyond.
  std::string marchi = "<g class=\"chilometri\" fill=\"#888\">\n";
  for (double m = 0; m <= lunghezza; m += km) {
    const auto [x, y] = punto(m);
    marchi += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"2\"/>\n";
  }
  marchi += "</g>\n";
  const segni s = raccogli(c);
  {
    const auto [x, y] = punto(lunghezza);
    marchi +=
        "<g class=\"fine_percorso\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"6\" fill=\"#b00\"/></g>\n";
    // Taken before the label is placed, so the label cannot land on its own dot.
    posti.prendi_punto(x, y, 6);
    etichette += posti.etichetta(x, y, T(messaggio::isp_fine_percorso, {numero(static_cast<long>(lunghezza))}),
                                 "fill=\"#b00\" font-weight=\"bold\"", 11, intorno) +
                 "\n";
  }
  // All the station circles are reserved in a first pass; with a single loop, one station's name
  // could cover the circle of the next.
  for (const auto& b : s.stazioni) {
    const auto [x, y] = punto(b.metri);
    marchi += "<g class=\"stazione\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) +
              "\" r=\"6\" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/></g>\n";
    posti.prendi_punto(x, y, 6);
  }
  for (const auto& b : s.stazioni) {
    const auto [x, y] = punto(b.metri);
    etichette += posti.etichetta(x, y, b.nome, "font-weight=\"bold\"", 11, intorno) + "\n";
  }
  // Signals and boards reserve the place of their labels only, not of their small marks.
  for (const auto& b : s.segnali) {
    const auto [x, y] = punto(b.metri);
    marchi += "<g class=\"segnale\"><path d=\"M" + num(x) + " " + num(y - 6) + " l4 8 l-8 0 z\" fill=\"#d00\"/></g>\n";
    etichette += posti.etichetta(x, y, b.nome, "fill=\"#d00\"", 8, intorno) + "\n";
  }
  for (const auto& b : s.cartelli) {
    const auto [x, y] = punto(b.metri);
    marchi += "<g class=\"cartello\"><rect x=\"" + num(x - 2) + "\" y=\"" + num(y - 2) +
              "\" width=\"4\" height=\"4\" fill=\"#c80\"/></g>\n";
    etichette += posti.etichetta(x, y, b.nome, "fill=\"#a60\"", 7, intorno) + "\n";
  }
  // Starts one step in and stops short of the end, which has its own label. Coming last, these
  // labels take only the room left over.
  for (double m = km; m < lunghezza; m += km) {
    const auto [x, y] = punto(m);
    etichette +=
        posti.etichetta(x, y, etichetta_km(c, m), "fill=\"#888\"", 8, {{4, 12}, {-4, 12}, {4, -4}, {-4, -4}}) + "\n";
  }
  o += marchi + "<g class=\"etichette\">\n" + etichette + "</g>\n</svg>\n";
  return o;
}

// Stacks lanes for the objects over three panels for the values, all sharing the horizontal scale
// X, so that anything at one distance lines up from top to bottom.
std::string svg_profilo(const compilati& c, lingua l) {
  const auto T = [l](messaggio m, std::initializer_list<testo_autore> v = {}) { return testo(m, v).in(l); };
  // The left margin holds the lanes' titles, the longest of language `l` too.
  std::size_t titolo = 0;
  for (const messaggio m :
       {messaggio::isp_corsia_curve, messaggio::isp_corsia_montagna, messaggio::isp_corsia_rallentamenti,
        messaggio::isp_corsia_cartelli, messaggio::isp_corsia_segnali})
    titolo = std::max(titolo, T(m).size());
  // Allows 6 pixels for each byte of the longest title plus 12: 20 bytes give a margin of 132.
  // Bytes are never fewer than characters, so accents only widen it.
  const int W = 1200, H = 880, ML = std::max(80, 12 + 6 * static_cast<int>(titolo)), MR = 30;
  const auto& celle = c.p.celle();
  // The start of the cell after the last one is the end of the track.
  const auto lunghezza = static_cast<double>(inizio_cella(static_cast<std::int64_t>(celle.size())));
  auto X = [&](double m) { return ML + m / std::max(1.0, lunghezza) * (W - ML - MR); };
  // Elevation from the gradients (per mille over 50 m a cell), over the
  // cells that carry one.
  std::size_t fine = celle.size();
  while (fine > 0 && celle[fine - 1].pendenza == 0) --fine;
  // Holds heights at the cell boundaries, one more than the cells summed, starting from 0 at the
  // route's start. Stored gradients carry an offset that is taken off first: 10 per mille over 50
  // m raises the line by 0.5 m. Trailing cells with a stored 0 were cut off above, as they would
  // otherwise read as a steep fall.
  std::vector<double> quota{0.0};
  for (std::size_t n = 0; n < fine; ++n)
    quota.push_back(quota.back() + (celle[n].pendenza - scarto_pendenza) * static_cast<double>(metri_cella) / 1000.0);

  struct pannello {
    std::string titolo;
    const char* unita;
    double alto;
    std::vector<double> valori;  // one per cell boundary or cell
    const char* colore;
    // True when a value holds for a whole cell and is drawn as a step; false when the values sit
    // on the boundaries and are joined by slopes.
    bool a_gradini;
  };
  std::vector<double> vel, ade;
  // The limit is stored in units of 5 km/h: 20 means 100 km/h.
  for (const cella& k : celle) vel.push_back(k.limite_velocita * 5.0), ade.push_back(k.aderenza);
  // The order matters below: the station lines start at the top of the first panel, and the
  // distance axis hangs from the bottom of the last.
  const pannello pannelli[] = {{T(messaggio::isp_quota), "m", 180, quota, "#2a7a2a", false},
                               {T(messaggio::isp_limite), "km/h", 400, vel, "#1f4e9a", true},
                               {T(messaggio::isp_aderenza), "%", 620, ade, "#8a3ab9", true}};
  std::string o = inizio_svg(W, H, T(messaggio::isp_profilo_titolo));
  o += "<text x=\"" + std::to_string(ML) + "\" y=\"28\" font-size=\"16\">" +
       testo_xml(T(messaggio::isp_profilo_metri)) + "</text>\n";
  const double altezza = 180;
  for (const pannello& p : pannelli) {
    // Needs at least one value in each panel, since the result is dereferenced; the last two
    // panels have one for each cell of the track.
    double lo = *std::min_element(p.valori.begin(), p.valori.end());
    double hi = *std::max_element(p.valori.begin(), p.valori.end());
    // A flat line would give a zero range and a division by zero in Y; widened by 1, it is drawn
    // along the bottom of the panel.
    if (hi - lo < 1) hi = lo + 1;
    auto Y = [&](double v) { return p.alto + altezza - (v - lo) / (hi - lo) * altezza; };
    o += "<text x=\"" + std::to_string(ML) + "\" y=\"" + num(p.alto - 8) + "\" font-weight=\"bold\">" +
         testo_xml(p.titolo) + " (" + p.unita + ")</text>\n<rect x=\"" + std::to_string(ML) + "\" y=\"" + num(p.alto) +
         "\" width=\"" + std::to_string(W - ML - MR) + "\" height=\"" + num(altezza) +
         "\" fill=\"none\" stroke=\"#999\"/>\n";
    // Example: limits from 0 to 150 give a raw step of 37.5, rounded up to 50, with ticks at 0,
    // 50, 100 and 150.
    const double py = passo_tondo(hi - lo, 4);
    for (double t = std::ceil(lo / py) * py; t <= hi; t += py)
      o += "<text x=\"" + std::to_string(ML - 6) + "\" y=\"" + num(Y(t) + 4) + "\" text-anchor=\"end\" fill=\"#555\">" +
           intero(t) + "</text>\n";
    o += "<polyline fill=\"none\" stroke=\"" + std::string(p.colore) + "\" stroke-width=\"1.5\" points=\"";
    // A step panel writes two points for each cell, at its start and at its end, at the same
    // height; the next cell's first point then makes the vertical edge.
    for (std::size_t n = 0; n < p.valori.size(); ++n) {
      if (p.a_gradini)
        o += num(X(static_cast<double>(inizio_cella(static_cast<std::int64_t>(n))))) + "," + num(Y(p.valori[n])) + " ";
      o += num(X(static_cast<double>(inizio_cella(static_cast<std::int64_t>(p.a_gradini ? n + 1 : n))))) + "," +
           num(Y(p.valori[n])) + " ";
    }
    o += "\"/>\n";
  }
  // The distance axis: metres along the route and the route's own progressive.
  const double km = passo_tondo(lunghezza, 10);
  // The bottom of the lowest panel, 620 + 180 = 800; the station lines and the end line run down
  // to here too.
  const double base = pannelli[2].alto + altezza;
  o += "<g fill=\"#555\" stroke=\"none\">\n";
  for (double m = 0; m <= lunghezza; m += km)
    o += "<line x1=\"" + num(X(m)) + "\" y1=\"" + num(base) + "\" x2=\"" + num(X(m)) + "\" y2=\"" + num(base + 5) +
         "\" stroke=\"#555\"/><text x=\"" + num(X(m)) + "\" y=\"" + num(base + 18) + "\" text-anchor=\"middle\">" +
         std::to_string(static_cast<long>(m)) + " m</text><text x=\"" + num(X(m)) + "\" y=\"" + num(base + 32) +
         "\" text-anchor=\"middle\" font-size=\"10\">" + etichetta_km(c, m) + "</text>\n";
  o += "</g>\n";
  // Lanes above the panels: curves (right above the line, left below),
  // mountain stretches, slowdowns, boards and signals.
  struct corsia {
    std::string titolo;
    double y, h;
  };
  // The lanes fill the strip from y = 40 to 162, above the first panel at 180; a taller lane means
  // moving the ones below it.
  const corsia curve_c{T(messaggio::isp_corsia_curve), 40, 26}, monti_c{T(messaggio::isp_corsia_montagna), 70, 10},
      rall_c{T(messaggio::isp_corsia_rallentamenti), 84, 22}, cartelli_c{T(messaggio::isp_corsia_cartelli), 110, 36},
      segnali_c{T(messaggio::isp_corsia_segnali), 150, 12};
  for (const corsia& k : {curve_c, monti_c, rall_c, cartelli_c, segnali_c})
    o += "<text x=\"" + std::to_string(ML - 6) + "\" y=\"" + num(k.y + k.h / 2 + 4) +
         "\" text-anchor=\"end\" font-size=\"10\" fill=\"#333\">" + testo_xml(k.titolo) + "</text><rect x=\"" +
         std::to_string(ML) + "\" y=\"" + num(k.y) + "\" width=\"" + std::to_string(W - ML - MR) + "\" height=\"" +
         num(k.h) + "\" fill=\"#f4f6fa\"/>\n";
  o += "<line x1=\"" + std::to_string(ML) + "\" x2=\"" + std::to_string(W - MR) + "\" y1=\"" +
       num(curve_c.y + curve_c.h / 2) + "\" y2=\"" + num(curve_c.y + curve_c.h / 2) + "\" stroke=\"#999\"/>\n";
  // The width has a floor of half a pixel, so that a very short curve on a long route stays
  // visible.
  for (const curva& k : curve(c))
    o += "<g class=\"curva\"><rect x=\"" + num(X(static_cast<double>(k.inizio))) + "\" y=\"" +
         num(k.destra ? curve_c.y + 1 : curve_c.y + curve_c.h / 2) + "\" width=\"" +
         num(std::max(0.5, X(static_cast<double>(k.fine + 1)) - X(static_cast<double>(k.inizio)))) + "\" height=\"" +
         num(curve_c.h / 2 - 1) + "\" fill=\"" + (k.destra ? "#e67e22" : "#16a085") + "\"/></g>\n";
  // Each drawn object carries its place as the author wrote it (data-da,
  // data-a, data-metri), the same the summary and the viewer give.
  for (const montagna& m : montagne(c))
    o += "<g class=\"montagna\" data-codice=\"" + std::to_string(m.codice_autore()) + "\" data-da=\"" +
         std::to_string(m.da_metri()) + "\" data-a=\"" + std::to_string(m.a_metri()) + "\"><rect x=\"" +
         num(X(static_cast<double>(m.da_metri()))) + "\" y=\"" + num(monti_c.y + 1) + "\" width=\"" +
         num(std::max(1.0, X(static_cast<double>(m.a_metri())) - X(static_cast<double>(m.da_metri())))) +
         "\" height=\"" + num(monti_c.h - 2) + "\" fill=\"#b08050\"/></g>\n";
  // The priority here is slowdowns, stations, boards, then the route's end.
  spazio posti;
  std::string etichette;
  const auto& cel = c.p.celle();
  for (std::size_t n = 0; n < cel.size(); ++n) {
    if (cel[n].tipo != tipo_cella::inizio_rallentamento) continue;
    // Looks ahead for the matching end. If there is none, the index stops at the number of cells
    // and the bar is drawn to the last cell.
    std::size_t fine_r = n;
    while (fine_r < cel.size() && cel[fine_r].tipo != tipo_cella::fine_rallentamento) ++fine_r;
    const double da = static_cast<double>(posizione_oggetto(static_cast<std::int64_t>(n)));
    const double a =
        static_cast<double>(posizione_oggetto(static_cast<std::int64_t>(std::min(fine_r, cel.size() - 1))));
    // The advance cell, when the slowdown has one, 24 cells before its start.
    constexpr auto prima = static_cast<std::size_t>(celle_avviso);
    // The first test must come first: the indexes are unsigned, and n - prima would wrap round for
    // a slowdown near the start.
    const bool con_avviso = n >= prima && cel[n - prima].tipo == tipo_cella::avviso_rallentamento;
    const double avviso =
        con_avviso ? static_cast<double>(posizione_oggetto(static_cast<std::int64_t>(n - prima))) : da;
    // The opening tag is left unfinished: both branches below close it, the first after adding the
    // advance position and the dashed line leading to the start.
    o += "<g class=\"rallentamento\" data-da=\"" + intero(da) + "\" data-a=\"" + intero(a) + "\"";
    if (con_avviso)
      o += " data-avviso=\"" + intero(avviso) + "\"><line x1=\"" + num(X(avviso)) + "\" x2=\"" + num(X(da)) +
           "\" y1=\"" + num(rall_c.y + 6) + "\" y2=\"" + num(rall_c.y + 6) +
           "\" stroke=\"#d35400\" stroke-dasharray=\"2 2\"/>";
    else
      o += ">";
    o += "<rect x=\"" + num(X(da)) + "\" y=\"" + num(rall_c.y + 2) + "\" width=\"" + num(std::max(2.0, X(a) - X(da))) +
         "\" height=\"8\" fill=\"#d35400\"/></g>\n";
    // The speed comes from the start cell, while the label stands at the advance cell if there is
    // one. It has a single candidate place, so it is left out when it would run into an earlier
    // label.
    etichette += posti.etichetta(X(avviso), rall_c.y + 20, std::to_string(cel[n].valore_a) + " km/h",
                                 "fill=\"#d35400\"", 9, {{0, 0}}) +
                 "\n";
  }
  const segni s = raccogli(c);
  // A station's line crosses all three panels, so its values can be read off each of them.
  for (const auto& b : s.stazioni) {
    o += "<g class=\"stazione\" data-metri=\"" + intero(b.metri) + "\"><line x1=\"" + num(X(b.metri)) + "\" y1=\"" +
         num(pannelli[0].alto) + "\" x2=\"" + num(X(b.metri)) + "\" y2=\"" + num(base) +
         "\" stroke=\"black\" stroke-dasharray=\"4 3\"/></g>\n";
    etichette += posti.etichetta(X(b.metri), pannelli[0].alto + 12, b.nome, "font-weight=\"bold\"", 11,
                                 {{3, 0}, {-3, 0}, {3, 14}, {-3, 14}}) +
                 "\n";
  }
  // Signals get a mark without a name here, unlike on the plan.
  for (const auto& b : s.segnali) {
    o += "<g class=\"segnale\" data-metri=\"" + intero(b.metri) + "\"><path d=\"M" + num(X(b.metri)) + " " +
         num(segnali_c.y + 2) + " l4 8 l-8 0 z\" fill=\"#d00\"/></g>\n";
  }
  // The maximum-speed indicator boards beside the indication boards.
  for (const auto& b : s.indicatori)
    o += "<g class=\"indicatore\" data-metri=\"" + intero(b.metri) + "\"><rect x=\"" + num(X(b.metri) - 1.5) +
         "\" y=\"" + num(cartelli_c.y + 1) + "\" width=\"3\" height=\"5\" fill=\"#06c\"/></g>\n";
  for (const auto& b : s.cartelli) {
    o += "<g class=\"cartello\" data-metri=\"" + intero(b.metri) + "\"><rect x=\"" + num(X(b.metri) - 1.5) + "\" y=\"" +
         num(cartelli_c.y + 1) + "\" width=\"3\" height=\"5\" fill=\"#c80\"/></g>\n";
    // The three candidates are rows at y = 125, 135 and 145, all inside the lane that ends at 146,
    // so close boards step down instead of losing their text.
    etichette +=
        posti.etichetta(X(b.metri), cartelli_c.y + 15, b.nome, "fill=\"#a60\"", 8, {{1, 0}, {1, 10}, {1, 20}}) + "\n";
  }
  // The route's end, and the run-out past it shaded.
  const double fine_l = c.con_scenario ? c.s(voce::treno).valore_2 : lunghezza;
  // Without a scenario the end falls on the track's length and the shaded area has no width.
  o += "<g class=\"fine_percorso\"><rect x=\"" + num(X(fine_l)) + "\" y=\"" + num(curve_c.y) + "\" width=\"" +
       num(X(lunghezza) - X(fine_l)) + "\" height=\"" + num(base - curve_c.y) +
       "\" fill=\"#888\" fill-opacity=\"0.12\"/><line x1=\"" + num(X(fine_l)) + "\" x2=\"" + num(X(fine_l)) +
       "\" y1=\"" + num(curve_c.y - 4) + "\" y2=\"" + num(base) + "\" stroke=\"#b00\" stroke-width=\"2\"/></g>\n";
  etichette +=
      posti.etichetta(X(fine_l), curve_c.y - 6, T(messaggio::isp_fine_percorso, {numero(static_cast<long>(fine_l))}),
                      "fill=\"#b00\" font-weight=\"bold\"", 11, {{4, 0}, {-4, 0}}) +
      "\n";
  // Added after the shading and the lines, so that the texts stay readable over them.
  o += "<g class=\"etichette\">\n" + etichette + "</g>\n";
  o += "</svg>\n";
  return o;
}

}  // namespace scenario::ispeziona
