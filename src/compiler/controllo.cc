#include "compiler/controllo.h"

#include <algorithm>

#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

std::string u8(std::string_view s) { return da_1252_a_utf8(std::string(s)); }

// A name in double quotes.
std::string q(std::string_view s) {
  std::string r(1, '"');
  r.append(s);
  r.push_back('"');
  return r;
}

std::string minuscolo(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::size_t distanza(std::string_view a, std::string_view b) {
  std::vector<std::size_t> riga(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = riga[0];
    riga[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t su = riga[j];
      riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = su;
    }
  }
  return riga[b.size()];
}

std::string ore(std::int64_t h, std::int64_t m, std::int64_t s) {
  auto due = [](std::int64_t v) {
    std::string t = std::to_string(v);
    if (v < 10) t.insert(t.begin(), '0');
    return t;
  };
  return due(h) + ":" + due(m) + ":" + due(s);
}

std::string ore(std::int64_t secondi) { return ore(secondi / 3600, secondi / 60 % 60, secondi % 60); }

// Where the first byte outside ASCII of a text lies, lines ended as the
// field reader ends them.
std::optional<punto_file> primo_non_ascii(std::string_view byte) {
  std::int32_t riga = 1;
  std::size_t inizio_riga = 0;
  for (std::size_t i = 0; i < byte.size(); ++i) {
    const auto b = static_cast<unsigned char>(byte[i]);
    if (b >= 0x80) return punto_file{riga, static_cast<std::int32_t>(i - inizio_riga + 1)};
    if (b == '\n' || (b == '\r' && !(i + 1 < byte.size() && byte[i + 1] == '\n'))) {
      ++riga;
      inizio_riga = i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

void controllo_descrizioni::trova(genere_problema g, punto_file p, std::string testo) {
  problema x;
  x.genere = g;
  x.dove = {file_, p.riga, p.colonna};
  x.dettaglio = std::move(testo);
  problemi_.push_back(std::move(x));
}

bool controllo_descrizioni::ha_errori() const {
  return std::any_of(problemi_.begin(), problemi_.end(),
                     [](const problema& x) { return x.genere == genere_problema::errore; });
}

// The file's encoding: a file saved as UTF-8 is read byte for byte.
void controllo_descrizioni::file_aperto(quale_file f, std::string_view dati) {
  file_ = f;
  dove_ = {};
  riga_in_piu_ = 0;
  riga_ignota_ = 0;
  testa_mancante_ = false;
  if (!sembra_utf8(dati)) return;
  const std::optional<punto_file> p = primo_non_ascii(dati);
  avviso(p.value_or(punto_file{}),
         "the file looks like UTF-8, not Windows-1252: each accented letter is read as two wrong characters; "
         "convert it, for instance with iconv -f UTF-8 -t WINDOWS-1252 " +
             (f == quale_file::linea ? nome_linea_ : nome_treno_) + " > converted.txt");
}

void controllo_descrizioni::senza_generale(quale_file f) {
  // Without it the line file stops the compile (status 102).
  if (f != quale_file::treno) return;
  errore({},
         "no \"[generale]\" line: the train file is not read at all and the scenario gets no train; "
         "begin the file with a \"[generale]\" line");
}

// What the compile would take silently in the value's field itself.
void controllo_descrizioni::valore_letto(const forma_record& f, std::size_t i, const valori_letti& v,
                                         const lettore_campi& l) {
  if (i == 0) scarsi_ = false;
  const std::string n = std::to_string(i + 1);
  if (f.valori[i].larghezza == 't') {
    if (l.virgolette_aperte())
      errore(l.ultimo(), "the double quote that opens value " + n + " of \"" + std::string(f.nome) +
                             "\" is never closed: the text takes the rest of the file");
  } else {
    const std::string_view c = l.campo();
    std::size_t j = (!c.empty() && (c[0] == '-' || c[0] == '+')) ? 1 : 0;
    const bool solo_cifre =
        std::all_of(c.begin() + static_cast<std::ptrdiff_t>(j), c.end(), [](char x) { return x >= '0' && x <= '9'; });
    if (!solo_cifre && l.ultimo().riga == dove_.riga)
      avviso(l.ultimo(), "value " + n + " of " + q(f.nome) + " reads \"" + u8(c) + "\" as " + std::to_string(v[i]) +
                             (c.find('.') != std::string_view::npos || c.find(',') != std::string_view::npos
                                  ? ": a number field takes whole numbers only, without a decimal point"
                                  : ": a number field takes only digits, with an optional sign"));
  }
  if (!scarsi_ && l.ultimo().riga != dove_.riga) {
    scarsi_ = true;
    avviso(dove_, q(f.nome) + " takes " + std::to_string(f.valori.size()) + " values but its line ends before value " +
                      n + ", which is read from line " + std::to_string(l.ultimo().riga));
  }
}

void controllo_descrizioni::oltre_la_fine(std::string_view nome, std::int64_t p, std::int64_t margine) {
  if (!lunghezza_) return;
  if (p <= *lunghezza_ || p + margine > fine_binario(ultima_cella(*lunghezza_))) return;
  avviso(dove_, q(nome) + " at " + std::to_string(p) + " m lies past the route's end (" + std::to_string(*lunghezza_) +
                    " m), in the " + std::to_string(coda_percorso) +
                    " m of track after it: keep every record within the route length");
}

void controllo_descrizioni::avviso_avvolto(const std::string& cosa, std::int64_t v, std::int64_t min, std::int64_t max,
                                           std::int64_t memorizzato, const std::string& unita) {
  if (v >= min && v <= max) return;
  avviso(dove_, cosa + " " + std::to_string(v) + unita + " does not fit: it must lie between " + std::to_string(min) +
                    " and " + std::to_string(max) + ", and is stored wrapped as " + std::to_string(memorizzato) +
                    unita);
}

// The line as a whole, then what the record's row says the check looks at.
void controllo_descrizioni::record_letto(const forma_record& f, const valori_letti& n, const lettore_campi& l) {
  // Read out of step, the rest of the line the record ended on is keys the
  // author never meant: one warning is enough.
  if (scarsi_) riga_in_piu_ = l.ultimo().riga;
  if (!l.a_capo() && !scarsi_) {
    riga_in_piu_ = l.ultimo().riga;
    if (f.valori.back().larghezza == 't')
      avviso(l.ultimo(), "the text " + q(u8(n.testo)) +
                             " is cut by a comma: the rest of the line is read as keys; write the text in "
                             "double quotes to keep the comma");
    else
      avviso(dove_, "the line has more fields than \"" + std::string(f.nome) + "\" takes (" +
                        std::to_string(f.valori.size()) + " values): the rest is read as keys and dropped");
  }
  if (f.margine != 0) oltre_la_fine(f.nome, n[0], f.margine);
  switch (f.controllo) {
    case verifica::nessuna:
      break;
    case verifica::lunghezza:
      lunghezza_ = n[0];
      break;
    case verifica::pendenza:
      avviso_avvolto("the gradient", n[1], -scarto_pendenza, 255 - scarto_pendenza,
                     basso8(n[1] + scarto_pendenza) - scarto_pendenza, " per mille");
      break;
    case verifica::aderenza:
      avviso_avvolto("the adhesion", n[1], 0, 255, basso8(n[1]), " %");
      break;
    case verifica::rallentamento:
      avviso_avvolto("the slowdown's speed", n[1], INT16_MIN, INT16_MAX, basso16(n[1]), " km/h");
      break;
    case verifica::abbattimento:
      if (n[1] > 0) avviso_avvolto("the point's value", n[1], 1, INT16_MAX, basso16(n[1]), "");
      break;
    case verifica::segnale:
      if (n[1] == 2) {
        const std::int64_t tempo = (n[10] >= 1 && n[10] <= 100) ? 101 : n[10];
        avviso_avvolto("the signal's time", tempo, 0, 255, basso8(tempo), "");
      }
      break;
    case verifica::orologio:
      if (n[1] > 59 || n[2] > 59)
        avviso(dove_, "the clock " + ore(n[0], n[1], n[2]) +
                          " has minutes or seconds above 59: its three values are stored as given");
      break;
    case verifica::stazione: {
      std::string nome = n.testo;
      while (!nome.empty() && nome.back() == ' ') nome.pop_back();
      nome = u8(nome);
      const std::int64_t h = n[13], m = n[14], s = n[15];
      const std::int64_t secondi = (h * 60 + m) * 60 + s;
      if (m > 59 || s > 59)
        avviso(dove_, "station " + q(nome) + ": the time " + ore(h, m, s) +
                          " has minutes or seconds above 59; it is stored as " + ore(secondi));
      if (ora_prima_ && secondi < *ora_prima_)
        avviso(dove_, "station " + q(nome) + " at " + ore(secondi) + " is timed before station " + q(nome_prima_) +
                          " at " + ore(*ora_prima_) + ", the station before it: station times must not go back");
      ora_prima_ = secondi;
      nome_prima_ = nome;
      break;
    }
  }
}

void controllo_descrizioni::chiave_senza_record(parte_file p, const std::string& k, bool non_letta) {
  switch (p) {
    case parte_file::generale: {
      bool traccia = false;
      for (const forma_record& f : righe_percorso)
        if (f.riconosce(k) && (griglia_ || !f.solo_con_griglia)) traccia = true;
      if (traccia) {
        if (!testa_mancante_)
          errore(dove_, "the track record " + q(u8(k)) +
                            " stands in the general section, where track records are not read: put a head "
                            "line such as \"[pendenze]\" after the general records");
        testa_mancante_ = true;
        riga_ignota_ = dove_.riga;
        return;
      }
      sconosciuta(k, righe_generali, false, "");
      return;
    }
    case parte_file::percorso:
      // Without the plan grid, curves are not records: their keys and
      // values are dropped as the author asked.
      if (non_letta) {
        riga_ignota_ = dove_.riga;
        return;
      }
      sconosciuta(k, righe_percorso, true, "after the general section");
      return;
    case parte_file::treno:
      sconosciuta(k, righe_treno, true, "of the line file");
      return;
  }
}

// A key that names no record of its part: said once a line, with the record
// it most likely means.
template <typename P>
void controllo_descrizioni::sconosciuta(const std::string& k, std::span<const P> proprie, bool altre,
                                        const char* dove_altre) {
  if (dove_.riga == riga_in_piu_ || dove_.riga == riga_ignota_) return;
  const std::string b = minuscolo(k);
  if (b.empty() || std::all_of(b.begin(), b.end(), [](char c) { return c == '-' || c == ' '; })) return;
  if (contiene(b, "[") && contiene(b, "]")) return;
  riga_ignota_ = dove_.riga;
  const std::string chi = "the key " + q(u8(k)) + " ";
  for (const forma_record& f : proprie) {
    forma_record ic = f;
    ic.regola = maiuscole::ignorate;
    if (f.regola == maiuscole::esatte && ic.riconosce(k)) {
      avviso(dove_, chi + "names no record: the words of \"" + std::string(f.nome) +
                        "\" must be written in lower case, exactly as shown");
      return;
    }
  }
  if (altre)
    for (const forma_record& f : righe_generali)
      if (f.riconosce(k)) {
        avviso(dove_, chi + "is a \"" + std::string(f.nome) + "\" record " + dove_altre + ", where it is not read");
        return;
      }
  const forma_record* vicina = nullptr;
  std::size_t migliore = 3;
  for (const forma_record& f : proprie) {
    std::size_t d = distanza(b, f.nome);
    // A word of the key near one of the record's words.
    std::size_t i = 0;
    while (i < b.size()) {
      std::size_t fine = b.find_first_of(" _", i);
      if (fine == std::string::npos) fine = b.size();
      const std::string_view parola = std::string_view(b).substr(i, fine - i);
      for (std::string_view p : f.parole)
        if (p.size() >= 4 && parola.size() >= 4) d = std::min(d, distanza(parola, p));
      i = fine + 1;
    }
    if (d < migliore) migliore = d, vicina = &f;
  }
  std::string m = chi + "names no record and is dropped; the values after it are read as keys";
  if (vicina) m += "; did you mean \"" + std::string(vicina->nome) + "\"?";
  avviso(dove_, m);
}

}  // namespace scenario
