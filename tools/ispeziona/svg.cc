#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "description/codifica_1252.h"

namespace scenario::ispeziona {

namespace {

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

std::string intero(double v) { return std::to_string(std::llround(v)); }

std::string xml(const std::string& s) {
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

// A round step for about `quanti` ticks over `ampiezza`.
double passo_tondo(double ampiezza, int quanti) {
  const double grezzo = ampiezza / quanti;
  const double p = std::pow(10.0, std::floor(std::log10(grezzo > 0 ? grezzo : 1)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (grezzo <= m * p) return m * p;
  return 10 * p;
}

std::string inizio_svg(int w, int h, const std::string& titolo) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
         std::to_string(h) + "\" font-family=\"sans-serif\" font-size=\"11\">\n<title>" + xml(titolo) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

// The stations (position), signals and boards (cell - 1) in metres.
struct segni {
  struct segno {
    double metri;
    std::string nome;
  };
  std::vector<segno> stazioni, segnali, cartelli;
};

segni raccogli(const compilati& c) {
  segni s;
  if (c.con_scenario)
    for (std::int32_t e = voce::prima_stazione; e < voce::primo_cartello && !c.s(e).testo.empty(); ++e)
      s.stazioni.push_back({static_cast<double>(c.s(e).valore_3), da_1252_a_utf8(c.s(e).testo)});
  if (c.con_percorso) {
    const auto& celle = c.p.celle();
    for (std::size_t n = 0; n < celle.size(); ++n) {
      const double metri = (static_cast<double>(n) - 1) * 50;
      if (celle[n].tipo == tipo_cella::segnale)
        s.segnali.push_back({metri, std::string("S").append(std::to_string(s.segnali.size() + 1))});
      if (celle[n].tipo == tipo_cella::cartello) {
        std::string t;
        if (c.con_scenario && celle[n].valore_a >= 1 && celle[n].valore_a <= voce::primo_cartello)
          t = da_1252_a_utf8(c.s(celle[n].valore_a).testo);
        s.cartelli.push_back({metri, t});
      }
    }
  }
  return s;
}

}  // namespace

std::string svg_pianta(const compilati& c) {
  const int W = 1000, H = 800, M = 70;
  const griglia_linea& g = c.g;
  // The computed points (empty ones are skipped), thinned to a few thousand.
  std::int64_t ultimo = g.ultimo();
  while (ultimo > 0 && g.tipo(ultimo, 0) == griglia_linea::genere::vuoto) --ultimo;
  const std::int64_t passo = std::max<std::int64_t>(1, ultimo / 4000);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (std::int64_t n = 0; n <= ultimo; ++n) {
    x0 = std::min(x0, g.valore(n, 0)), x1 = std::max(x1, g.valore(n, 0));
    y0 = std::min(y0, g.valore(n, 1)), y1 = std::max(y1, g.valore(n, 1));
  }
  const double scala = std::min((W - 2 * M) / std::max(1.0, x1 - x0), (H - 2 * M) / std::max(1.0, y1 - y0));
  const double margine_x = (W - 2 * M - (x1 - x0) * scala) / 2;
  auto X = [&](double x) { return M + margine_x + (x - x0) * scala; };
  auto Y = [&](double y) { return H - M - (y - y0) * scala; };
  auto punto = [&](double metri) {
    const auto n = static_cast<std::int64_t>(std::clamp(metri, 0.0, static_cast<double>(ultimo)));
    return std::pair{X(g.valore(n, 0)), Y(g.valore(n, 1))};
  };

  std::string o = inizio_svg(W, H, "Ground plan");
  o += "<text x=\"" + std::to_string(M) + "\" y=\"30\" font-size=\"16\">Ground plan (metres)</text>\n";
  // Axes with ticks in metres.
  // About one tick every 90 pixels.
  const double px = passo_tondo(x1 - x0, std::max(1, static_cast<int>((x1 - x0) * scala / 90)));
  const double py = passo_tondo(y1 - y0, std::max(1, static_cast<int>((y1 - y0) * scala / 90)));
  o += "<g stroke=\"#999\" fill=\"none\"><rect x=\"" + num(X(x0)) + "\" y=\"" + num(Y(y1)) + "\" width=\"" +
       num((x1 - x0) * scala) + "\" height=\"" + num((y1 - y0) * scala) + "\"/></g>\n<g fill=\"#555\">\n";
  for (double t = std::ceil(x0 / px) * px; t <= x1; t += px)
    o +=
        "<text x=\"" + num(X(t)) + "\" y=\"" + num(Y(y0) + 16) + "\" text-anchor=\"middle\">" + intero(t) + "</text>\n";
  for (double t = std::ceil(y0 / py) * py; t <= y1; t += py)
    o +=
        "<text x=\"" + num(X(x0) - 6) + "\" y=\"" + num(Y(t) + 4) + "\" text-anchor=\"end\">" + intero(t) + "</text>\n";
  o += "</g>\n<polyline fill=\"none\" stroke=\"#1f4e9a\" stroke-width=\"2\" points=\"";
  for (std::int64_t n = 0; n <= ultimo; n += passo) o += num(X(g.valore(n, 0))) + "," + num(Y(g.valore(n, 1))) + " ";
  o += num(X(g.valore(ultimo, 0))) + "," + num(Y(g.valore(ultimo, 1))) + "\"/>\n";
  // Kilometre marks along the route.
  const double km = ultimo > 60000 ? 10000 : ultimo > 20000 ? 5000 : 1000;
  o += "<g class=\"chilometri\" fill=\"#888\" font-size=\"9\">\n";
  for (double m = 0; m <= ultimo; m += km) {
    const auto [x, y] = punto(m);
    o += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"2\"/><text x=\"" + num(x + 4) + "\" y=\"" +
         num(y + 12) + "\">km " + std::to_string(static_cast<long>(m / 1000)) + "</text>\n";
  }
  o += "</g>\n";
  const segni s = raccogli(c);
  for (const auto& b : s.cartelli) {
    const auto [x, y] = punto(b.metri);
    o += "<g class=\"cartello\"><rect x=\"" + num(x - 2) + "\" y=\"" + num(y - 2) +
         "\" width=\"4\" height=\"4\" fill=\"#c80\"/><text x=\"" + num(x + 5) + "\" y=\"" + num(y - 4) +
         "\" font-size=\"7\" fill=\"#c80\">" + xml(b.nome) + "</text></g>\n";
  }
  for (const auto& b : s.segnali) {
    const auto [x, y] = punto(b.metri);
    o += "<g class=\"segnale\"><path d=\"M" + num(x) + " " + num(y - 6) + " l4 8 l-8 0 z\" fill=\"#d00\"/><text x=\"" +
         num(x + 6) + "\" y=\"" + num(y + 3) + "\" font-size=\"8\" fill=\"#d00\">" + xml(b.nome) + "</text></g>\n";
  }
  for (const auto& b : s.stazioni) {
    const auto [x, y] = punto(b.metri);
    o += "<g class=\"stazione\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) +
         "\" r=\"6\" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/><text x=\"" + num(x + 9) + "\" y=\"" +
         num(y - 8) + "\" font-weight=\"bold\">" + xml(b.nome) + "</text></g>\n";
  }
  o += "</svg>\n";
  return o;
}

std::string svg_profilo(const compilati& c) {
  const int W = 1200, H = 760, ML = 80, MR = 30;
  const auto& celle = c.p.celle();
  const double lunghezza = 50.0 * static_cast<double>(celle.size());
  auto X = [&](double m) { return ML + m / std::max(1.0, lunghezza) * (W - ML - MR); };
  // Elevation from the gradients (per mille over 50 m a cell), over the
  // cells that carry one.
  std::size_t fine = celle.size();
  while (fine > 0 && celle[fine - 1].pendenza == 0) --fine;
  std::vector<double> quota{0.0};
  for (std::size_t n = 0; n < fine; ++n) quota.push_back(quota.back() + (celle[n].pendenza - 100) * 50.0 / 1000.0);

  struct pannello {
    const char* titolo;
    const char* unita;
    double alto;
    std::vector<double> valori;  // one per cell boundary or cell
    const char* colore;
    bool a_gradini;
  };
  std::vector<double> vel, ade;
  for (const cella& k : celle) vel.push_back(k.limite_velocita * 5.0), ade.push_back(k.aderenza);
  const pannello pannelli[] = {{"Elevation from the gradients", "m", 60, quota, "#2a7a2a", false},
                               {"Speed limit", "km/h", 280, vel, "#1f4e9a", true},
                               {"Adhesion", "%", 500, ade, "#8a3ab9", true}};
  std::string o = inizio_svg(W, H, "Longitudinal profile");
  o += "<text x=\"" + std::to_string(ML) +
       "\" y=\"28\" font-size=\"16\">Longitudinal profile (metres along the route)</text>\n";
  const double altezza = 180;
  for (const pannello& p : pannelli) {
    double lo = *std::min_element(p.valori.begin(), p.valori.end());
    double hi = *std::max_element(p.valori.begin(), p.valori.end());
    if (hi - lo < 1) hi = lo + 1;
    auto Y = [&](double v) { return p.alto + altezza - (v - lo) / (hi - lo) * altezza; };
    o += "<text x=\"" + std::to_string(ML) + "\" y=\"" + num(p.alto - 8) + "\" font-weight=\"bold\">" + p.titolo +
         " (" + p.unita + ")</text>\n<rect x=\"" + std::to_string(ML) + "\" y=\"" + num(p.alto) + "\" width=\"" +
         std::to_string(W - ML - MR) + "\" height=\"" + num(altezza) + "\" fill=\"none\" stroke=\"#999\"/>\n";
    const double py = passo_tondo(hi - lo, 4);
    for (double t = std::ceil(lo / py) * py; t <= hi; t += py)
      o += "<text x=\"" + std::to_string(ML - 6) + "\" y=\"" + num(Y(t) + 4) + "\" text-anchor=\"end\" fill=\"#555\">" +
           intero(t) + "</text>\n";
    o += "<polyline fill=\"none\" stroke=\"" + std::string(p.colore) + "\" stroke-width=\"1.5\" points=\"";
    for (std::size_t n = 0; n < p.valori.size(); ++n) {
      if (p.a_gradini) o += num(X(50.0 * n)) + "," + num(Y(p.valori[n])) + " ";
      o += num(X(50.0 * (p.a_gradini ? n + 1 : n))) + "," + num(Y(p.valori[n])) + " ";
    }
    o += "\"/>\n";
  }
  // The distance axis with kilometre marks.
  const double km = passo_tondo(lunghezza, 12);
  o += "<g fill=\"#555\" stroke=\"none\">\n";
  for (double m = 0; m <= lunghezza; m += km)
    o += "<line x1=\"" + num(X(m)) + "\" y1=\"" + num(pannelli[2].alto + altezza) + "\" x2=\"" + num(X(m)) +
         "\" y2=\"" + num(pannelli[2].alto + altezza + 5) + "\" stroke=\"#555\"/><text x=\"" + num(X(m)) + "\" y=\"" +
         num(pannelli[2].alto + altezza + 18) + "\" text-anchor=\"middle\">" + std::to_string(static_cast<long>(m)) +
         " (km " + std::to_string(static_cast<long>(m / 1000)) + ")</text>\n";
  o += "</g>\n";
  const segni s = raccogli(c);
  for (const auto& b : s.stazioni)
    o += "<g class=\"stazione\"><line x1=\"" + num(X(b.metri)) + "\" y1=\"" + num(pannelli[0].alto) + "\" x2=\"" +
         num(X(b.metri)) + "\" y2=\"" + num(pannelli[2].alto + altezza) +
         "\" stroke=\"black\" stroke-dasharray=\"4 3\"/><text x=\"" + num(X(b.metri) + 3) + "\" y=\"" +
         num(pannelli[0].alto + 12) + "\" font-weight=\"bold\">" + xml(b.nome) + "</text></g>\n";
  for (const auto& b : s.segnali)
    o += "<g class=\"segnale\"><path d=\"M" + num(X(b.metri)) + " " + num(pannelli[1].alto + altezza - 10) +
         " l4 8 l-8 0 z\" fill=\"#d00\"/></g>\n";
  o += "</svg>\n";
  return o;
}

}  // namespace scenario::ispeziona
