#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "base/guasti.h"
#include "platform/piattaforma.h"

namespace scenario {

namespace {

std::int32_t numero_per_errno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return guasto_file_assente;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return guasto_disco_pieno;
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK:
      return guasto_permesso;
    case EISDIR:
    default:
      return guasto_accesso;
  }
}

// The report: the number, the system's reason, what was done to which file.
[[noreturn]] void fallisci(int e, const std::string& cosa, const std::string& percorso) {
  throw guasto_non_gestito(numero_per_errno(e), cosa + " " + percorso, std::strerror(e));
}

// Whether the existing file may be replaced: a folder or a read-only file
// may not. Root passes access() for any file, so the mode bits are asked too.
void controlla_sostituibile(const std::string& percorso) {
  struct stat st {};
  if (::lstat(percorso.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fallisci(errno, "impossibile esaminare", percorso);
  }
  if (S_ISDIR(st.st_mode)) fallisci(EISDIR, "impossibile sostituire la cartella", percorso);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    fallisci(EACCES, "impossibile sostituire il file in sola lettura", percorso);
  if (::access(percorso.c_str(), W_OK) != 0) fallisci(errno, "impossibile sostituire", percorso);
}

mode_t modo_nuovi_file() {
  mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
}

// The folder of a file's path, with its separator; "." for a bare name.
std::string cartella_di(const std::string& percorso) {
  const std::size_t barra = percorso.rfind('/');
  return barra == std::string::npos ? "." : percorso.substr(0, barra + 1);
}

// Makes a rename in the folder durable: the new name survives a power cut.
// File systems that cannot sync a folder say EINVAL; there is nothing more
// to do on them.
void sincronizza_cartella(const std::string& cartella, const std::string& percorso) {
  int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fallisci(errno, "impossibile scrivere", percorso);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    int e = errno;
    ::close(fd);
    fallisci(e, "impossibile scrivere", percorso);
  }
  ::close(fd);
}

// Six letters or digits for a reserve name, different in every process
// and every call.
std::string sei_caratteri() {
  static unsigned long long contatore = 0;
  static const char cifre[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  unsigned long long v = (static_cast<unsigned long long>(::getpid()) << 20) ^
                         static_cast<unsigned long long>(t.tv_nsec) ^ (++contatore * 0x9E3779B97F4A7C15ull);
  std::string s;
  for (int i = 0; i < 6; ++i) {
    s.push_back(cifre[v % 62]);
    v /= 62;
  }
  return s;
}

// The name of a file's path without its folder.
std::string nome_di(const std::string& percorso) {
  const std::size_t barra = percorso.rfind('/');
  return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

}  // namespace

lingua lingua_interfaccia() { return lingua::inglese; }

void prepara_processo() {
  // A write past the limit fails with EFBIG once the signal is ignored.
  ::signal(SIGXFSZ, SIG_IGN);
}

std::string cartella_pacchetto() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) fallisci(errno, "impossibile trovare la cartella del programma", "/proc/self/exe");
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string exe(buf.data(), static_cast<std::size_t>(n));
      std::size_t barra = exe.rfind('/');
      return barra == 0 ? "/" : exe.substr(0, barra);
    }
    buf.resize(buf.size() * 2);
  }
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
  if (!cartella.empty() && cartella.back() == '/') return cartella + nome;
  return cartella + "/" + nome;
}

bool esiste_file(const std::string& percorso) {
  struct stat st {};
  return ::lstat(percorso.c_str(), &st) == 0;
}

void elimina_file(const std::string& percorso) {
  if (::unlink(percorso.c_str()) != 0) fallisci(errno, "impossibile eliminare", percorso);
}

bool rimuovi_se_file(const std::string& percorso) noexcept {
  struct stat st {};
  if (::lstat(percorso.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return true;
  return ::unlink(percorso.c_str()) == 0;
}

std::optional<std::string> leggi_file(const std::string& percorso, motivo_file& perche) {
  auto fallita = [&](int e) -> std::optional<std::string> {
    perche = {numero_per_errno(e), std::string(std::strerror(e)) + ": impossibile aprire " + percorso};
    return std::nullopt;
  };
  // Opened without waiting, so that a FIFO in a file's place (which would
  // block the open until a writer came) is refused at once as what it is:
  // only a regular file is read.
  int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fallita(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return fallita(e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return fallita(EISDIR);
    perche = {numero_per_errno(EINVAL), "Not a regular file: impossibile aprire " + percorso};
    return std::nullopt;
  }
  const int modi = ::fcntl(fd, F_GETFL);
  if (modi >= 0) ::fcntl(fd, F_SETFL, modi & ~O_NONBLOCK);
  std::string dati;
  dati.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return fallita(e);
    }
    if (n == 0) break;
    dati.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return dati;
}

file_nuovo::file_nuovo(const std::string& percorso) : percorso_(percorso), maniglia_(-1) {
  controlla_sostituibile(percorso);
  const std::size_t barra = percorso.rfind('/');
  const std::string cartella = cartella_di(percorso);
  const std::string nome = barra == std::string::npos ? percorso : percorso.substr(barra + 1);
  const std::string modello = unisci_percorso(cartella, "." + nome + std::string(segno_temporaneo) + "XXXXXX");
  std::vector<char> temporaneo(modello.begin(), modello.end());
  temporaneo.push_back('\0');
  const int fd = ::mkstemp(temporaneo.data());
  if (fd < 0) fallisci(errno, "impossibile creare", percorso);
  maniglia_ = fd;
  temporaneo_ = temporaneo.data();
  if (::fchmod(fd, modo_nuovi_file()) != 0) {
    const int e = errno;
    abbandona();
    fallisci(e, "impossibile creare", percorso);
  }
}

file_nuovo::~file_nuovo() {
  ripristina();
  if (!sostituito_) abbandona();
}

void file_nuovo::abbandona() noexcept {
  if (maniglia_ >= 0) ::close(static_cast<int>(maniglia_));
  maniglia_ = -1;
  if (!temporaneo_.empty()) ::unlink(temporaneo_.c_str());
  temporaneo_.clear();
}

void file_nuovo::scrivi(std::uint64_t posizione, std::string_view byte) {
  const int fd = static_cast<int>(maniglia_);
  auto fallito = [&](int e) {
    abbandona();
    fallisci(e, "impossibile scrivere", percorso_);
  };
  if (fd < 0 || completo_) fallito(EBADF);
  while (!byte.empty()) {
    if (posizione > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - byte.size()) fallito(EFBIG);
    const ssize_t n = ::pwrite(fd, byte.data(), byte.size(), static_cast<off_t>(posizione));
    if (n < 0) {
      if (errno == EINTR) continue;
      fallito(errno);
    }
    byte.remove_prefix(static_cast<std::size_t>(n));
    posizione += static_cast<std::uint64_t>(n);
    da_avviare_ += static_cast<std::uint64_t>(n);
  }
#ifdef SYNC_FILE_RANGE_WRITE
  // A long file starts going to the disk while it is still being made, a
  // few megabytes at a time, so that the final sync has little left to do.
  // Only a start of the writing, of whatever is not yet on its way: a
  // failure shows at the final sync.
  constexpr std::uint64_t passo_disco = 4 << 20;
  if (da_avviare_ >= passo_disco) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    da_avviare_ = 0;
  }
#endif
}

void file_nuovo::completa() {
  if (completo_) return;
  const int fd = static_cast<int>(maniglia_);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int e = fd < 0 ? EBADF : errno;
    abbandona();
    fallisci(e, "impossibile scrivere", percorso_);
  }
  maniglia_ = -1;
  if (::close(fd) != 0) {
    const int e = errno;
    abbandona();
    fallisci(e, "impossibile scrivere", percorso_);
  }
  completo_ = true;
}

void file_nuovo::sostituisci() {
  completa();
  if (sostituito_) return;
  if (::rename(temporaneo_.c_str(), percorso_.c_str()) != 0) {
    const int e = errno;
    abbandona();
    fallisci(e, "impossibile sostituire", percorso_);
  }
  sostituito_ = true;
  temporaneo_.clear();
  sincronizza_cartella(cartella_di(percorso_), percorso_);
}

void file_nuovo::controlla() const { controlla_sostituibile(percorso_); }

// The old file keeps a second name (a hard link), so that the file's name
// always holds one whole content; where the file system has no hard links
// it is moved to the reserve name for the moment of the replacement.
void file_nuovo::sostituisci_con_riserva() {
  completa();
  if (sostituito_ || in_prova_) return;
  controlla_sostituibile(percorso_);
  bool spostato = false;
  if (esiste_file(percorso_)) {
    std::string base = cartella_di(percorso_);
    base.append(".").append(nome_di(percorso_)).append(segno_riserva);
    for (int prova = 0;; ++prova) {
      std::string r = base + sei_caratteri();
      if (::link(percorso_.c_str(), r.c_str()) == 0) {
        riserva_ = std::move(r);
        break;
      }
      const int e = errno;
      if (e == EEXIST && prova < 100) continue;
      if ((e == EPERM || e == EOPNOTSUPP || e == EMLINK || e == ENOSYS) &&
          ::rename(percorso_.c_str(), r.c_str()) == 0) {
        riserva_ = std::move(r);
        spostato = true;
        break;
      }
      abbandona();
      fallisci(e, "impossibile sostituire", percorso_);
    }
  }
  if (::rename(temporaneo_.c_str(), percorso_.c_str()) != 0) {
    const int e = errno;
    if (!riserva_.empty()) {
      if (spostato)
        ::rename(riserva_.c_str(), percorso_.c_str());
      else
        ::unlink(riserva_.c_str());
    }
    riserva_.clear();
    abbandona();
    fallisci(e, "impossibile sostituire", percorso_);
  }
  temporaneo_.clear();
  in_prova_ = true;
  try {
    sincronizza_cartella(cartella_di(percorso_), percorso_);
  } catch (...) {
    ripristina();
    throw;
  }
}

void file_nuovo::ripristina() noexcept {
  if (!in_prova_) return;
  in_prova_ = false;
  if (riserva_.empty())
    ::unlink(percorso_.c_str());
  else
    ::rename(riserva_.c_str(), percorso_.c_str());
  riserva_.clear();
  // Best effort: the old name is back in any case.
  try {
    sincronizza_cartella(cartella_di(percorso_), percorso_);
  } catch (...) {
  }
}

void file_nuovo::conferma() noexcept {
  if (!in_prova_) return;
  in_prova_ = false;
  sostituito_ = true;
  if (!riserva_.empty()) ::unlink(riserva_.c_str());
  riserva_.clear();
}

std::vector<std::string> nomi_in_cartella(const std::string& cartella) {
  std::vector<std::string> nomi;
  DIR* d = ::opendir(cartella.empty() ? "." : cartella.c_str());
  if (d == nullptr) return nomi;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") nomi.emplace_back(n);
  }
  ::closedir(d);
  return nomi;
}

void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) {
  DIR* d = ::opendir(cartella.c_str());
  if (d == nullptr) return;  // the writes that follow report what is wrong with the folder
  std::vector<std::string> da_togliere;
  std::vector<std::pair<std::string, std::string>> riserve;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    for (const std::string& nome : nomi) {
      if (e_temporaneo_di(n, nome)) da_togliere.emplace_back(n);
      if (e_riserva_di(n, nome)) riserve.emplace_back(n, nome);
    }
  }
  ::closedir(d);
  for (const std::string& n : da_togliere) rimuovi_se_file(unisci_percorso(cartella, n));
  for (const auto& [r, nome] : riserve) {
    const std::string p = unisci_percorso(cartella, r), a = unisci_percorso(cartella, nome);
    if (esiste_file(a))
      rimuovi_se_file(p);
    else
      ::rename(p.c_str(), a.c_str());
  }
}

// The lock file may be deleted by the run that releases it while this run
// waits on it: a hold counts only on the file that still bears the name.
blocco_cartella::blocco_cartella(const std::string& cartella, std::chrono::milliseconds attesa,
                                 const std::function<void()>& in_attesa)
    : percorso_(unisci_percorso(cartella, std::string(nome_blocco))), maniglia_(-1) {
  const auto scadenza = std::chrono::steady_clock::now() + attesa;
  for (;;) {
    int fd = ::open(percorso_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, modo_nuovi_file());
    if (fd < 0) fallisci(errno, "impossibile creare il file di blocco", percorso_);
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      if (errno != EWOULDBLOCK && errno != EINTR) {
        int e = errno;
        ::close(fd);
        fallisci(e, "impossibile bloccare", percorso_);
      }
      if (std::chrono::steady_clock::now() >= scadenza) {
        ::close(fd);
        throw guasto_non_gestito(
            guasto_permesso, "impossibile bloccare " + percorso_,
            "un'altra esecuzione usa la cartella da oltre " + std::to_string(attesa.count() / 1000) + " s");
      }
      if (in_attesa) in_attesa();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    struct stat aperto {
    }, nome{};
    if (::fstat(fd, &aperto) == 0 && ::lstat(percorso_.c_str(), &nome) == 0 && aperto.st_dev == nome.st_dev &&
        aperto.st_ino == nome.st_ino) {
      maniglia_ = fd;
      return;
    }
    ::close(fd);
  }
}

// Deleted while still held: a run waiting on it then finds the name gone
// and takes a new lock file.
blocco_cartella::~blocco_cartella() {
  if (maniglia_ < 0) return;
  ::unlink(percorso_.c_str());
  ::close(static_cast<int>(maniglia_));
}

}  // namespace scenario
