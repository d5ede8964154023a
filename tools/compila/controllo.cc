/*
 * Reads the line file and then the train file with the compile's own key and value readers, and
 * collects warnings and errors for the author. controlla makes one controllo_file per file, which
 * holds the reader and the place of the last key. controlla_linea and controlla_treno take keys
 * from it, match them against the record rows, read the values through valori and pass them to
 * verifica_record; a key that matches nothing goes to sconosciuta. One stato_controllo serves both
 * files, so a route length or station time read from the line file still counts in the train file.
 */
#include "compila/controllo.h"

#include <algorithm>
#include <span>

#include "base/guasti.h"
#include "base/numeri.h"
#include "compiler/chiavi_record.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"

namespace scenario::compila {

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

// Edit distance: the fewest insertions, deletions and substitutions that turn a into b, with case
// counting. One row of the table is kept and overwritten for each letter of a. For "pendenza" and
// "pendenze" the one differing letter gives 1.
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

// Carries minutes and seconds but does not fold the hours into a day: 3725 gives 01:02:05 and
// 90000 gives 25:00:00.
std::string ore(std::int64_t secondi) { return ore(secondi / 3600, secondi / 60 % 60, secondi % 60); }

// generale, chiave and valori move one shared reader forward, so their order of calls is the order
// of the text. The file and the list of findings are held by reference and must outlive the
// object, and f.dati must hold a value, since the constructor dereferences it.
class controllo_file {
 public:
  controllo_file(const file_da_controllare& f, std::vector<diagnostica>& d) : f_(f), l_(*f.dati), d_(d) {}

  void avviso(punto_file p, std::string m) { d_.push_back({livello::avviso, f_.nome, p.riga, p.colonna, {}, m}); }
  void errore(punto_file p, std::string m) { d_.push_back({livello::errore, f_.nome, p.riga, p.colonna, {}, m}); }

  // The file's encoding: a file saved as UTF-8 is read byte for byte.
  void codifica() {
    if (!sembra_utf8(*f_.dati)) return;
    const std::optional<punto_testo> p = primo_non_ascii(*f_.dati);
    avviso({p ? p->riga : 0, p ? p->colonna : 0},
           "the file looks like UTF-8, not Windows-1252: each accented letter is read as two wrong characters; "
           "convert it, for instance with iconv -f UTF-8 -t WINDOWS-1252 " +
               f_.nome + " > converted.txt");
  }

  bool generale() { return trova_generale(l_); }

  std::optional<std::string> chiave(regola_trattini r) {
    std::optional<std::string> k = prossima_chiave(l_, r);
    // Kept because reading the values moves the reader on, while warnings about the record as a
    // whole point at its key.
    dove_ = l_.ultimo();
    return k;
  }
  punto_file dove() const { return dove_; }

  // Reads the record's values as the compile does and names what it would
  // take silently in the fields themselves.
  template <typename R>
  valori_letti valori(const R& f) {
    valori_letti v;
    bool scarsi = false;
    for (std::size_t i = 0; i < f.valori.size(); ++i) {
      const char k = f.valori[i].larghezza;
      auto n = [i] { return std::to_string(i + 1); };
      leggi_valore(l_, f.valori[i], v);
      if (k == 't') {
        if (l_.virgolette_aperte())
          errore(l_.ultimo(), "the double quote that opens value " + n() + " of \"" + std::string(f.nome) +
                                  "\" is never closed: the text takes the rest of the file");
      } else {
        // The raw field is looked at beside the value read from it. Past an optional sign only
        // digits pass, so 12.5 and 12a are reported and -3 is not; an empty field or a lone sign
        // has nothing to fail the test and stays silent.
        const std::string_view c = l_.campo();
        std::size_t j = (!c.empty() && (c[0] == '-' || c[0] == '+')) ? 1 : 0;
        const bool solo_cifre = std::all_of(c.begin() + static_cast<std::ptrdiff_t>(j), c.end(),
                                            [](char x) { return x >= '0' && x <= '9'; });
        if (!solo_cifre && l_.ultimo().riga == dove_.riga)
          avviso(l_.ultimo(), "value " + n() + " of " + q(f.nome) + " reads \"" + u8(c) + "\" as " +
                                  std::to_string(v[i]) +
                                  (c.find('.') != std::string_view::npos || c.find(',') != std::string_view::npos
                                       ? ": a number field takes whole numbers only, without a decimal point"
                                       : ": a number field takes only digits, with an optional sign"));
      }
      // With a row of four values and a line holding two, value 3 is the first whose field lies on
      // another line, so the warning names value 3 and the flag keeps value 4 quiet.
      if (!scarsi && l_.ultimo().riga != dove_.riga) {
        scarsi = true;
        avviso(dove_, q(f.nome) + " takes " + std::to_string(f.valori.size()) +
                          " values but its line ends before value " + n() + ", which is read from line " +
                          std::to_string(l_.ultimo().riga));
      }
    }
    // Read out of step, the rest of the line the record ended on is keys
    // the author never meant: one warning is enough.
    if (scarsi) riga_in_piu_ = l_.ultimo().riga;
    // Fields remain on the line after the last value. Their line is remembered so that sconosciuta
    // does not report them again as keys of their own.
    if (!l_.a_capo() && !scarsi) {
      riga_in_piu_ = l_.ultimo().riga;
      if (f.valori.back().larghezza == 't')
        avviso(l_.ultimo(), "the text " + q(u8(v.testo)) +
                                " is cut by a comma: the rest of the line is read as keys; write the text in "
                                "double quotes to keep the comma");
      else
        avviso(dove_, "the line has more fields than \"" + std::string(f.nome) + "\" takes (" +
                          std::to_string(f.valori.size()) + " values): the rest is read as keys and dropped");
    }
    return v;
  }

  // A key that names no record of its part: said once a line, with the
  // record it most likely means.
  template <typename P, typename A>
  void sconosciuta(const std::string& k, std::span<const P> proprie, std::span<const A> altre, const char* dove_altre) {
    // A line is skipped when its leftovers were already accounted for by valori, or when an
    // unknown key on it was already named.
    if (dove_.riga == riga_in_piu_ || dove_.riga == riga_ignota_) return;
    const std::string b = minuscolo(k);
    // Blank keys and rules of dashes, and below them head lines in square brackets, are layout and
    // not misspelled records.
    if (b.empty() || std::all_of(b.begin(), b.end(), [](char c) { return c == '-' || c == ' '; })) return;
    if (contiene(b, "[") && contiene(b, "]")) return;
    riga_ignota_ = dove_.riga;
    const std::string chi = "the key " + q(u8(k)) + " ";
    for (const P& f : proprie) {
      // A copy of the row that ignores case tells whether the capitals alone kept the key from
      // matching; this comes before the search for near names because it gives the exact cause.
      P ic = f;
      ic.regola = maiuscole::ignorate;
      if (f.regola == maiuscole::esatte && ic.riconosce(k)) {
        avviso(dove_, chi + "names no record: the words of \"" + std::string(f.nome) +
                          "\" must be written in lower case, exactly as shown");
        return;
      }
    }
    for (const A& f : altre)
      if (f.riconosce(k)) {
        avviso(dove_, chi + "is a \"" + std::string(f.nome) + "\" record " + dove_altre + ", where it is not read");
        return;
      }
    const P* vicina = nullptr;
    // Starting at 3 with a strict comparison lets through distances of 0 to 2; on a tie the
    // earlier row stays.
    std::size_t migliore = 3;
    for (const P& f : proprie) {
      std::size_t d = distanza(b, f.nome);
      // A word of the key near one of the record's words.
      std::size_t i = 0;
      while (i < b.size()) {
        std::size_t fine = b.find_first_of(" _", i);
        if (fine == std::string::npos) fine = b.size();
        const std::string_view parola = std::string_view(b).substr(i, fine - i);
        // Words under four letters are left out, since short words are close by length alone: two
        // words of two letters are at most 2 apart, which would already count as a match.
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

  // The rest of the key's line is read as keys the author never meant.
  void tace_riga() { riga_ignota_ = dove_.riga; }

 private:
  const file_da_controllare& f_;
  lettore_campi l_;
  std::vector<diagnostica>& d_;
  punto_file dove_{};
  std::int32_t riga_in_piu_ = 0;
  std::int32_t riga_ignota_ = 0;
};

// The track's last cell and the route's length, once the line file gave it.
struct misura_percorso {
  std::optional<std::int64_t> lunghezza;
  // Adds the tail to the route and rounds to whole cells, then turns the cells back into metres.
  // It dereferences lunghezza, so call it only once that is set.
  std::int64_t fine_binario() const { return metri_cella * arrotonda(in_celle(*lunghezza + coda_percorso)); }
};

// A record's position in the 7000 m after the route, where the compile takes
// it (the range test passes) but no train runs.
void oltre_la_fine(controllo_file& k, const misura_percorso& mp, std::string_view nome, std::int64_t p,
                   std::int64_t margine) {
  // The length is tested first because fine_binario needs it; until a record has given it, no
  // position is judged. A position exactly at the route's end is still inside.
  if (!mp.lunghezza || p <= *mp.lunghezza || p + margine > mp.fine_binario()) return;
  k.avviso(k.dove(), q(nome) + " at " + std::to_string(p) + " m lies past the route's end (" +
                         std::to_string(*mp.lunghezza) +
                         " m), in the 7000 m of track after it: keep every record within the route length");
}

void avviso_avvolto(controllo_file& k, const std::string& cosa, std::int64_t v, std::int64_t min, std::int64_t max,
                    std::int64_t memorizzato, const std::string& unita) {
  if (v >= min && v <= max) return;
  k.avviso(k.dove(), cosa + " " + std::to_string(v) + unita + " does not fit: it must lie between " +
                         std::to_string(min) + " and " + std::to_string(max) + ", and is stored wrapped as " +
                         std::to_string(memorizzato) + unita);
}

// What the check carries from one record to the next.
struct stato_controllo {
  misura_percorso mp;
  std::optional<std::int64_t> ora_prima;  // the station before
  std::string nome_prima;
};

// What a record's row says the check looks at, once its values are read.
template <typename R>
void verifica_record(controllo_file& k, stato_controllo& s, const R& f, const valori_letti& n) {
  if (f.margine != 0) oltre_la_fine(k, s.mp, f.nome, n[0], f.margine);
  switch (f.controllo) {
    case verifica::nessuna:
      break;
    case verifica::lunghezza:
      s.mp.lunghezza = n[0];
      break;
    case verifica::pendenza:
      // The gradient is stored in one byte after scarto_pendenza is added, so the largest that
      // fits, 255 - scarto_pendenza, becomes 255 exactly; the offset is taken off again to show
      // the author the value that results.
      avviso_avvolto(k, "the gradient", n[1], -scarto_pendenza, 255 - scarto_pendenza,
                     basso8(n[1] + scarto_pendenza) - scarto_pendenza, " per mille");
      break;
    case verifica::aderenza:
      avviso_avvolto(k, "the adhesion", n[1], 0, 255, basso8(n[1]), " %");
      break;
    case verifica::rallentamento:
      avviso_avvolto(k, "the slowdown's speed", n[1], INT16_MIN, INT16_MAX, basso16(n[1]), " km/h");
      break;
    case verifica::abbattimento:
      if (n[1] > 0) avviso_avvolto(k, "the point's value", n[1], 1, INT16_MAX, basso16(n[1]), "");
      break;
    case verifica::segnale:
      if (n[1] == 2) {
        // Times from 1 to 100 are judged as 101, so 50 passes as 101, while other values are
        // judged as given and 300 is reported.
        const std::int64_t tempo = (n[10] >= 1 && n[10] <= 100) ? 101 : n[10];
        avviso_avvolto(k, "the signal's time", tempo, 0, 255, basso8(tempo), "");
      }
      break;
    case verifica::orologio:
      if (n[1] > 59 || n[2] > 59)
        k.avviso(k.dove(), "the clock " + ore(n[0], n[1], n[2]) +
                               " has minutes or seconds above 59: its three values are stored as given");
      break;
    case verifica::stazione: {
      std::string nome_st = n.testo;
      while (!nome_st.empty() && nome_st.back() == ' ') nome_st.pop_back();
      nome_st = u8(nome_st);
      const std::int64_t h = n[13], m = n[14], sec = n[15];
      // Minutes above 59 carry into the hours: 10:75:00 is (10 * 60 + 75) * 60 = 40500 seconds,
      // shown as 11:15:00.
      const std::int64_t secondi = (h * 60 + m) * 60 + sec;
      if (m > 59 || sec > 59)
        k.avviso(k.dove(), "station " + q(nome_st) + ": the time " + ore(h, m, sec) +
                               " has minutes or seconds above 59; it is stored as " + ore(secondi));
      // Equal times pass. Seconds are compared without a day, so 00:10:00 after 23:50:00 counts as
      // going back, and 24:10:00 does not.
      if (s.ora_prima && secondi < *s.ora_prima)
        k.avviso(k.dove(), "station " + q(nome_st) + " at " + ore(secondi) + " is timed before station " +
                               q(s.nome_prima) + " at " + ore(*s.ora_prima) +
                               ", the station before it: station times must not go back");
      // Set even after a warning, so the next station is compared with this one and not with the
      // latest time seen.
      s.ora_prima = secondi;
      s.nome_prima = nome_st;
      break;
    }
  }
}

// Whether a row is read in this compile: rows read only with the plan grid
// are not read without it.
template <typename R>
bool letta(const R& f, bool griglia) {
  return griglia || !f.solo_con_griglia;
}

void controlla_linea(controllo_file& k, bool griglia, stato_controllo& s) {
  if (!k.generale()) return;  // the compile records 102
  bool testa_mancante = false;
  righe_chiave generali, percorso;
  // The general section runs until the key that closes it. A key may match several rows, one bit
  // each in righe, and each matched row then reads its own values, in row order.
  for (;;) {
    const std::optional<std::string> c = k.chiave(trattini_generale);
    if (!c) return;
    bool nota = false;
    const std::uint64_t righe = generali.righe(*c, righe_generali);
    for (std::size_t i = 0; i < righe_generali.size(); ++i) {
      if (!(righe >> i & 1)) continue;
      const auto& f = righe_generali[i];
      nota = true;
      verifica_record(k, s, f, k.valori(f));
    }
    // Tested after the rows, so a closing key that is also a record has its values read before the
    // loop ends.
    if (chiude_generale(*c)) break;
    if (nota) continue;
    bool traccia = false;
    const std::uint64_t di_percorso = percorso.righe(*c, righe_percorso);
    for (std::size_t i = 0; i < righe_percorso.size(); ++i)
      if ((di_percorso >> i & 1) && letta(righe_percorso[i], griglia)) traccia = true;
    if (traccia) {
      // One missing head line misplaces the track records after it, so the error is given at the
      // first of them; later ones are only silenced.
      if (!testa_mancante)
        k.errore(k.dove(), "the track record " + q(u8(*c)) +
                               " stands in the general section, where track records are not read: put a head "
                               "line such as \"[pendenze]\" after the general records");
      testa_mancante = true;
      k.tace_riga();
      continue;
    }
    k.sconosciuta(*c, righe_generali, std::span<const riga_record<lettura_linea>>{}, "");
  }
  for (;;) {
    const std::optional<std::string> c = k.chiave(trattini_record);
    if (!c) return;
    bool nota = false, non_letta = false;
    const std::uint64_t righe = percorso.righe(*c, righe_percorso);
    for (std::size_t i = 0; i < righe_percorso.size(); ++i) {
      const auto& f = righe_percorso[i];
      if (!(righe >> i & 1)) continue;
      if (!letta(f, griglia)) {
        non_letta = true;
        continue;
      }
      nota = true;
      verifica_record(k, s, f, k.valori(f));
    }
    // Without the plan grid, curves are not records: their keys and values
    // are dropped as the author asked.
    if (!nota && non_letta) {
      k.tace_riga();
      continue;
    }
    if (!nota) k.sconosciuta(*c, righe_percorso, righe_generali, "after the general section");
  }
}

void controlla_treno(controllo_file& k, stato_controllo& s) {
  if (!k.generale()) {
    k.errore({},
             "no \"[generale]\" line: the train file is not read at all and the scenario gets no train; "
             "begin the file with a \"[generale]\" line");
    return;
  }
  righe_chiave treno;
  for (;;) {
    const std::optional<std::string> c = k.chiave(trattini_record);
    if (!c) return;
    bool nota = false;
    const std::uint64_t righe = treno.righe(*c, righe_treno);
    for (std::size_t i = 0; i < righe_treno.size(); ++i) {
      if (!(righe >> i & 1)) continue;
      const auto& f = righe_treno[i];
      nota = true;
      verifica_record(k, s, f, k.valori(f));
    }
    if (!nota) k.sconosciuta(*c, righe_treno, righe_generali, "of the line file");
  }
}

}  // namespace

std::vector<diagnostica> controlla(const file_da_controllare& linea, const file_da_controllare& treno, bool griglia) {
  std::vector<diagnostica> d;
  stato_controllo s;
  if (linea.dati) {
    controllo_file k(linea, d);
    k.codifica();
    // A field the compile cannot read ends the check of the file: the
    // compile reports it (status 25).
    try {
      // Findings made before the throw stay in d, and the train file is still checked.
      controlla_linea(k, griglia, s);
    } catch (const guasto_compilazione&) {
    }
  }
  if (treno.dati) {
    controllo_file k(treno, d);
    k.codifica();
    try {
      controlla_treno(k, s);
    } catch (const guasto_compilazione&) {
    }
  }
  return d;
}

bool ha_errori(const std::vector<diagnostica>& d) {
  return std::any_of(d.begin(), d.end(), [](const diagnostica& x) { return x.grado == livello::errore; });
}

}  // namespace scenario::compila
