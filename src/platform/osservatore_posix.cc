/*
 * Watches folders through inotify and reports when a burst of changes to chosen names has gone
 * quiet. The constructor maps each folder's watch to the names wanted in it, and attendi() polls
 * the inotify descriptor beside the read end of a pipe. interrompi() and the signal handler both
 * write a byte to that pipe, which ends the wait in progress or the next one. The handler reaches
 * the pipe through one global descriptor, so signals go to one watcher at a time.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>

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

// Folder and name of a path as the tools take it.
std::pair<std::string, std::string> cartella_e_nome(const std::string& file) {
  const std::size_t barra = file.find_last_of('/');
  if (barra == std::string::npos) return {".", file};
  return {barra == 0 ? "/" : file.substr(0, barra), file.substr(barra + 1)};
}

}  // namespace

struct osservatore_file::stato {
  int inotify = -1;
  std::array<int, 2> tubo{-1, -1};
  std::map<int, std::set<std::string>> nomi;  // watch -> the names watched in its folder
  bool con_segnali = false;
  std::array<struct sigaction, segnali.size()> prima{};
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
    const int w = ::inotify_add_watch(
        s_->inotify, cartella.c_str(),
        IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR);
    if (w < 0) {
      const int e = errno;
      ::close(s_->inotify);
      ::close(s_->tubo[0]);
      ::close(s_->tubo[1]);
      throw guasto_non_gestito(e == ENOENT || e == ENOTDIR ? guasto_file_assente
                               : e == EACCES               ? guasto_permesso
                                                           : guasto_accesso,
                               "impossibile osservare la cartella " + cartella, std::strerror(e));
    }
    // inotify returns the same descriptor for a folder already watched, so files of one folder
    // gather in one set, even when their paths spell it differently.
    s_->nomi[w].insert(nome);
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
    int attesa = -1;
    if (in_corso) {
      // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as 0 and answering early.
      const auto resto = std::chrono::ceil<std::chrono::milliseconds>(scadenza - orologio::now());
      if (resto.count() <= 0) return esito::cambiato;
      attesa = static_cast<int>(resto.count());
    }
    std::array<pollfd, 2> p{pollfd{s_->tubo[0], POLLIN, 0}, pollfd{s_->inotify, POLLIN, 0}};
    const int n = ::poll(p.data(), p.size(), attesa);
    if (n < 0 && errno != EINTR) {
      const int e = errno;
      throw guasto_non_gestito(guasto_accesso, "impossibile osservare i file", std::strerror(e));
    }
    // Looked at before the file events, so an interruption wins over a burst. The pipe is emptied,
    // so several interruptions waiting there give one answer.
    if (p[0].revents != 0) {
      char c;
      while (::read(s_->tubo[0], &c, 1) > 0) {
      }
      return esito::interrotto;
    }
    if (n <= 0 || (p[1].revents & POLLIN) == 0) continue;
    for (;;) {
      const ssize_t letti = ::read(s_->inotify, buffer.data(), buffer.size());
      if (letti <= 0) break;
      for (std::size_t i = 0; i + sizeof(inotify_event) <= static_cast<std::size_t>(letti);) {
        inotify_event e;
        std::memcpy(&e, buffer.data() + i, sizeof e);
        const std::size_t lungo = sizeof(inotify_event) + e.len;
        if (i + lungo > static_cast<std::size_t>(letti)) break;
        // On a queue overflow events were lost, and one of ours may be among them, so it counts as
        // a change.
        bool nostro = (e.mask & IN_Q_OVERFLOW) != 0;
        if (!nostro && e.len > 0) {
          const std::string nome(buffer.data() + i + sizeof(inotify_event));
          const auto w = s_->nomi.find(e.wd);
          nostro = w != s_->nomi.end() && w->second.count(nome) != 0;
        }
        if (nostro) {
          in_corso = true;
          // Each event of ours moves the deadline: with quiete 200 ms and events at 0 and 150, the
          // answer comes at about 350.
          scadenza = orologio::now() + quiete;
          ultimo_ = std::chrono::system_clock::now();
        }
        i += lungo;
      }
    }
  }
}

}  // namespace scenario
