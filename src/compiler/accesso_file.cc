/*
 * Gives the compile two interchangeable ways to read, test and delete files: one forwards to the
 * platform functions, the other works on maps in memory and logs each of these calls. Both report
 * an expected failure through the return value and fill in the reason, which they leave untouched
 * on success, so a caller should look at it only after a failure.
 */
#include "compiler/accesso_file.h"

#include "base/guasti.h"
#include "platform/piattaforma.h"

namespace scenario {

namespace {

class disco : public accesso_file {
 public:
  std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) override {
    std::optional<std::string> dati = leggi_file(percorso);
    // An empty result carries no cause, so a missing file and an unreadable one both get
    // guasto_accesso here, while the in-memory version reports a missing file as
    // guasto_file_assente.
    if (!dati) perche = {guasto_accesso, "impossibile aprire " + percorso};
    return dati;
  }
  bool esiste(const std::string& percorso) override { return esiste_file(percorso); }
  bool elimina(const std::string& percorso, motivo_file& perche) override {
    try {
      elimina_file(percorso);
      return true;
    } catch (const guasto& g) {
      // The platform's failure becomes a false result that keeps its number and text; an exception
      // of another type still reaches the caller.
      perche = {g.numero(), g.what()};
      return false;
    }
  }
};

}  // namespace

accesso_file& file_su_disco() {
  // Built on the first call and shared by all callers, who must not delete it; it holds no state.
  static disco d;
  return d;
}

std::optional<std::string> file_in_memoria::leggi(const std::string& percorso, motivo_file& perche) {
  auto f = file_.find(percorso);
  // Absence is tested first, so a read failure set for a path that was never put in place shows up
  // as a missing file.
  if (f == file_.end()) {
    perche = {guasto_file_assente, "impossibile aprire " + percorso};
  } else if (auto m = letture_fallite_.find(percorso); m != letture_fallite_.end()) {
    perche = m->second;
  } else {
    chiamate_.push_back({operazione::leggi, percorso, true});
    return f->second;
  }
  chiamate_.push_back({operazione::leggi, percorso, false});
  return std::nullopt;
}

bool file_in_memoria::esiste(const std::string& percorso) {
  const bool c = presente(percorso);
  chiamate_.push_back({operazione::esiste, percorso, c});
  return c;
}

bool file_in_memoria::elimina(const std::string& percorso, motivo_file& perche) {
  bool riuscita = false;
  if (!presente(percorso)) {
    perche = {guasto_file_assente, "impossibile eliminare " + percorso};
  } else if (auto m = eliminazioni_fallite_.find(percorso); m != eliminazioni_fallite_.end()) {
    perche = m->second;
  } else {
    // Only the content goes: a failure registered for this path stays, and applies again if metti
    // puts the file back.
    file_.erase(percorso);
    riuscita = true;
  }
  chiamate_.push_back({operazione::elimina, percorso, riuscita});
  return riuscita;
}

void file_in_memoria::metti(const std::string& percorso, std::string contenuto) {
  file_[percorso] = std::move(contenuto);
}

void file_in_memoria::lettura_fallisce(const std::string& percorso, motivo_file perche) {
  letture_fallite_[percorso] = std::move(perche);
}

void file_in_memoria::eliminazione_fallisce(const std::string& percorso, motivo_file perche) {
  eliminazioni_fallite_[percorso] = std::move(perche);
}

// Failed calls count as well, since the outcome is not compared. Check for -1 before comparing two
// results for order, because it is smaller than every real index.
std::ptrdiff_t prima_chiamata(const std::vector<file_in_memoria::chiamata>& chiamate, file_in_memoria::operazione op,
                              const std::string& percorso) {
  for (std::size_t i = 0; i < chiamate.size(); ++i)
    if (chiamate[i].op == op && chiamate[i].percorso == percorso) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

}  // namespace scenario
