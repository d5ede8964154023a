/*
 * Answers an editor's questions about one description file: what the record on a line holds, what
 * can be written at the cursor, the file's outline, and the edits that correct a diagnostic or
 * convert the text. A testo_file is built first: its constructor finds where the general part
 * begins and ends, and parte() then tells which table of record forms a line is matched against.
 * Hover takes its values from the compile's reading, completion from the text alone, and the
 * outline prefers the compile's reading where it still fits the text. Ranges are left as line and
 * byte offsets; byte_di() and carattere_di() translate to and from the editor's characters.
 */
#include "lsp/lsp_funzioni.h"

#include <algorithm>
#include <array>
#include <span>

#include "compiler/campi_letti.h"
#include "compiler/chiavi_record.h"
#include "description/codifica_1252.h"
#include "description/lettore_campi.h"

namespace scenario::compila::lsp {

namespace {

// The result is a view into the same bytes as `t`, never a copy: record_letto_in_riga() subtracts
// pointers to find the key's column, so that must stay true. Only spaces and tabs go.
std::string_view senza_spazi(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// A line's fields as the field reader reads texts, the line read alone (so
// the last field ends at the line's end): for the lines no compile has read
// yet, or whose key the reading loop passes over. Each field's bytes are
// its place in the line.
std::vector<campo_file> campi_di_riga(std::string_view riga) {
  std::vector<campo_file> campi;
  lettore_campi l(riga);
  while (!l.fine()) {
    l.testo();
    campi.push_back(l.ultimo_campo());
    // The line is read alone, so the first line end the reader reports closes the list; the field
    // before it has already been kept.
    if (l.a_capo()) break;
  }
  return campi;
}

// The key's field of a line, as read, with the spaces after it left out;
// empty (at the line's end) for an empty line.
campo_file chiave_di_riga(std::string_view riga, const std::vector<campo_file>& campi) {
  // With no fields the key is a zero-width place at the line's end, so callers can test k.da ==
  // k.a, or take an empty text from k.in(), without a case of their own.
  campo_file k = campi.empty() ? campo_file{{}, riga.size(), riga.size(), false} : campi[0];
  k.a = k.da + senza_spazi(k.in(riga)).size();
  return k;
}

// The first ']' must also be the last byte: "[curve]" is a head, "[a]b]" is not, its first ']'
// being at 2 and its last byte at 4.
bool testa(std::string_view campo) {
  return campo.size() >= 2 && campo.front() == '[' && campo.back() == ']' && campo.find(']') == campo.size() - 1;
}

// The tables may have different row types, so each row's address is taken as a forma_record
// pointer. The pointers refer to the tables themselves, which must outlive the result.
template <typename R>
std::vector<const forma_record*> forme(std::span<const R> righe) {
  std::vector<const forma_record*> f;
  for (const R& r : righe) f.push_back(&r);
  return f;
}

// The table's order is kept and matters: record_di_riga() takes the first form that recognises a
// key, and completion lists the forms in this order.
std::vector<const forma_record*> forme_di(parte_file p) {
  switch (p) {
    case parte_file::generale:
      return forme(righe_generali);
    case parte_file::percorso:
      return forme(righe_percorso);
    case parte_file::treno:
      return forme(righe_treno);
  }
  return {};
}

// The first form of that kind wins, the parts being searched in the order written; null when no
// table has one, which completamento() checks before using it.
const forma_record* forma_di(genere_record g) {
  for (parte_file p : {parte_file::generale, parte_file::percorso, parte_file::treno})
    for (const forma_record* f : forme_di(p))
      if (f->genere == g) return f;
  return nullptr;
}

// A file's head lines, each with the record it usually holds.
struct testa_file {
  quale_file file;
  std::string_view testa;
  // Without a value, completion inserts the head alone; with one, it adds a first record's snippet
  // on the line below.
  std::optional<genere_record> record;
};
constexpr testa_file teste[] = {
    {quale_file::linea, "[generale]", std::nullopt},
    {quale_file::linea, "[curve]", genere_record::curva},
    {quale_file::linea, "[pendenze]", genere_record::pendenza},
    {quale_file::linea, "[montagne]", genere_record::montagna},
    {quale_file::linea, "[cartelli]", genere_record::indicatori_vmax},
    {quale_file::linea, "[indicazioni]", genere_record::cartello_indicatore},
    {quale_file::linea, "[fine]", std::nullopt},
    {quale_file::treno, "[generale]", std::nullopt},
    {quale_file::treno, "[aderenze]", genere_record::aderenza},
    {quale_file::treno, "[vel_limite]", genere_record::velocita},
    {quale_file::treno, "[stazioni]", genere_record::stazione},
    {quale_file::treno, "[rallentamenti]", genere_record::rallentamento},
    {quale_file::treno, "[segnali]", genere_record::segnale},
    {quale_file::treno, "[codici]", std::nullopt},
    {quale_file::treno, "[fine]", std::nullopt},
};

// The records the outline shows, and what each stands for there.
struct simbolo_record {
  genere_record record;
  genere_simbolo genere;
};
// A record whose kind is not listed here, such as aderenza or velocita, is left out of the outline
// by simboli().
constexpr simbolo_record simboli_record[] = {
    {genere_record::stazione, genere_simbolo::stazione},
    {genere_record::segnale, genere_simbolo::segnale},
    {genere_record::rallentamento, genere_simbolo::rallentamento},
    {genere_record::indicatori_vmax, genere_simbolo::cartello_vmax},
    {genere_record::cartello_indicatore, genere_simbolo::cartello_indicatore},
    {genere_record::curva, genere_simbolo::curva},
    {genere_record::pendenza, genere_simbolo::pendenza},
};

// A record's values as a snippet: "pendenza, ${1:posizione}, ${2:valore}".
std::string snippet(const forma_record& f) {
  std::string s(f.nome);
  // Placeholders count from 1 because 0 has a meaning of its own in snippet syntax: the cursor's
  // last stop.
  for (std::size_t i = 0; i < f.valori.size(); ++i)
    s += ", ${" + std::to_string(i + 1) + ":" + std::string(f.valori[i].nome) + "}";
  return s;
}

// "posizione (m), valore (per mille)".
std::string nomi_valori(const forma_record& f, lingua l) {
  std::string s;
  for (const valore_record& v : f.valori) {
    if (!s.empty()) s += ", ";
    s += v.nome;
    if (v.unita) s += " (" + testo(*v.unita).in(l) + ")";
  }
  return s;
}

// The range of a field on the line it begins on, as written: a quoted one
// with its quotes, the spaces after an unquoted one left out.
tratto_testo tratto_di_campo(const file_letto& letto, const campo_file& c) {
  // The compile counts lines and columns from 1, the ranges here from 0, hence each subtraction:
  // column 5 becomes byte 4.
  return tratto_in_riga(static_cast<std::size_t>(c.dove.riga - 1), static_cast<std::size_t>(c.dove.colonna - 1),
                        static_cast<std::size_t>(letto.colonna_dopo(c) - 1));
}

// The UTF-8 bytes of a Windows-1252 byte's character.
std::size_t lunghezza_utf8(unsigned char b) {
  // ASCII is answered without a conversion; other bytes are converted one at a time. 0xE8 (e
  // grave) gives 2 and 0x80 (the euro sign) gives 3.
  return b < 0x80 ? 1 : da_1252_a_utf8(std::string(1, static_cast<char>(b))).size();
}

}  // namespace

testo_file::testo_file(quale_file f, std::string byte, unita_posizioni u)
    : file_(f), byte_(std::move(byte)), unita_(u), righe_(byte_) {
  // The line end most lines have, from where each line's text stops.
  std::size_t crlf = 0, lf = 0, cr = 0;
  // The last line has no line end, so it is not counted. For "a\r\nb" the first text stops at 1
  // and the next line begins at 3: a gap of 2 means CRLF, and otherwise the byte at the stop tells
  // CR from LF.
  for (std::size_t i = 0; i + 1 < righe_.righe(); ++i) {
    const std::string_view r = riga(i);
    const std::size_t fine = static_cast<std::size_t>(r.data() - byte_.data()) + r.size();
    ++(righe_.inizio(i + 1) - fine == 2 ? crlf : byte_[fine] == '\r' ? cr : lf);
  }
  // Built rather than assigned from a literal, whose inlined copy GCC 12
  // takes for an overlapping one (a false alarm of -Wrestrict).
  if (lf > crlf && lf >= cr) a_capo_ = std::string(1, '\n');
  if (cr > crlf && cr > lf) a_capo_ = std::string(1, '\r');
  // The first line containing "[generale]" opens the general part, and the `continue` keeps that
  // line from being tested as its end. In the line file, the first later key that closes the part
  // ends the search; in a train file fine_generale_ stays unset.
  for (std::size_t i = 0; i < righe_.righe(); ++i) {
    if (!generale_) {
      if (contiene_ic(riga(i), "[generale]")) generale_ = i;
      continue;
    }
    const std::string_view k = chiave_di_riga(riga(i), campi_di_riga(riga(i))).in(riga(i));
    if (file_ == quale_file::linea && !k.empty() && chiude_generale(std::string(k))) {
      fine_generale_ = i;
      break;
    }
  }
}

// The view points into byte_ and leaves out the line end, so it must not outlive this object.
std::string_view testo_file::riga(std::size_t i) const { return righe_.riga(byte_, i); }

// Walks the line adding each byte's width in the editor's units. A count falling inside a
// character goes on to the next byte: with UTF-8 units, 1 in a line starting with 0xE8 gives byte
// 1. Zero or less gives 0, a count past the end the line's length.
std::size_t testo_file::byte_di(std::size_t i, std::int32_t c) const {
  const std::string_view r = riga(i);
  std::int32_t conta = 0;
  for (std::size_t b = 0; b < r.size(); ++b) {
    if (conta >= c) return b;
    conta += unita_ == unita_posizioni::utf8
                 ? static_cast<std::int32_t>(lunghezza_utf8(static_cast<unsigned char>(r[b])))
                 : 1;
  }
  return r.size();
}

// The way back from byte_di(): after a leading 0xE8, byte 1 is character 2 in UTF-8 units and 1 in
// the others. An offset past the line is taken at its end.
std::int32_t testo_file::carattere_di(std::size_t i, std::size_t b) const {
  const std::string_view r = riga(i);
  b = std::min(b, r.size());
  // Every Windows-1252 character is one UTF-16 unit and one code point.
  if (unita_ != unita_posizioni::utf8) return static_cast<std::int32_t>(b);
  std::int32_t conta = 0;
  for (std::size_t k = 0; k < b; ++k)
    conta += static_cast<std::int32_t>(lunghezza_utf8(static_cast<unsigned char>(r[k])));
  return conta;
}

// The "[generale]" line and those before it belong to no part, whereas the line that closes the
// general part already counts as percorso. With no closing line, everything after "[generale]"
// stays generale.
std::optional<parte_file> testo_file::parte(std::size_t i) const {
  if (!generale_ || i <= *generale_ || i >= righe_.righe()) return std::nullopt;
  if (file_ == quale_file::treno) return parte_file::treno;
  return fine_generale_ && i >= *fine_generale_ ? parte_file::percorso : parte_file::generale;
}

// Reads the line by itself, with no compile, so it also serves text just typed. Lines outside a
// part, empty keys, heads and keys no form recognises give nullopt.
std::optional<record_in_riga> record_di_riga(const testo_file& d, std::size_t riga) {
  const std::optional<parte_file> p = d.parte(riga);
  if (!p) return std::nullopt;
  const std::string_view r = d.riga(riga);
  const std::vector<campo_file> campi = campi_di_riga(r);
  if (campi.empty()) return std::nullopt;
  const campo_file k = chiave_di_riga(r, campi);
  if (k.da == k.a || testa(k.in(r))) return std::nullopt;
  record_in_riga x{k.da, k.a, std::string(k.in(r)), nullptr, {}};
  for (const forma_record* f : forme_di(*p))
    if (f->riconosce(x.chiave)) {
      x.forma = f;
      break;
    }
  if (!x.forma) return std::nullopt;
  // Field 0 is the key. Fields beyond the form's values are dropped and missing ones are not
  // filled in, so campi may be shorter than valori and callers must check its size.
  for (std::size_t i = 1; i < campi.size() && x.campi.size() < x.forma->valori.size(); ++i)
    x.campi.emplace_back(senza_spazi(campi[i].in(r)));
  return x;
}

namespace {

// The record whose key the compile read on line `riga`, when the compile
// read this very text; nullopt otherwise.
std::optional<record_in_riga> record_letto_in_riga(const testo_file& d, const file_letto* letto, std::size_t riga) {
  // Line numbers from a compile mean nothing once the text has changed, so the whole bytes are
  // compared before any is used.
  if (!letto || letto->dati != d.byte()) return std::nullopt;
  const record_campi* r = letto->record_in_riga(static_cast<std::int32_t>(riga + 1));
  if (!r) return std::nullopt;
  const std::string_view chiave = senza_spazi(letto->testo(r->chiave));
  // The key's offset in the whole file less its line's start: a key at byte 120 in a line starting
  // at 118 gives 2.
  const std::size_t da = static_cast<std::size_t>(chiave.data() - letto->dati.data()) - letto->righe.inizio(riga);
  record_in_riga x{da, da + chiave.size(), std::string(chiave), r->forma, {}};
  for (std::size_t i = 0; i < r->quanti; ++i) x.campi.emplace_back(senza_spazi(letto->testo(letto->valore(*r, i))));
  return x;
}

}  // namespace

// Only the line of `p` counts, so the whole line gives one card. The text and range come from
// `letto`, while `d` only says which file this is; `letto` must therefore have been read from the
// text the editor shows.
std::optional<scheda_record> hover(const testo_file& d, posizione_lsp p, const file_letto* letto,
                                   const std::vector<diagnostica>& problemi, const std::vector<record_piano>& piano,
                                   lingua l) {
  if (p.riga < 0 || !letto) return std::nullopt;
  const record_campi* r = letto->record_in_riga(p.riga + 1);
  if (!r) return std::nullopt;
  const forma_record& f = *r->forma;
  const std::string_view chiave = senza_spazi(letto->testo(r->chiave));
  // A curve's key, holding its side and class, is its name.
  std::string t = "**" + (chiave_propria(f.genere) ? testo_visibile(std::string(chiave)) : std::string(f.nome)) + "**";
  if (!chiave_propria(f.genere) && chiave != f.nome) t += " (`" + testo_visibile(std::string(chiave)) + "`)";
  t.append("\n\n").append(testo(messaggio::lsp_valori).in(l)).append(":\n");
  for (std::size_t i = 0; i < f.valori.size(); ++i) {
    const valore_record& v = f.valori[i];
    t += "- `" + std::string(v.nome) + "` = ";
    // Values the compile did not read, from r->quanti on, are treated like fields left empty: both
    // are shown as not written.
    const std::string_view campo = i < r->quanti ? senza_spazi(letto->testo(letto->valore(*r, i))) : "";
    if (!campo.empty()) {
      t += testo_visibile(std::string(campo));
      if (v.unita) (t += ' ') += testo(*v.unita).in(l);
    } else {
      t.append("*").append(testo(messaggio::lsp_non_scritto).in(l)).append("*");
    }
    if (v.intervallo) t += " (" + testo(*v.intervallo).in(l) + ")";
    t += "\n";
  }
  const std::int32_t riga_file = p.riga + 1;
  bool celle = false;
  // The plan covers more than one file, so both file and line must match. The flag puts the
  // heading before the first use only, and no heading appears when there is none.
  for (const record_piano& c : piano) {
    if (c.file != d.file() || c.dove.riga != riga_file) continue;
    for (const uso_celle& u : c.usi) {
      if (!celle) t.append("\n").append(testo(messaggio::lsp_celle).in(l)).append(":\n");
      celle = true;
      t.append("- ").append(testo_uso(u).in(l)).append("\n");
    }
  }
  bool memorizzato = false;
  // Matched by line and rule with no check of the file, so `problemi` must hold this file's
  // diagnostics alone.
  for (const diagnostica& x : problemi) {
    if (x.riga != riga_file || x.regola != messaggio::valore_avvolto) continue;
    if (!memorizzato) t.append("\n").append(testo(messaggio::lsp_memorizzato).in(l)).append(":\n");
    memorizzato = true;
    t.append("- ").append(x.messaggio.in(l)).append("\n");
  }
  return scheda_record{std::move(t), tratto_di_campo(*letto, r->chiave)};
}

std::vector<voce_completamento> completamento(const testo_file& d, posizione_lsp p, lingua l) {
  std::vector<voce_completamento> voci;
  if (p.riga < 0 || static_cast<std::size_t>(p.riga) >= d.righe()) return voci;
  const std::size_t riga = static_cast<std::size_t>(p.riga);
  const std::string_view r = d.riga(riga);
  const std::size_t cursore = d.byte_di(riga, p.carattere);
  // Past the comma that ends the key's field: among the values.
  const std::vector<campo_file> campi = campi_di_riga(r);
  // In "pendenza, 5" the key's field ends at 8: a cursor at 8 still gets the list, one at 9 gets
  // nothing. A key that reaches the line's end has no comma after it and passes.
  if (!campi.empty() && !campi[0].tra_virgolette && campi[0].a < r.size() && campi[0].a < cursore) return voci;
  // The replaced range runs from the key's start to the cursor, leaving what follows the cursor. A
  // cursor before the key gives an empty range there rather than a reversed one.
  const std::size_t da = std::min(campi.empty() ? r.size() : campi[0].da, cursore);
  const tratto_testo dove = tratto_in_riga(riga, da, cursore);
  const std::optional<parte_file> parte = d.parte(riga);
  if (parte)
    for (const forma_record* f : forme_di(*parte))
      voci.push_back({std::string(f->nome), genere_voce::record, nomi_valori(*f, l), snippet(*f), dove});
  // "[generale]" is offered only where the line has no part yet, and the other heads only where it
  // has one; the equality skips both opposite cases.
  for (const testa_file& h : teste) {
    if (h.file != d.file() || (h.testa == "[generale]") == parte.has_value()) continue;
    const forma_record* f = h.record ? forma_di(*h.record) : nullptr;
    voci.push_back({std::string(h.testa), genere_voce::testa,
                    f ? std::string(f->nome) + ": " + nomi_valori(*f, l) : std::string(),
                    std::string(h.testa) + (f ? std::string(d.a_capo()) + snippet(*f) : std::string()), dove});
  }
  return voci;
}

// One pass over the lines: a head opens a group, the records after it become its children, and the
// next head or the file's end closes it. Records met with no group open go to the top level.
std::vector<simbolo> simboli(const testo_file& d, const file_letto* letto, lingua l) {
  std::vector<simbolo> fuori;
  // The head whose records the lines are, up to its last line not empty.
  std::optional<simbolo> aperta;
  std::size_t ultima = 0;
  auto chiudi = [&] {
    if (!aperta) return;
    aperta->tutto.fine = {ultima, d.riga(ultima).size()};
    fuori.push_back(std::move(*aperta));
    aperta.reset();
  };
  for (std::size_t i = 0; i < d.righe(); ++i) {
    const campo_file c = chiave_di_riga(d.riga(i), campi_di_riga(d.riga(i)));
    const std::string_view k = c.in(d.riga(i));
    // The "[generale]" line has no part of its own, so it needs the second test to be taken as a
    // head.
    if (testa(k) && (d.parte(i) || contiene_ic(k, "[generale]"))) {
      chiudi();
      aperta =
          simbolo{da_1252_a_utf8(k), {}, genere_simbolo::testa, {{i, 0}, {i, 0}}, tratto_in_riga(i, c.da, c.a), {}};
      // A head with no records under it then ends on its own line.
      ultima = i;
      continue;
    }
    // Blank lines do not move the end, so those between the last record and the next head stay
    // outside the group's range.
    if (!senza_spazi(d.riga(i)).empty() && aperta) ultima = i;
    // The compile's reading comes first; the line read alone stands in when the text has changed
    // since or the compile read no record there.
    std::optional<record_in_riga> r = record_letto_in_riga(d, letto, i);
    if (!r) r = record_di_riga(d, i);
    if (!r) continue;
    const auto s = std::find_if(std::begin(simboli_record), std::end(simboli_record),
                                [&](const simbolo_record& x) { return x.record == r->forma->genere; });
    if (s == std::end(simboli_record)) continue;
    std::string nome = testo_visibile(r->chiave);
    // The last field is the form's last value only when all are present: with four of five
    // written, back() would put the fourth into the name.
    if (r->forma->genere == genere_record::stazione && r->campi.size() == r->forma->valori.size())
      (nome += ' ') += testo_visibile(r->campi.back());
    simbolo x{
        std::move(nome), {}, s->genere, tratto_in_riga(i, 0, d.riga(i).size()), tratto_in_riga(i, r->da, r->a), {}};
    if (!r->campi.empty() && !r->campi[0].empty()) {
      x.dettaglio = testo_visibile(r->campi[0]);
      if (const std::optional<messaggio> u = r->forma->valori[0].unita) (x.dettaglio += ' ') += testo(*u).in(l);
    }
    if (aperta)
      aperta->figli.push_back(std::move(x));
    else
      fuori.push_back(std::move(x));
  }
  // No head follows the last group, so without this call it would be missing from the result.
  chiudi();
  return fuori;
}

// `da` and `a` are line numbers from 0, both included.
std::vector<azione_codice> azioni(const testo_file& d, std::size_t da, std::size_t a,
                                  const std::vector<diagnostica>& problemi, lingua l) {
  std::vector<azione_codice> fuori;
  for (const diagnostica& p : problemi) {
    if (!p.correzione) continue;
    const correzione& c = *p.correzione;
    // Checked before the subtractions below, which would otherwise wrap to huge unsigned offsets.
    if (c.dove.riga < 1 || c.dove.colonna < 1 || c.colonna_fine < c.dove.colonna) continue;
    const std::size_t riga = static_cast<std::size_t>(c.dove.riga - 1);
    if (riga < da || riga > a) continue;
    const std::string_view r = d.riga(riga);
    // Columns count from 1 and the end column is excluded: 11 to 13 becomes bytes 10 to 12, two
    // bytes.
    const std::size_t inizio = static_cast<std::size_t>(c.dove.colonna - 1);
    const std::size_t fine = static_cast<std::size_t>(c.colonna_fine - 1);
    // A correction reaching past the line as it now stands is dropped, which also keeps substr()
    // within the line.
    if (fine > r.size()) continue;
    const std::string chiave(r.substr(inizio, fine - inizio));
    fuori.push_back({testo(messaggio::lsp_sostituisci, {testo_visibile(chiave), testo_visibile(c.testo)}).in(l),
                     genere_azione::correzione,
                     true,
                     {tratto_in_riga(riga, inizio, fine), da_1252_a_utf8(c.testo)}});
  }
  return fuori;
}

std::optional<std::string> convertibile_in_1252(std::string_view byte) {
  testo_1252 t = leggi_come_1252(byte);
  if (t.e != testo_1252::esito::convertito) return std::nullopt;
  return std::move(t.byte);
}

// Replaces the whole document, from its first byte to the end of its last line. The converted
// bytes are turned back into UTF-8 because the edit carries text for the editor, not the file's
// bytes.
std::optional<azione_codice> azione_1252(const testo_file& d, lingua l) {
  const std::optional<std::string> convertito = convertibile_in_1252(d.byte());
  if (!convertito) return std::nullopt;
  const std::size_t ultima = d.righe() - 1;
  return azione_codice{testo(messaggio::lsp_converti_1252).in(l),
                       genere_azione::sorgente,
                       false,
                       {{{0, 0}, {ultima, d.riga(ultima).size()}}, da_1252_a_utf8(*convertito)}};
}

}  // namespace scenario::compila::lsp
