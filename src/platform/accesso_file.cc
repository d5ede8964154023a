/*
 * Gives a run its files twice over, on the disk and in memory, behind the same interface. The disk
 * side hands its calls to the platform layer; the memory side keeps contents in a map and logs
 * operations with their outcome. On both, a new file comes from nuovo, is filled by scrivi, and
 * takes its name either alone through sostituisci or as part of a set, where a trial placement is
 * ended by conferma or ripristina. The memory objects share the maps, log and counters of the
 * file_in_memoria that made them, so it must outlive them.
 */
#include "platform/accesso_file.h"

#include "base/guasti.h"
#include "platform/piattaforma.h"

namespace scenario {

// One piece at offset 0 is the whole file. If a step throws, f is dropped on the way out.
void accesso_file::sostituisci(const std::string& percorso, std::string_view contenuto) {
  std::unique_ptr<file_in_scrittura> f = nuovo(percorso);
  f->scrivi(0, contenuto);
  f->sostituisci();
}

void sostituisci_insieme(const std::vector<std::unique_ptr<file_in_scrittura>>& file) {
  // Completing and checking come before the try because no name has changed yet, so a failure here
  // has nothing to put back.
  for (const auto& f : file) f->completa();
  for (const auto& f : file) f->controlla();
  // Counts the files already in place and moves on only after a success. If the third of three
  // fails, messi is 2, and files 1 and 0 are put back, last first; the one that failed keeps its
  // old file by itself.
  std::size_t messi = 0;
  try {
    for (; messi < file.size(); ++messi) file[messi]->sostituisci_con_riserva();
  } catch (...) {
    while (messi > 0) file[--messi]->ripristina();
    throw;
  }
  // Reached only when the whole set is in place. conferma is noexcept, so this loop cannot stop
  // with some old files let go and others still held.
  for (const auto& f : file) f->conferma();
}

namespace {

class nuovo_su_disco : public file_in_scrittura {
 public:
  explicit nuovo_su_disco(const std::string& percorso) : f_(percorso) {}
  const std::string& percorso() const override { return f_.percorso(); }
  void scrivi(std::uint64_t posizione, std::string_view byte) override { f_.scrivi(posizione, byte); }
  void completa() override { f_.completa(); }
  void sostituisci() override { f_.sostituisci(); }
  void controlla() override { f_.controlla(); }
  void sostituisci_con_riserva() override { f_.sostituisci_con_riserva(); }
  void ripristina() noexcept override { f_.ripristina(); }
  void conferma() noexcept override { f_.conferma(); }

 private:
  file_nuovo f_;
};

class presa_su_disco : public presa_cartella {
 public:
  presa_su_disco(const std::string& cartella, const std::function<void()>& in_attesa)
      : b_(cartella, attesa_blocco, in_attesa) {}

 private:
  blocco_cartella b_;
};

class disco : public accesso_file {
 public:
  std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) override {
    return leggi_file(percorso, perche);
  }
  bool esiste(const std::string& percorso) override { return esiste_file(percorso); }
  std::vector<std::string> nomi_in(const std::string& cartella) override { return nomi_in_cartella(cartella); }
  // Turns the platform layer's exception into the false-and-reason answer of the interface. Only
  // guasto is translated; any other exception passes through to the caller.
  bool elimina(const std::string& percorso, motivo_file& perche) override {
    try {
      elimina_file(percorso);
      return true;
    } catch (const guasto& g) {
      perche = {g.numero(), g.what()};
      return false;
    }
  }
  std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) override {
    return std::make_unique<nuovo_su_disco>(percorso);
  }
  std::unique_ptr<presa_cartella> prendi_cartella(const std::string& cartella,
                                                  const std::function<void()>& in_attesa) override {
    return std::make_unique<presa_su_disco>(cartella, in_attesa);
  }
  void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) override {
    // The qualifier is needed: the member's name hides the free function of the same name. The
    // same holds for rimuovi_se_file, where an unqualified call would call itself without end.
    scenario::rimuovi_temporanei(cartella, nomi);
  }
  void rimuovi_se_file(const std::string& percorso) noexcept override { scenario::rimuovi_se_file(percorso); }
};

}  // namespace

accesso_file& file_su_disco() {
  // Made at the first call and shared by all callers, so the reference stays good until the
  // program's static objects are destroyed.
  static disco d;
  return d;
}

// A new file in memory: its bytes are held apart until it is put in place.
class nuovo_in_memoria : public file_in_scrittura {
 public:
  nuovo_in_memoria(file_in_memoria& m, std::string percorso) : m_(m), percorso_(std::move(percorso)) {
    ++m_.in_sospeso_;
  }
  // A file still on trial is put back first. The pending count drops here only if sostituisci or
  // conferma has not already lowered it.
  ~nuovo_in_memoria() override {
    ripristina();
    if (!fatto_) --m_.in_sospeso_;
  }
  const std::string& percorso() const override { return percorso_; }
  void scrivi(std::uint64_t posizione, std::string_view byte) override {
    if (auto f = m_.scritture_fallite_.find(percorso_); f != m_.scritture_fallite_.end())
      throw guasto_non_gestito(f->second.numero, f->second.testo);
    // A gap before the piece is filled with zero bytes, and the replaced length is cut to what
    // exists, so the rest is appended. With "abcd" held, writing "XYZ" at 2 replaces two bytes and
    // gives "abXYZ"; with "abc" held, writing "xy" at 5 gives seven bytes, two of them zero.
    if (posizione > byte_.size()) byte_.resize(posizione, '\0');
    byte_.replace(posizione, std::min<std::size_t>(byte.size(), byte_.size() - posizione), byte);
  }
  void completa() override {
    // A repeated call after a success does nothing and is not logged again, so metti_al_posto can
    // call this unconditionally.
    if (completo_) return;
    const auto f = m_.completamenti_falliti_.find(percorso_);
    const bool fallisce = f != m_.completamenti_falliti_.end();
    // Logged before the throw, so that a failed completion also shows in the record.
    m_.chiamate_.push_back({file_in_memoria::operazione::completa, percorso_, !fallisce});
    if (fallisce) throw guasto_non_gestito(f->second.numero, f->second.testo);
    completo_ = true;
  }
  void sostituisci() override {
    // If this throws, fatto_ stays false and the destructor lowers the pending count instead.
    metti_al_posto();
    fatto_ = true;
    --m_.in_sospeso_;
  }
  void controlla() override {}
  void sostituisci_con_riserva() override {
    if (in_prova_ || fatto_) return;
    const auto c = m_.file_.find(percorso_);
    // Copied, not moved, because a failure in metti_al_posto must leave the old file in the map.
    // in_prova_ is set only after success, so ripristina then has nothing to undo.
    if (c != m_.file_.end()) vecchio_ = c->second;
    metti_al_posto();
    in_prova_ = true;
  }
  void ripristina() noexcept override {
    if (!in_prova_) return;
    in_prova_ = false;
    // An empty vecchio_ means no file had this name before the trial, so going back means erasing
    // the new one.
    if (vecchio_)
      m_.file_[percorso_] = std::move(*vecchio_);
    else
      m_.file_.erase(percorso_);
    vecchio_.reset();
    m_.chiamate_.push_back({file_in_memoria::operazione::ripristina, percorso_, true});
  }
  void conferma() noexcept override {
    if (!in_prova_) return;
    in_prova_ = false;
    vecchio_.reset();
    fatto_ = true;
    --m_.in_sospeso_;
  }

 private:
  // Shared by the final and the trial placement. A set fault throws before the map is touched, so
  // the old content stays.
  void metti_al_posto() {
    completa();
    if (auto f = m_.sostituzioni_fallite_.find(percorso_); f != m_.sostituzioni_fallite_.end()) {
      m_.chiamate_.push_back({file_in_memoria::operazione::sostituisci, percorso_, false});
      throw guasto_non_gestito(f->second.numero, f->second.testo);
    }
    m_.file_[percorso_] = std::move(byte_);
    m_.chiamate_.push_back({file_in_memoria::operazione::sostituisci, percorso_, true});
  }
  file_in_memoria& m_;
  std::string percorso_;
  std::string byte_;
  std::optional<std::string> vecchio_;  // the old content while the new is on trial
  bool completo_ = false;
  bool fatto_ = false;
  bool in_prova_ = false;
};

class presa_in_memoria : public presa_cartella {
 public:
  explicit presa_in_memoria(file_in_memoria& m) : m_(m) { ++m_.prese_; }
  ~presa_in_memoria() override { --m_.prese_; }

 private:
  file_in_memoria& m_;
};

std::optional<std::string> file_in_memoria::leggi(const std::string& percorso, motivo_file& perche) {
  auto f = file_.find(percorso);
  // Absence is tested before the set fault, so a fault on a path with no file is reported as a
  // missing file. elimina keeps the same order.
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
  // Asks presente, which logs nothing, so one call leaves one entry.
  const bool c = presente(percorso);
  chiamate_.push_back({operazione::esiste, percorso, c});
  return c;
}

std::vector<std::string> file_in_memoria::nomi_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  for (const auto& [percorso, contenuto] : file_) {
    // For "a/b/c.txt" the last separator is at 3, so the folder is "a/b" and the name starts at 4.
    // The folder must match exactly: asking for "a" does not list this file.
    const std::size_t barra = percorso.find_last_of("/\\");
    const std::string_view dove =
        barra == std::string::npos ? std::string_view() : std::string_view(percorso).substr(0, barra);
    // "DIR/" names the folder DIR too.
    std::string_view c = cartella;
    if (!c.empty() && (c.back() == '/' || c.back() == '\\')) c.remove_suffix(1);
    if (dove == c) nomi.push_back(percorso.substr(barra == std::string::npos ? 0 : barra + 1));
  }
  chiamate_.push_back({operazione::elenca, cartella, true});
  return nomi;
}

bool file_in_memoria::elimina(const std::string& percorso, motivo_file& perche) {
  bool riuscita = false;
  if (!presente(percorso)) {
    perche = {guasto_file_assente, "impossibile eliminare " + percorso};
  } else if (auto m = eliminazioni_fallite_.find(percorso); m != eliminazioni_fallite_.end()) {
    perche = m->second;
  } else {
    file_.erase(percorso);
    riuscita = true;
  }
  chiamate_.push_back({operazione::elimina, percorso, riuscita});
  return riuscita;
}

std::unique_ptr<file_in_scrittura> file_in_memoria::nuovo(const std::string& percorso) {
  // Logged as a success even when a fault is set for the path; that shows at the later step it
  // belongs to.
  chiamate_.push_back({operazione::nuovo, percorso, true});
  return std::make_unique<nuovo_in_memoria>(*this, percorso);
}

// Never waits and never calls the callback: a second hold is granted at once, and prese() shows
// how many are alive.
std::unique_ptr<presa_cartella> file_in_memoria::prendi_cartella(const std::string& cartella,
                                                                 const std::function<void()>&) {
  chiamate_.push_back({operazione::prendi, cartella, true});
  return std::make_unique<presa_in_memoria>(*this);
}

void file_in_memoria::rimuovi_temporanei(const std::string&, const std::vector<std::string>&) {
  // A new file in memory leaves nothing behind when dropped.
}

void file_in_memoria::rimuovi_se_file(const std::string& percorso) noexcept {
  // Does not look at the faults set for deletion, so a file that elimina refuses to delete is
  // still removed here.
  const bool c = file_.erase(percorso) != 0;
  chiamate_.push_back({operazione::rimuovi, percorso, c});
}

void file_in_memoria::metti(const std::string& percorso, std::string contenuto) {
  // Not logged, and faults already set for the path stay in force.
  file_[percorso] = std::move(contenuto);
}

void file_in_memoria::lettura_fallisce(const std::string& percorso, motivo_file perche) {
  // The fault is keyed by the exact path text and lasts for later calls; setting it again replaces
  // the reason. The other fault setters work the same way.
  letture_fallite_[percorso] = std::move(perche);
}

void file_in_memoria::eliminazione_fallisce(const std::string& percorso, motivo_file perche) {
  eliminazioni_fallite_[percorso] = std::move(perche);
}

void file_in_memoria::scrittura_fallisce(const std::string& percorso, motivo_file perche) {
  scritture_fallite_[percorso] = std::move(perche);
}

void file_in_memoria::sostituzione_fallisce(const std::string& percorso, motivo_file perche) {
  sostituzioni_fallite_[percorso] = std::move(perche);
}

void file_in_memoria::completamento_fallisce(const std::string& percorso, motivo_file perche) {
  completamenti_falliti_[percorso] = std::move(perche);
}

// Failed calls count too, since riuscita is not looked at. When comparing two positions, rule out
// -1 first: it is lower than any real index and would pass as "came earlier".
std::ptrdiff_t prima_chiamata(const std::vector<file_in_memoria::chiamata>& chiamate, file_in_memoria::operazione op,
                              const std::string& percorso) {
  for (std::size_t i = 0; i < chiamate.size(); ++i)
    if (chiamate[i].op == op && chiamate[i].percorso == percorso) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

}  // namespace scenario
