#include "compiler/controllo.h"

#include <algorithm>
#include <cstdlib>

#include "base/guasti.h"
#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

// An author's text as a message quotes it: UTF-8, tabs and control bytes
// shown.
std::string vis(std::string_view s) { return testo_visibile(s); }

std::string n_(std::int64_t v) { return std::to_string(v); }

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

// A number field's text, sign and digits only.
bool numero_scritto(std::string_view s) {
  std::size_t j = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  return j < s.size() &&
         std::all_of(s.begin() + static_cast<std::ptrdiff_t>(j), s.end(), [](char x) { return x >= '0' && x <= '9'; });
}

std::string senza_spazi_finali(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Which of the three kilometre progressives a record is: "tre", "due",
// "uno" in the order of their entries.
std::size_t indice_progressiva(std::string_view nome) {
  return nome.ends_with("tre") ? 0 : nome.ends_with("due") ? 1 : 2;
}

// A division that rounds towards minus infinity, as the packed values are
// read back digit by digit.
std::int64_t quoziente(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t resto(std::int64_t a, std::int64_t b) { return a - quoziente(a, b) * b; }

// The rows of a part of a description file.
std::span<const forma_record> righe_parte(parte_file p, std::vector<forma_record>& r) {
  r.clear();
  const auto aggiungi = [&](const auto& tabella) {
    for (const forma_record& f : tabella) r.push_back(f);
  };
  if (p == parte_file::generale) aggiungi(righe_generali);
  if (p == parte_file::percorso) aggiungi(righe_percorso);
  if (p == parte_file::treno) aggiungi(righe_treno);
  return r;
}

// The curve key that key `k` most likely means: the side and the class the
// compile would read from it ("curvs4" is "curvas4"); none without a class.
std::optional<std::string> curva_voluta(std::string_view k, std::string_view parola) {
  for (const char classe : std::string_view("123456"))
    if (k.find(classe) != std::string_view::npos)
      return std::string(parola) + (contiene_ic(k, "s") ? 's' : 'd') + classe;
  return std::nullopt;
}

// The first row of a table that key `k` names, among those read.
template <typename R>
const forma_record* riga_per(std::span<const R> tabella, std::string_view k, bool griglia) {
  for (const R& x : tabella)
    if (x.riconosce(k) && (griglia || !x.solo_con_griglia)) return &x;
  return nullptr;
}

}  // namespace

problema controllo_descrizioni::fatto(punto_file p, messaggio m, std::initializer_list<testo_autore> valori) const {
  problema x;
  switch (riga_di(m).genere) {
    case genere_messaggio::errore:
      x.genere = genere_problema::errore;
      break;
    case genere_messaggio::nota:
      x.genere = genere_problema::nota;
      break;
    default:
      x.genere = genere_problema::avviso;
  }
  x.dove = {file_, p.riga, p.colonna};
  x.dettaglio = testo(m, valori);
  x.regola = m;
  return x;
}

void controllo_descrizioni::tieni(problema x) {
  if (x.genere == genere_problema::errore) errori_ = true;
  const std::size_t f = static_cast<std::size_t>(x.dove.file);
  if (tenuti_[f] >= problemi_per_file) {
    omessi_[f].aggiungi(x.genere);
    return;
  }
  ++tenuti_[f];
  problemi_.push_back(std::move(x));
}

void controllo_descrizioni::trova(punto_file p, messaggio m, std::initializer_list<testo_autore> valori) {
  tieni(fatto(p, m, valori));
}

std::size_t controllo_descrizioni::scostamento(punto_file p) const {
  if (p.riga < 1 || static_cast<std::size_t>(p.riga) > righe_.righe()) return dati_.size();
  return std::min(dati_.size(), righe_.inizio(static_cast<std::size_t>(p.riga - 1)) +
                                    static_cast<std::size_t>(std::max(p.colonna, 1) - 1));
}

std::optional<correzione> controllo_descrizioni::correzione_chiave(punto_file p, std::string nuova) const {
  const auto spazio = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t da = scostamento(p);
  std::size_t a = std::min(dati_.find_first_of(",\r\n", da), dati_.size());
  while (da < a && spazio(dati_[da])) ++da;
  while (a > da && spazio(dati_[a - 1])) --a;
  while (!nuova.empty() && spazio(nuova.back())) nuova.pop_back();
  nuova.erase(0, std::min(nuova.size(), nuova.find_first_not_of(" \t")));
  if (nuova.empty() || dati_.substr(da, a - da) == nuova) return std::nullopt;
  const std::int32_t colonna = p.colonna + static_cast<std::int32_t>(da - scostamento(p));
  return correzione{{file_, p.riga, colonna}, colonna + static_cast<std::int32_t>(a - da), std::move(nuova)};
}

std::string controllo_descrizioni::campo_a(punto_file p) const {
  const std::size_t da = scostamento(p);
  std::size_t a = dati_.find_first_of(",\r\n", da);
  if (a == std::string_view::npos) a = dati_.size();
  return senza_spazi_finali(std::string(dati_.substr(da, a - da)));
}

std::string controllo_descrizioni::luogo(punto_file p) const {
  return (file_ == quale_file::linea ? nome_linea_ : nome_treno_) + ":" + n_(p.riga) + ":" + n_(p.colonna);
}

bool controllo_descrizioni::sul_binario(std::int64_t p, std::int64_t margine) const {
  return lunghezza_ && p + margine <= fine_binario(ultima_cella(*lunghezza_));
}

// The file's length in lines and the records before its "[generale]" line
// (a file saved as UTF-8 comes here converted, as compila reads it).
void controllo_descrizioni::file_aperto(quale_file f, std::string_view dati, const indice_righe& righe_file) {
  file_ = f;
  dati_ = dati;
  dove_ = {};
  riga_in_piu_ = 0;
  riga_ignota_ = 0;
  testa_mancante_ = false;
  sospendi_in_piu();
  primo_della_chiave_ = nullptr;
  generale_.reset();
  righe_ = righe_file;
  const std::size_t righe = righe_.righe_scritte();
  constexpr std::size_t righe_pacchetto = 1000;
  if (righe > righe_pacchetto)
    trova({static_cast<std::int32_t>(righe_pacchetto + 1), 1}, messaggio::file_troppo_lungo,
          {n_(static_cast<std::int64_t>(righe)), n_(righe_pacchetto)});

  // The fields the compile passes over to reach "[generale]": the first
  // that names a record is dropped with all the others.
  std::vector<forma_record> r;
  std::vector<forma_record> tutte;
  if (f == quale_file::linea) {
    for (const forma_record& x : righe_parte(parte_file::generale, r)) tutte.push_back(x);
    for (const forma_record& x : righe_parte(parte_file::percorso, r)) tutte.push_back(x);
  } else {
    for (const forma_record& x : righe_parte(parte_file::treno, r)) tutte.push_back(x);
  }
  lettore_campi l(dati);
  std::optional<std::pair<punto_file, std::string_view>> prima;
  try {
    for (;;) {
      const std::string campo = l.testo();
      if (l.fine()) return;
      if (contiene_ic(campo, "[generale]")) break;
      if (!prima)
        for (const forma_record& x : tutte)
          if (x.riconosce(campo)) {
            prima.emplace(l.ultimo(), x.nome);
            break;
          }
    }
  } catch (const guasto_compilazione&) {
    return;
  }
  generale_ = l.ultimo();
  if (prima)
    trova(prima->first, messaggio::record_prima_di_generale, {std::string(prima->second), n_(generale_->riga)});
}

void controllo_descrizioni::senza_generale(quale_file f) {
  // Without it the line file stops the compile (status 102).
  if (f != quale_file::treno) return;
  trova({}, messaggio::treno_senza_generale);
}

void controllo_descrizioni::sospendi_in_piu() {
  if (in_piu_) tieni(std::move(*in_piu_));
  in_piu_.reset();
}

void controllo_descrizioni::chiave_letta(punto_file dove) {
  sospendi_in_piu();
  dove_ = dove;
  primo_della_chiave_ = nullptr;
  due_della_chiave_ = false;
}

void controllo_descrizioni::file_finito(quale_file f) {
  sospendi_in_piu();
  // The file's bytes are the reading's, gone once it ends.
  dati_ = {};
  righe_ = {};
  if (f == quale_file::linea) progressive_alla_fine();
  if (f == quale_file::treno && generale_) profili_alla_fine();
}

namespace {

// "7:19" as the three values a time is written as: "7, 19, 0".
std::string come_orario(std::string_view c) {
  std::string r;
  int parti = 0;
  for (std::size_t da = 0; da <= c.size() && parti < 3; ++parti) {
    const std::size_t a = std::min(c.find(':', da), c.size());
    if (parti > 0) r += ", ";
    r += vis(senza_spazi_finali(std::string(c.substr(da, a - da))));
    da = a + 1;
  }
  for (; parti < 3; ++parti) r += ", 0";
  return r;
}

}  // namespace

// What the compile would take silently in the value's field itself.
void controllo_descrizioni::valore_letto(const forma_record& f, std::size_t i, const valori_letti& v,
                                         const lettore_campi& l) {
  if (i == 0) {
    scarsi_ = false;
    spezzato_.reset();
  }
  const std::string n = n_(static_cast<std::int64_t>(i + 1));
  if (f.valori[i].larghezza == 't') {
    if (l.virgolette_aperte()) trova(l.ultimo(), messaggio::virgolette_aperte, {n, nome_record(f, dove_)});
  } else {
    const std::string_view c = l.campo();
    const bool solo_cifre = numero_scritto(c) || c.empty() || c == "-" || c == "+";
    if (!solo_cifre && l.ultimo().riga == dove_.riga) {
      const bool orario = (f.controllo == verifica::stazione || f.controllo == verifica::orologio) &&
                          c.find(':') != std::string_view::npos;
      if (c.starts_with('\t'))
        trova(l.ultimo(), messaggio::numero_con_tab, {n, nome_record(f, dove_), vis(c), n_(v[i])});
      else if (orario)
        trova(l.ultimo(), messaggio::numero_come_orario, {n, nome_record(f, dove_), vis(c), n_(v[i]), come_orario(c)});
      else
        trova(l.ultimo(),
              c.find('.') != std::string_view::npos || c.find(',') != std::string_view::npos
                  ? messaggio::numero_con_decimali
                  : messaggio::numero_con_lettere,
              {n, nome_record(f, dove_), vis(c), n_(v[i])});
    }
    // A number ends at a space: what follows it before the field's comma
    // or the line's end is read as the next field.
    const std::size_t da = scostamento(l.ultimo()) + c.size();
    if (!spezzato_ && !c.empty() && da < dati_.size() && dati_[da] == ' ' && l.ultimo().riga == dove_.riga) {
      std::size_t resto = da;
      while (resto < dati_.size() && dati_[resto] == ' ') ++resto;
      const std::size_t fine = std::min(dati_.find_first_of(",\r\n", resto), dati_.size());
      if (resto < fine)
        spezzato_ = fatto(l.ultimo(), messaggio::numero_con_spazio,
                          {n, nome_record(f, dove_),
                           vis(senza_spazi_finali(std::string(dati_.substr(da - c.size(), fine - da + c.size())))),
                           n_(v[i]), vis(senza_spazi_finali(std::string(dati_.substr(resto, fine - resto))))});
    }
  }
  if (l.ultimo().riga == dove_.riga) return;
  if (const forma_record* perso = chiave_a_inizio_riga(f, l.ultimo())) {
    scarsi_ = true;
    inghiottito(f, i, *perso, l.ultimo());
  } else if (!scarsi_) {
    scarsi_ = true;
    trova(dove_, messaggio::valori_mancanti,
          {nome_record(f, dove_), n_(static_cast<std::int64_t>(f.valori.size())), n, n_(l.ultimo().riga)});
  }
}

// A value read from a later line that begins with a key naming a record of
// the same part: that record's values are then read as keys, and it is lost.
const forma_record* controllo_descrizioni::chiave_a_inizio_riga(const forma_record& f, punto_file p) const {
  if (p.riga < 1 || static_cast<std::size_t>(p.riga) > righe_.righe()) return nullptr;
  const std::size_t inizio = righe_.inizio(static_cast<std::size_t>(p.riga - 1));
  const std::size_t da = scostamento(p);
  if (da >= dati_.size() ||
      !std::all_of(dati_.begin() + static_cast<std::ptrdiff_t>(inizio), dati_.begin() + static_cast<std::ptrdiff_t>(da),
                   [](char c) { return c == ' '; }))
    return nullptr;
  // A hyphenated key is passed over, and names no record where it stands.
  const std::string k = campo_a(p);
  if (contiene(k, "-")) return nullptr;
  switch (parte_di(f)) {
    case parte_file::generale:
      return riga_per(righe_generali, k, griglia_);
    case parte_file::percorso:
      return riga_per(righe_percorso, k, griglia_);
    case parte_file::treno:
      return riga_per(righe_treno, k, griglia_);
  }
  return nullptr;
}

// Said at both records: the one whose line is short, and the one it takes.
void controllo_descrizioni::inghiottito(const forma_record& f, std::size_t i, const forma_record& perso, punto_file p) {
  const std::string breve = nome_record(f, dove_), preso = nome_record(perso, p);
  const std::string valore(f.valori[i].nome), quanti = n_(static_cast<std::int64_t>(f.valori.size()));
  problema qui = fatto(dove_, messaggio::record_inghiottito, {breve, quanti, preso, n_(p.riga), valore});
  qui.collegato = riferimento{{file_, p.riga, p.colonna}, campo_a(p), {}, std::nullopt};
  qui.collegato_detto = true;
  tieni(std::move(qui));
  problema la = fatto(p, messaggio::record_perso, {preso, valore, breve, n_(dove_.riga), quanti});
  la.collegato = riferimento{{file_, dove_.riga, dove_.colonna}, campo_a(dove_), {}, std::nullopt};
  la.collegato_detto = true;
  tieni(std::move(la));
}

// The part of the file a row of the tables is read in.
parte_file controllo_descrizioni::parte_di(const forma_record& f) const {
  if (file_ == quale_file::treno) return parte_file::treno;
  for (const forma_record& g : righe_generali)
    if (&g == &f) return parte_file::generale;
  return parte_file::percorso;
}

// A curve's key holds its side and class: the key as written names it.
std::string controllo_descrizioni::nome_record(const forma_record& f, punto_file chiave) const {
  if (chiave_propria(f.genere)) return vis(campo_a(chiave));
  return std::string(f.nome);
}

void controllo_descrizioni::oltre_la_fine(std::string_view nome, std::int64_t p, std::int64_t margine) {
  if (!lunghezza_ || *lunghezza_ < 0) return;
  if (p <= *lunghezza_ || p + margine > fine_binario(ultima_cella(*lunghezza_))) return;
  trova(dove_, messaggio::oltre_fine_percorso, {std::string(nome), n_(p), n_(*lunghezza_), n_(coda_percorso)});
}

void controllo_descrizioni::avviso_avvolto(std::size_t indice, messaggio cosa, std::int64_t v, std::int64_t min,
                                           std::int64_t max, std::int64_t memorizzato, const std::string& unita) {
  if (v >= min && v <= max) return;
  trova(al_valore(indice), messaggio::valore_avvolto, {testo(cosa), n_(v), unita, n_(min), n_(max), n_(memorizzato)});
}

// The line as a whole once the record's values are read: read out of step,
// the rest of the line the record ended on is keys the author never meant,
// and one warning is enough.
void controllo_descrizioni::campi_dopo(const forma_record& f, const valori_letti& n, const lettore_campi& l) {
  if (scarsi_) riga_in_piu_ = l.ultimo().riga;
  if (l.a_capo() || scarsi_) return;
  riga_in_piu_ = l.ultimo().riga;
  if (spezzato_) {
    in_piu_ = spezzato_;
    return;
  }
  const std::string valori = n_(static_cast<std::int64_t>(f.valori.size()));
  const testo_autore quanti_valori =
      f.valori.size() == 1 ? testo(messaggio::un_valore) : testo(messaggio::n_valori, {valori});
  if (f.valori.back().larghezza != 't') {
    in_piu_ = fatto(dove_, messaggio::campi_in_piu, {nome_record(f, dove_), quanti_valori});
    return;
  }
  // The text ended at a comma: inside the text, or after a value too many
  // that took the text's place.
  const std::size_t da = scostamento(l.ultimo());
  const bool tra_virgolette = da < dati_.size() && dati_[da] == '"';
  const std::string t = senza_spazi_finali(n.testo);
  if (tra_virgolette) {
    in_piu_ = fatto(dove_, messaggio::campi_in_piu, {nome_record(f, dove_), quanti_valori});
  } else if (t.empty() || numero_scritto(t)) {
    std::size_t dopo = dati_.find(',', da);
    dopo = dopo == std::string_view::npos ? dati_.size() : dopo + 1;
    while (dopo < dati_.size() && dati_[dopo] == ' ') ++dopo;
    std::size_t fine = dati_.find_first_of("\r\n", dopo);
    if (fine == std::string_view::npos) fine = dati_.size();
    in_piu_ = fatto(dove_, messaggio::valore_in_piu,
                    {nome_record(f, dove_), valori, std::string(f.valori.back().nome), vis(t),
                     vis(senza_spazi_finali(std::string(dati_.substr(dopo, fine - dopo))))});
  } else {
    in_piu_ = fatto(l.ultimo(), messaggio::testo_tagliato, {vis(n.testo)});
  }
}

// The line as a whole, then what the record's row says the check looks at.
punto_file controllo_descrizioni::al_valore(std::size_t i) const {
  if (!campi_ || i >= valori_campi_ || i >= campi_->valori.size()) return dove_;
  const punto_file p = campi_->valori[i].dove;
  return p.riga == dove_.riga && p.colonna > 0 ? p : dove_;
}

void controllo_descrizioni::record_letto(const forma_record& f, const valori_letti& n, const campi_record& campi,
                                         const lettore_campi& l) {
  campi_ = &campi;
  valori_campi_ = n.letti;
  if (primo_della_chiave_) {
    // A second record of the same key reads the fields after the first's.
    in_piu_.reset();
    if (!due_della_chiave_)
      trova(dove_, messaggio::chiave_due_record,
            {vis(campo_a(dove_)), std::string(nome_generico(*primo_della_chiave_)), std::string(nome_generico(f))});
    due_della_chiave_ = true;
  } else {
    primo_della_chiave_ = &f;
  }
  campi_dopo(f, n, l);
  const bool curva_letta = f.solo_con_griglia;
  if (f.margine != 0) oltre_la_fine(nome_record(f, dove_), n[0], f.margine);
  const genere_record g = f.genere;
  if (g == genere_record::progressiva_uno || g == genere_record::progressiva_due || g == genere_record::progressiva_tre)
    progressiva(f, n);
  if (curva_letta) curva(n);
  if (g == genere_record::montagna) montagna(n);
  if (g == genere_record::indicatori_vmax) indicatori(f, n);
  if (g == genere_record::velocita && !prima_velocita_) prima_velocita_.emplace(n[0], dove_);
  if (g == genere_record::aderenza && !prima_aderenza_) prima_aderenza_.emplace(n[0], dove_);
  switch (f.controllo) {
    case verifica::nessuna:
      break;
    case verifica::lunghezza: {
      lunghezza_ = n[0];
      if (n[0] >= 0) break;
      // The finishing needs the track's cell 1.
      if (ultima_cella(n[0]) < 1)
        trova(dove_, messaggio::lunghezza_senza_binario, {n_(n[0]), n_(metri_cella / 2 - coda_percorso)});
      else
        trova(dove_, messaggio::lunghezza_negativa, {n_(n[0]), n_(fine_binario(ultima_cella(n[0])))});
      break;
    }
    case verifica::pendenza:
      avviso_avvolto(1, messaggio::cosa_pendenza, n[1], -scarto_pendenza, 255 - scarto_pendenza,
                     basso8(n[1] + scarto_pendenza) - scarto_pendenza, " per mille");
      break;
    case verifica::aderenza:
      avviso_avvolto(1, messaggio::cosa_aderenza, n[1], 0, 255, basso8(n[1]), " %");
      break;
    case verifica::rallentamento: {
      avviso_avvolto(1, messaggio::cosa_velocita_rallentamento, n[1], INT16_MIN, INT16_MAX, basso16(n[1]), " km/h");
      const std::int64_t x = n[0], fine = n[0] + n[2];
      if (lunghezza_ && sul_binario(x, margine_record) && x <= *lunghezza_ && fine > *lunghezza_ &&
          cella_oggetto(fine) <= ultima_cella(*lunghezza_))
        trova(dove_, messaggio::rallentamento_oltre_fine, {n_(x), n_(n[2]), n_(fine), n_(*lunghezza_)});
      break;
    }
    case verifica::abbattimento:
      if (n[1] > 0) avviso_avvolto(1, messaggio::cosa_valore_punto, n[1], 1, INT16_MAX, basso16(n[1]), "");
      break;
    case verifica::segnale:
      segnale(f, n);
      break;
    case verifica::orologio:
      if (n[1] > 59 || n[2] > 59)
        trova(al_valore(n[1] > 59 ? 1 : 2), messaggio::orologio_oltre_59, {ore(n[0], n[1], n[2])});
      break;
    case verifica::stazione:
      stazione(n);
      break;
  }
  campi_ = nullptr;
}

void controllo_descrizioni::progressiva(const forma_record& f, const valori_letti& n) {
  progressive_[indice_progressiva(f.nome)] = progressiva_letta{n[0], dove_};
  if (n[2] != 0 && n[2] != 1) trova(al_valore(2), messaggio::verso_progressiva, {n_(n[2]), std::string(f.nome)});
}

// The compile orders the three progressives by their starts, in 32 bits,
// and clears all three when two share the greatest.
void controllo_descrizioni::progressive_alla_fine() {
  static constexpr std::string_view nomi[] = {"progressiva chilometrica tre", "progressiva chilometrica due",
                                              "progressiva chilometrica uno"};
  std::array<std::int64_t, 3> inizio{};
  for (std::size_t i = 0; i < 3; ++i) inizio[i] = progressive_[i] ? progressive_[i]->inizio : 0;
  const std::int64_t somma = basso32(inizio[0] + inizio[1] + inizio[2]);
  const std::int64_t massimo = *std::max_element(inizio.begin(), inizio.end());
  // Said at each record that shares it, in the file's order.
  std::array<std::size_t, 3> ordine{0, 1, 2};
  std::sort(ordine.begin(), ordine.end(), [&](std::size_t a, std::size_t b) {
    const std::int32_t ra = progressive_[a] ? progressive_[a]->dove.riga : 0;
    const std::int32_t rb = progressive_[b] ? progressive_[b]->dove.riga : 0;
    return ra < rb;
  });
  if (somma != 0 && std::count(inizio.begin(), inizio.end(), massimo) >= 2)
    for (const std::size_t i : ordine) {
      if (!progressive_[i] || inizio[i] != massimo) continue;
      testo_autore altre;
      for (std::size_t j = 0; j < 3; ++j) {
        if (j == i || inizio[j] != massimo) continue;
        if (!altre.empty()) altre += testo(messaggio::congiunzione_e);
        altre += progressive_[j] ? testo(messaggio::progressiva_a, {std::string(nomi[j]), luogo(progressive_[j]->dove)})
                                 : testo(messaggio::progressiva_non_data, {std::string(nomi[j])});
      }
      trova(progressive_[i]->dove, messaggio::progressive_stesso_inizio, {std::string(nomi[i]), n_(massimo), altre});
    }
  progressive_ = {};
  montagna_prima_.reset();
}

// The cells before the first speed or adhesion record take 0.
void controllo_descrizioni::profili_alla_fine() {
  const struct {
    const std::optional<std::pair<std::int64_t, punto_file>>& primo;
    const char* nome;
    messaggio valore;
  } profili[] = {{prima_velocita_, "velocita", messaggio::limite_zero},
                 {prima_aderenza_, "aderenza", messaggio::aderenza_zero}};
  for (const auto& p : profili) {
    // A file without one is a train without that profile: every cell 0.
    if (!p.primo) continue;
    if (const std::int64_t c = cella_di(p.primo->first); c > 0)
      trova(p.primo->second, messaggio::senza_primo_a_zero,
            {std::string(p.nome), n_(p.primo->first), n_(inizio_cella(c)), testo(p.valore)});
  }
  prima_velocita_.reset();
  prima_aderenza_.reset();
  ora_prima_.reset();
}

// A curve is drawn point by point up to the plan grid's last point, which
// lies where the track ends.
void controllo_descrizioni::curva(const valori_letti& n) {
  if (!lunghezza_ || !sul_binario(n[0], margine_record)) return;
  const std::int64_t fine = n[0] + n[1];
  const std::int64_t ultimo = ultimo_punto(*lunghezza_);
  if (std::min<std::int64_t>(fine, punti_piano_massimi) > ultimo)
    trova(dove_, messaggio::curva_oltre_piano,
          {vis(campo_a(dove_)), n_(n[0]), n_(n[1]), n_(fine), n_(ultimo), n_(*lunghezza_)});
  else if (fine > *lunghezza_ && n[0] <= *lunghezza_)
    trova(dove_, messaggio::curva_oltre_fine, {vis(campo_a(dove_)), n_(n[0]), n_(n[1]), n_(fine), n_(*lunghezza_)});
}

// The stretch's code as the compile stores it, and where its cells end.
void controllo_descrizioni::montagna(const valori_letti& n) {
  if (!lunghezza_ || !sul_binario(n[0], margine_record)) return;
  const std::int64_t inizio = n[0], fine = n[1], tipo = n[2];
  const bool segnato = tipo > 10;
  const std::int64_t codice = segnato ? tipo - 10 : tipo;
  // A stretch 150 m or less after the one before gets code 3: meant for a
  // stretch that goes on from the one before (the built-in line does so),
  // it also catches one that begins before the other's end, out of order or
  // overlapping, which the author never means.
  if (montagna_prima_ && inizio < montagna_prima_->first) {
    trova(dove_, messaggio::montagna_codice_3,
          {n_(inizio), luogo(montagna_prima_->second), n_(montagna_prima_->first), n_(codice)});
  } else if (montagna_prima_ && inizio - montagna_prima_->first <= distanza_montagne) {
    // In route order and close: the rule the author may be using on
    // purpose (the built-in line does), said as a note.
    trova(dove_, messaggio::montagna_vicina_codice_3,
          {n_(inizio), n_(inizio - montagna_prima_->first), luogo(montagna_prima_->second), n_(montagna_prima_->first),
           n_(tipo), segnato ? testo(messaggio::segni_mantenuti) : testo_autore{}});
  } else if (tipo != 1 && tipo != 2 && tipo != 11 && tipo != 12) {
    trova(al_valore(2), messaggio::codice_montagna_fuori,
          {n_(tipo), n_(basso8(codice)), segnato ? testo(messaggio::con_segni) : testo_autore{}});
  }
  montagna_prima_.emplace(fine, dove_);
  const std::int64_t ultima = ultima_cella(*lunghezza_);
  if (cella_prima_di(fine) >= cella_di(inizio) && cella_prima_di(fine) > ultima)
    trova(dove_, messaggio::montagna_oltre_binario, {n_(inizio), n_(fine), n_(fine_binario(ultima)), n_(*lunghezza_)});
  else if (fine > *lunghezza_ && inizio <= *lunghezza_)
    trova(dove_, messaggio::montagna_oltre_fine, {n_(inizio), n_(fine), n_(*lunghezza_)});
}

// Each of the board's three members packs a left and a right speed, and its
// fourth the two stripe counts.
void controllo_descrizioni::indicatori(const forma_record& f, const valori_letti& n) {
  if (!sul_binario(n[0], margine_record)) return;
  for (std::size_t r = 0; r < 3; ++r) {
    const std::int64_t sinistra = n[1 + r], destra = n[5 + r];
    if (destra >= 0 && destra < 100 && destra % passo_velocita == 0) continue;
    const std::int64_t v =
        arrotonda(static_cast<double>(destra) / passo_velocita + static_cast<double>(sinistra) * peso_sinistra);
    // One that does not fit 16 bits stops the compile.
    if (v < INT16_MIN || v > INT16_MAX) continue;
    trova(al_valore(5 + r), messaggio::velocita_cartello_fuori,
          {std::string(f.valori[5 + r].nome), n_(destra), std::string(f.valori[1 + r].nome), n_(sinistra), n_(v),
           n_(quoziente(v, peso_sinistra)), n_(resto(v, peso_sinistra) * passo_velocita)});
  }
  if (n[8] < 0 || n[8] > 9) {
    const std::int64_t v = coppia(n[4], n[8]);
    trova(al_valore(8), messaggio::strisce_fuori,
          {n_(n[8]), n_(n[4]), n_(v), n_(quoziente(v, base_coppia)), n_(resto(v, base_coppia))});
  }
}

// The signal's kinds and codes are packed in decimal digits; its time is
// kept by a left signal of kind 2 only.
void controllo_descrizioni::segnale(const forma_record& f, const valori_letti& n) {
  if (n[1] == 2) {
    const std::int64_t tempo = (n[10] >= 1 && n[10] <= 100) ? 101 : n[10];
    avviso_avvolto(10, messaggio::cosa_tempo_segnale, tempo, 0, 255, basso8(tempo), "");
  }
  if (!sul_binario(n[0], margine_record)) return;
  const std::int64_t sx = n[1], dx = n[6], rapp = n[5];
  if (sx < 0 || sx > 2 || dx < 0 || dx > 2) {
    const std::int64_t v = coppia(rapp, tipi_segnale(sx, dx));
    const std::int64_t tipi = resto(v, base_coppia);
    trova(al_valore(sx < 0 || sx > 2 ? 1 : 6), messaggio::tipi_segnale_fuori,
          {n_(sx), n_(dx), n_(rapp), n_(v), n_(quoziente(tipi, base_lati)), n_(resto(tipi, base_lati)),
           n_(quoziente(v, base_coppia))});
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::int64_t s = n[2 + k], d = n[7 + k];
    if (s >= 0 && s <= 9 && d >= 0 && d <= 9) continue;
    const std::int64_t v = coppia(s, d);
    trova(al_valore(s < 0 || s > 9 ? 2 + k : 7 + k), messaggio::codici_segnale_fuori,
          {std::string(f.valori[2 + k].nome), n_(s), std::string(f.valori[7 + k].nome), n_(d), n_(v),
           n_(quoziente(v, base_coppia)), n_(resto(v, base_coppia))});
  }
}

void controllo_descrizioni::stazione(const valori_letti& n) {
  const std::string nome = vis(senza_spazi_finali(n.testo));
  const std::int64_t h = n[13], m = n[14], s = n[15];
  const std::int64_t secondi = (h * 60 + m) * 60 + s;
  if (m > 59 || s > 59)
    trova(al_valore(m > 59 ? 14 : 15), messaggio::ora_stazione_oltre_59, {nome, ore(h, m, s), ore(secondi)});
  if (ora_prima_ && secondi < *ora_prima_)
    trova(dove_, messaggio::orari_indietro, {nome, ore(secondi), nome_prima_, ore(*ora_prima_)});
  ora_prima_ = secondi;
  nome_prima_ = nome;
  // The zone as the compile lays it, for a station it reads that far.
  const std::int64_t p = n[0], tipo = n[1], lunghezza = n[2];
  if (!sul_binario(p, margine_stazione) || p % metri_cella != 0 || lunghezza % passo_lunghezza_stazione != 0) return;
  std::int64_t inizio = p - lunghezza, fine = p + lunghezza;
  if (tipo_stazione::breve(tipo))
    fine = p + coda_stazione_breve;
  else if (!tipo_stazione::doppio(tipo))
    inizio = p - lunghezza / 2, fine = p + lunghezza / 2 + (n[5] != 0 ? allungamento_zona : 0);
  if (lunghezza < 0) trova(dove_, messaggio::stazione_lunghezza_negativa, {nome, n_(lunghezza), n_(inizio), n_(fine)});
  if (p <= *lunghezza_ && fine > *lunghezza_)
    trova(dove_, messaggio::zona_oltre_fine, {nome, n_(inizio), n_(fine), n_(*lunghezza_)});
}

// A hyphenated key with values after it on its line is a record lost.
void controllo_descrizioni::chiave_saltata(parte_file p, punto_file dove, const std::string& k) {
  sospendi_in_piu();
  // A line already named, a line of hyphens, or a negative number read as
  // a key where values went out of step.
  if (dove.riga == riga_in_piu_ || dove.riga == riga_ignota_) return;
  if (std::all_of(k.begin(), k.end(), [](char c) { return c == '-' || c == ' '; })) return;
  if (numero_scritto(senza_spazi_finali(k))) return;
  const std::size_t da = scostamento(dove);
  const std::size_t a = dati_.find_first_of(",\r\n", da);
  if (a == std::string_view::npos || dati_[a] != ',') return;
  riga_ignota_ = dove.riga;
  std::vector<forma_record> r;
  for (const forma_record& f : righe_parte(p, r))
    if (f.riconosce(k) && (griglia_ || !f.solo_con_griglia)) {
      std::string nuova;
      for (char c : campo_a(dove))
        if (c != '-') nuova += c;
      problema x = fatto(dove, messaggio::chiave_con_trattino,
                         {vis(k), chiave_propria(f.genere) ? vis(nuova) : std::string(f.nome)});
      x.correzione = correzione_chiave(dove, std::move(nuova));
      tieni(std::move(x));
      return;
    }
  trova(dove, messaggio::chiave_con_trattino_ignota, {vis(k)});
}

void controllo_descrizioni::chiave_senza_record(parte_file p, const std::string& k, bool non_letta) {
  switch (p) {
    case parte_file::generale: {
      bool traccia = false;
      for (const forma_record& f : righe_percorso)
        if (f.riconosce(k) && (griglia_ || !f.solo_con_griglia)) traccia = true;
      if (traccia) {
        if (!testa_mancante_) trova(dove_, messaggio::traccia_in_generale, {vis(k)});
        testa_mancante_ = true;
        riga_ignota_ = dove_.riga;
        return;
      }
      sconosciuta(k, righe_generali, false, messaggio::dopo_sezione_generale);
      return;
    }
    case parte_file::percorso:
      // Without the plan grid, curves are not records: their keys and
      // values are dropped as the author asked.
      if (non_letta) {
        riga_ignota_ = dove_.riga;
        return;
      }
      sconosciuta(k, righe_percorso, true, messaggio::dopo_sezione_generale);
      return;
    case parte_file::treno:
      sconosciuta(k, righe_treno, true, messaggio::del_file_linea);
      return;
  }
}

// A key that names no record of its part: said once a line, with the record
// it most likely means.
template <typename P>
void controllo_descrizioni::sconosciuta(const std::string& k, std::span<const P> proprie, bool altre,
                                        messaggio dove_altre) {
  if (dove_.riga == riga_in_piu_ || dove_.riga == riga_ignota_) return;
  const std::string b = minuscolo(k);
  if (b.empty() || std::all_of(b.begin(), b.end(), [](char c) { return c == '-' || c == ' '; })) return;
  if (contiene(b, "[") && contiene(b, "]")) return;
  riga_ignota_ = dove_.riga;
  for (const forma_record& f : proprie) {
    forma_record ic = f;
    ic.regola = maiuscole::ignorate;
    if (f.regola == maiuscole::esatte && ic.riconosce(k)) {
      problema x = fatto(dove_, messaggio::chiave_maiuscole, {vis(k), std::string(f.nome)});
      std::string nuova = campo_a(dove_);
      for (char& c : nuova)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      x.correzione = correzione_chiave(dove_, std::move(nuova));
      tieni(std::move(x));
      return;
    }
  }
  if (altre)
    for (const forma_record& f : righe_generali)
      if (f.riconosce(k)) {
        trova(dove_, messaggio::generale_fuori_posto, {vis(k), std::string(f.nome), testo(dove_altre)});
        return;
      }
  // The record it likely means is looked for only while the file's problems
  // are still told: past the bound the finding is only counted, and the
  // search would cost more than the rest of the read.
  const forma_record* vicina = nullptr;
  std::size_t migliore = 3;
  if (tenuti_[static_cast<std::size_t>(file_)] < problemi_per_file)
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
  problema x = fatto(dove_, messaggio::chiave_sconosciuta, {vis(k)});
  if (vicina) {
    const std::optional<std::string> proposta =
        chiave_propria(vicina->genere) ? curva_voluta(k, vicina->parole[0]) : std::string(vicina->nome);
    x.dettaglio +=
        testo(messaggio::forse_intendevate, {proposta ? vis(*proposta) : std::string(nome_generico(*vicina))});
    if (proposta) x.correzione = correzione_chiave(dove_, *proposta);
  }
  tieni(std::move(x));
}

}  // namespace scenario
