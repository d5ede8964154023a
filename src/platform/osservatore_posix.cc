#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/osservatore.h"

namespace scenario {

namespace {

// The write end of the pipe that wakes the watcher interrupted by a signal:
// the handler only writes a byte there.
volatile std::sig_atomic_t fd_segnale = -1;

extern "C" void al_segnale(int) {
  // The signal may land between a failed call and the reading of its errno, so write() must not
  // leave its own value there.
  const int salvato = errno;
  const int fd = fd_segnale;
  if (fd >= 0) {
    const char c = 's';
    [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
  }
  errno = salvato;
}

constexpr std::array<int, 3> segnali{SIGINT, SIGTERM, SIGHUP};

// The changes of the watched names, and the folder's own going.
constexpr std::uint32_t maschera = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_ATTRIB | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t andata = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// How often the folders' paths are checked to lead to the folders watched
// (a folder above them moved away gives no event), and looked at while gone.
constexpr int controllo_ms = 250;

std::string unisci(const std::string& cartella, const std::string& nome) {
  return cartella.back() == '/' ? cartella + nome : cartella + "/" + nome;
}

// Folder and name of a path as the tools take it.
std::pair<std::string, std::string> cartella_e_nome(const std::string& file) {
  const std::size_t barra = file.find_last_of('/');
  if (barra == std::string::npos) return {".", file};
  return {barra == 0 ? "/" : file.substr(0, barra), file.substr(barra + 1)};
}

}  // namespace

struct osservatore_file::stato {
  struct cartella {
    std::string assoluta;  // from the current folder at the start
    std::set<std::string> nomi;
    int watch = -1;  // -1 while the folder is gone
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool detta = false;  // its going has been answered
  };
  int inotify = -1;
  std::array<int, 2> tubo{-1, -1};
  std::vector<cartella> cartelle;
  // The current folder's path at the start, when a path is relative to it.
  std::string corrente;
  bool con_segnali = false;
  std::array<struct sigaction, segnali.size()> prima{};

  // Watches the folder at its path again; false while nothing (or no
  // folder) is there.
  bool guarda(cartella& c) {
    const int w = ::inotify_add_watch(inotify, c.assoluta.c_str(), maschera);
    struct stat st {};
    if (w < 0) return false;
    if (::stat(c.assoluta.c_str(), &st) != 0) {
      const int e = errno;
      ::inotify_rm_watch(inotify, w);
      errno = e;
      return false;
    }
    c.watch = w;
    c.dispositivo = st.st_dev;
    c.inode = st.st_ino;
    c.detta = false;
    return true;
  }
  void perdi(cartella& c) {
    if (c.watch < 0) return;
    // Removed at once, in case the watch followed the folder moved away;
    // the event that answers the removal names a watch no longer held.
    ::inotify_rm_watch(inotify, c.watch);
    c.watch = -1;
  }
  // The folders whose path no longer leads to the folder watched.
  void controlla() {
    for (cartella& c : cartelle) {
      struct stat st {};
      if (c.watch >= 0 && (::stat(c.assoluta.c_str(), &st) != 0 || st.st_dev != c.dispositivo || st.st_ino != c.inode))
        perdi(c);
    }
  }
  // Watches again the folders that have come back; true when it was the last
  // one gone. A current folder deleted and made again is entered anew, since
  // the relative paths are read from it.
  bool ritrova() {
    bool tornata = false;
    for (cartella& c : cartelle)
      if (c.watch < 0 && guarda(c)) tornata = true;
    if (!tornata || persa()) return false;
    struct stat qui {
    }, la{};
    if (!corrente.empty() && ::stat(corrente.c_str(), &la) == 0 &&
        (::stat(".", &qui) != 0 || qui.st_dev != la.st_dev || qui.st_ino != la.st_ino)) {
      [[maybe_unused]] const int r = ::chdir(corrente.c_str());
    }
    return true;
  }
  bool persa() const {
    for (const cartella& c : cartelle)
      if (c.watch < 0) return true;
    return false;
  }
};

osservatore_file::osservatore_file(const std::vector<std::string>& file) : s_(std::make_unique<stato>()) {
  s_->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (s_->inotify < 0) {
    const int e = errno;
    throw guasto_non_gestito(guasto_accesso, "impossibile osservare i file", std::strerror(e));
  }
  if (::pipe2(s_->tubo.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(s_->inotify);
    throw guasto_non_gestito(guasto_accesso, "impossibile osservare i file", std::strerror(e));
  }
  for (const std::string& f : file) {
    const auto [cartella, nome] = cartella_e_nome(f);
    if (cartella.front() != '/' && s_->corrente.empty()) {
      std::array<char, 4096> b{};
      if (::getcwd(b.data(), b.size()) != nullptr) s_->corrente = b.data();
    }
    stato::cartella c;
    c.assoluta = cartella.front() == '/' || s_->corrente.empty() ? cartella
                 : cartella == "."                               ? s_->corrente
                                                                 : unisci(s_->corrente, cartella);
    if (!s_->guarda(c)) {
      const int e = errno;
      ::close(s_->inotify);
      ::close(s_->tubo[0]);
      ::close(s_->tubo[1]);
      throw guasto_non_gestito(e == ENOENT || e == ENOTDIR ? guasto_file_assente
                               : e == EACCES               ? guasto_permesso
                                                           : guasto_accesso,
                               "impossibile osservare la cartella " + cartella, std::strerror(e));
    }
    // Two paths to one folder: one watch with both names.
    bool unita = false;
    for (stato::cartella& x : s_->cartelle)
      if (x.watch == c.watch) {
        x.nomi.insert(nome);
        unita = true;
      }
    if (!unita) {
      c.nomi.insert(nome);
      s_->cartelle.push_back(std::move(c));
    }
  }
}

osservatore_file::~osservatore_file() {
  if (s_->con_segnali) {
    // The old actions go back before the pipe is closed; otherwise a signal could write to a
    // closed or reused descriptor.
    for (std::size_t i = 0; i < segnali.size(); ++i) ::sigaction(segnali[i], &s_->prima[i], nullptr);
    fd_segnale = -1;
  }
  ::close(s_->inotify);
  ::close(s_->tubo[0]);
  ::close(s_->tubo[1]);
}

void osservatore_file::interrompi() noexcept {
  const char c = 'i';
  [[maybe_unused]] const ssize_t n = ::write(s_->tubo[1], &c, 1);
}

void osservatore_file::interrompi_con_segnali() {
  // A second pass would save al_segnale itself in prima, and the destructor could not restore the
  // earlier actions.
  if (s_->con_segnali) return;
  fd_segnale = s_->tubo[1];
  struct sigaction a {};
  a.sa_handler = al_segnale;
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < segnali.size(); ++i) ::sigaction(segnali[i], &a, &s_->prima[i]);
  s_->con_segnali = true;
}

osservatore_file::esito osservatore_file::attendi(std::chrono::milliseconds quiete) {
  using orologio = std::chrono::steady_clock;
  bool in_corso = false;
  orologio::time_point scadenza{};
  alignas(inotify_event) std::array<char, 16384> buffer{};
  for (;;) {
    // A folder gone is answered once; the wait then goes on until every
    // folder is back, which starts a burst like a save.
    for (stato::cartella& c : s_->cartelle)
      if (c.watch < 0 && !c.detta) {
        c.detta = true;
        cartella_ = c.assoluta;
        return esito::cartella_persa;
      }
    if (s_->persa() && s_->ritrova()) {
      in_corso = true;
      scadenza = orologio::now() + quiete;
      ultimo_ = std::chrono::system_clock::now();
    }
    int attesa = controllo_ms;
    if (in_corso && !s_->persa()) {
      const auto resto = std::chrono::ceil<std::chrono::milliseconds>(scadenza - orologio::now());
      if (resto.count() <= 0) return esito::cambiato;
      attesa = std::min(attesa, static_cast<int>(resto.count()));
    }
    std::array<pollfd, 2> p{pollfd{s_->tubo[0], POLLIN, 0}, pollfd{s_->inotify, POLLIN, 0}};
    const int n = ::poll(p.data(), p.size(), attesa);
    if (n < 0 && errno != EINTR) {
      const int e = errno;
      throw guasto_non_gestito(guasto_accesso, "impossibile osservare i file", std::strerror(e));
    }
    if (p[0].revents != 0) {
      char c;
      while (::read(s_->tubo[0], &c, 1) > 0) {
      }
      return esito::interrotto;
    }
    s_->controlla();
    if (n <= 0 || (p[1].revents & POLLIN) == 0) continue;
    for (;;) {
      const ssize_t letti = ::read(s_->inotify, buffer.data(), buffer.size());
      if (letti <= 0) break;
      for (std::size_t i = 0; i + sizeof(inotify_event) <= static_cast<std::size_t>(letti);) {
        inotify_event e;
        std::memcpy(&e, buffer.data() + i, sizeof e);
        const std::size_t lungo = sizeof(inotify_event) + e.len;
        if (i + lungo > static_cast<std::size_t>(letti)) break;
        bool nostro = (e.mask & IN_Q_OVERFLOW) != 0;
        for (stato::cartella& c : s_->cartelle) {
          if (c.watch != e.wd) continue;
          if ((e.mask & andata) != 0) {
            s_->perdi(c);
          } else if (e.len > 0) {
            nostro = nostro || c.nomi.count(std::string(buffer.data() + i + sizeof(inotify_event))) != 0;
          }
        }
        if (nostro) {
          in_corso = true;
          scadenza = orologio::now() + quiete;
          ultimo_ = std::chrono::system_clock::now();
        }
        i += lungo;
      }
    }
  }
}

}  // namespace scenario
