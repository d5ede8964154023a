/*
 * Gives the tests scratch folders, whole-file reads and writes, short description texts and
 * compiles that run on files in memory. A compile of two texts goes through the pointer form of
 * compila into compila_su, and its inputs and model then go to fissa_esito; a compile on a
 * prepared disk goes to compila_su directly. The byte readers and unisci_pezzi check bounds before
 * they touch a buffer, so a wrong offset shows as a test failure or an exception.
 */
#include "aiuti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "output/formato.h"
#include "output/scrittore.h"

namespace scenario::test {

cartella_temporanea::cartella_temporanea() {
  static std::mt19937_64 caso{std::random_device{}()};
  for (int tentativo = 0; tentativo < 100; ++tentativo) {
    const auto p = std::filesystem::temp_directory_path() / ("scenario_test_" + std::to_string(caso()));
    // create_directory returns false when the folder is already there, and the loop then draws
    // another name; other errors throw at once.
    if (std::filesystem::create_directory(p)) {
      percorso_ = p.string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

cartella_temporanea::cartella_temporanea(const std::string& nome_fisso) {
  const auto p = std::filesystem::temp_directory_path() / ("scenario_test_" + nome_fisso);
  // remove_all accepts a path that does not exist, so the first run and a repeated one take the
  // same steps.
  std::filesystem::remove_all(p);
  std::filesystem::create_directory(p);
  percorso_ = p.string();
}

cartella_temporanea::~cartella_temporanea() {
  // The error_code overloads keep the destructor from throwing. Each entry gets its rights before
  // the increment, so a closed subfolder can be opened when the walk goes down into it.
  std::error_code ec;
  // Tests may leave read-only entries; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(percorso_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The walk visits only what is inside the folder, so the folder itself needs its own call:
  // removing entries takes write permission on their parent.
  std::filesystem::permissions(percorso_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(percorso_, ec);
}

void scrivi(const std::string& percorso, std::string_view dati) {
  // Binary mode keeps the "\r\n" of the description texts as written on every platform.
  std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
  f.write(dati.data(), static_cast<std::streamsize>(dati.size()));
  // A failed open shows here too, because writing to an unopened stream sets its error state.
  if (!f) throw std::runtime_error("cannot write " + percorso);
}

std::string leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + percorso);
  std::ostringstream s;
  // An empty file makes this insertion set failbit on s, but str() still returns the empty string.
  s << f.rdbuf();
  return s.str();
}

bool esiste(const std::string& percorso) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(percorso, ec));
}

std::string linea_minima(std::int32_t lunghezza, std::string_view traccia) {
  std::string out = "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza) + "\r\n[curve]\r\n";
  // "[fine]" follows directly, so each line in traccia must bring its own "\r\n". Without one, the
  // closing header would join the last track line.
  out += traccia;
  out += "[fine]\r\n";
  return out;
}

std::string treno_minimo(std::string_view record) {
  std::string out = "[generale]\r\n";
  out += record;
  out += "[fine]\r\n";
  return out;
}

// With SCENARIO_FISSAGGI set to a folder, every fixture's compiled bytes are
// kept there under a name made from its inputs, so that two builds of the
// compiler can be compared on every fixture of the suite.
void fissa_esito(const char* linea, const char* treno, std::int32_t j, const stato_build& prima, const modello& m) {
  const char* dir = std::getenv("SCENARIO_FISSAGGI");
  if (!dir) return;
  std::uint64_t h = 1469598103934665603ull;
  auto mescola = [&](std::string_view s) {
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    // The extra step closes each string, so that "ab" then "c" is mixed differently from "a" then
    // "bc".
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  // A missing file is mixed in as a word of its own, which keeps it apart from an empty text.
  mescola(linea ? linea : "(nessuno)");
  mescola(treno ? treno : "(nessuno)");
  mescola(std::to_string(j) + "/" + std::to_string(prima.codice_errore) + "/" + std::to_string(prima.posizione_errore));
  std::string b;
  try {
    if (m.percorso.esiste()) b += byte_percorso(m.percorso);
    // The bar is written even without a path, so its absence shows in the bytes.
    b += '|';
    b += byte_scenario(m.scenario);
    if (m.griglia_linea.esiste()) {
      b += '|';
      b += byte_griglia(m.griglia_linea);
    }
  } catch (const std::exception& x) {
    // Parts already appended stay in b and the exception's text follows, so a model that cannot be
    // written out still gives something to compare.
    b += std::string("|guasto ") + x.what();
  }
  // The folder must already exist, since scrivi creates only the file. Equal inputs give the same
  // name, and the later write replaces the earlier one.
  scrivi(std::string(dir) + "/" + std::to_string(h) + ".bin", b);
}

namespace {
esito compila_su(file_in_memoria& disco, std::int32_t j, stato_build prima) {
  const descrizioni file{file_linea_prova, file_treno_prova, true};
  esito e;
  e.stato = prima;
  const std::string nome_linea = "l";
  const std::string numero_treno = "t";
  compilazione c(e.m, e.stato, file, j, nome_linea, numero_treno, disco);
  memorizza_dati(c);
  e.origine = c.origine;
  // Problems of other kinds are left out, so a test may count avvisi as warnings alone.
  for (const problema& p : c.problemi)
    if (p.genere == genere_problema::avviso) e.avvisi.push_back(p);
  e.motivo_guasto = c.motivo_guasto;
  e.non_eliminati = c.non_eliminati;
  // Asked only after the compile, which deletes its description files: true means that the
  // deletion did not happen.
  e.linea_rimasta = disco.presente(file.file_linea);
  e.treno_rimasto = disco.presente(file.file_treno);
  e.chiamate = disco.chiamate();
  return e;
}
}  // namespace

std::ptrdiff_t esito::prima(file_in_memoria::operazione op, const std::string& percorso) const {
  return prima_chiamata(chiamate, op, percorso);
}

esito compila(const char* linea, const char* treno, std::int32_t j, stato_build prima) {
  file_in_memoria disco;
  if (linea) disco.metti(file_linea_prova, linea);
  if (treno) disco.metti(file_treno_prova, treno);
  esito e = compila_su(disco, j, prima);
  // The name is made from prima, the state passed in, and not from e.stato, which holds the state
  // after the compile.
  fissa_esito(linea, treno, j, prima, e.m);
  return e;
}

esito compila(file_in_memoria& file, std::int32_t j) { return compila_su(file, j, {}); }

// Neither pointer is ever null here, so both files are put on the disk. The texts must hold no NUL
// byte, as a pointer carries no length.
esito compila(const std::string& linea, const std::string& treno, std::int32_t j, stato_build prima) {
  return compila(linea.c_str(), treno.c_str(), j, prima);
}

// The n bytes of a value at off, checked to lie in the buffer; the values
// are then read with the format's own get functions.
static const char* byte_valore(const std::string& b, std::size_t off, std::size_t n) {
  // Testing off first keeps the subtraction from wrapping. With 10 bytes, off 8 and n 4, only 2
  // remain and the read is refused.
  if (off > b.size() || b.size() - off < n)
    throw std::out_of_range("lettura di " + std::to_string(n) + " byte a " + std::to_string(off) + " in " +
                            std::to_string(b.size()));
  return b.data() + off;
}
std::uint8_t u8(const std::string& b, std::size_t off) { return get_u8(byte_valore(b, off, 1)); }
std::string unisci_pezzi(const griglia_linea& g, std::size_t dimensione) {
  pezzi_griglia pezzi(g, dimensione);
  const std::uint64_t totale = pezzi.dimensione_file();
  std::string b(totale, '\0');
  std::vector<bool> coperto(totale, false);
  std::uint64_t messi = 0;
  // Bounds the loop if the pieces never end: 100 bytes with dimensione 64 give 100 / 16 + 2 = 8
  // pieces at most. dimensione must be at least 1, as it divides here.
  const std::uint64_t massimo = totale / std::min<std::size_t>(dimensione, 16) + 2;
  std::uint64_t n = 0;
  for (pezzo_posto v = pezzi.prossimo(); !v.byte.empty(); v = pezzi.prossimo()) {
    if (++n > massimo) {
      ADD_FAILURE() << "the pieces do not end";
      break;
    }
    EXPECT_LE(v.byte.size(), dimensione + massimo_byte_valore_griglia);
    // Comparing with the room left after posizione avoids a sum that could overflow. A refused
    // piece is not added to messi, so the final count fails as well.
    if (v.posizione > totale || v.byte.size() > totale - v.posizione) {
      ADD_FAILURE() << "a piece of " << v.byte.size() << " bytes at " << v.posizione << " is out of the file of "
                    << totale;
      continue;
    }
    for (std::size_t k = 0; k < v.byte.size(); ++k) {
      const std::uint64_t i = v.posizione + k;
      if (coperto[i]) {
        ADD_FAILURE() << "byte " << i << " given twice";
        return b;
      }
      coperto[i] = true;
      b[i] = v.byte[k];
    }
    messi += v.byte.size();
  }
  // Only pieces in range and without overlap were counted, so equality means that each byte was
  // given exactly once.
  EXPECT_EQ(messi, totale) << "bytes left without a piece";
  return b;
}

std::int16_t i16(const std::string& b, std::size_t off) { return get_i16(byte_valore(b, off, 2)); }
std::int32_t i32(const std::string& b, std::size_t off) { return get_i32(byte_valore(b, off, 4)); }
double f64(const std::string& b, std::size_t off) { return get_f64(byte_valore(b, off, 8)); }

std::string file_scritti(const std::string& cartella, const std::vector<std::string>& nomi) {
  // canonical resolves links and throws if the folder is missing, so the expected text holds the
  // real path even when the temporary folder is reached through a link.
  const std::filesystem::path base = std::filesystem::canonical(cartella);
  std::string r;
  // The empty r marks the first name: a and b in /d give "; files written: /d/a, /d/b", and an
  // empty list gives an empty string.
  for (const std::string& n : nomi) r += (r.empty() ? "; files written: " : ", ") + (base / n).string();
  return r;
}

}  // namespace scenario::test

#include "description/scenario_incorporato.h"

namespace scenario::test {
esito compila_incorporato(std::int32_t j) {
  return compila(testo_di(righe_dati_linea()), testo_di(righe_dati_treno()), j);
}
std::string nota_incorporata(const std::string& file_linea) {
  // The line numbers and metres are literals tied to the built-in line text (17400 - 17350 = 50),
  // so moving or changing those two stretches means changing this note too.
  return file_linea +
         ":187:1: note: the mountain stretch from 17400 m begins 50 m after the end of the stretch before it (" +
         file_linea +
         ":186:1, ending at 17350 m), 150 m or less: the compile gives it code 3 instead of the 12 written " +
         "(its marks are kept)\n";
}

}  // namespace scenario::test
