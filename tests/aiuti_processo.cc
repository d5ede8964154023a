// Running the package's executables, on POSIX systems.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "aiuti.h"

namespace scenario::test {

namespace {
// What a run may write and spend when the test names no limit of its own:
// well above the largest compiled file (20 MB for a 1000 km route), so a
// writer that does not stop fails with a write error instead of filling the
// disk, and a run that spins is stopped.
constexpr long limite_file_normale = 64L << 20;
constexpr rlim_t limite_cpu_secondi = 120;

void leggi_tutto(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
}
}  // namespace

risultato_processo esegui(const std::vector<std::string>& argv, const std::string& cwd, int uid, long limite_file) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    {
      const long limite = limite_file >= 0 ? limite_file : limite_file_normale;
      // The programs meet a file-size limit as they would outside the
      // tests: with the signal's default disposition, whatever the test
      // process does with it.
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit r{static_cast<rlim_t>(limite), static_cast<rlim_t>(limite)};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(124);
      rlimit cpu{limite_cpu_secondi, limite_cpu_secondi};
      if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(124);
    }
    if (uid >= 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 ||
          ::setuid(static_cast<uid_t>(uid)) != 0)
        ::_exit(125);
    }
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    ::execv(a[0], a.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  risultato_processo r;
  std::thread t([&] { leggi_tutto(err[0], r.err); });
  leggi_tutto(out[0], r.out);
  t.join();
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.stato = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

int avvia_in_sfondo(const std::vector<std::string>& argv, const std::string& errori, int uid, int* uscita) {
  // Everything the child needs is made before the fork: another thread of
  // the test may hold the allocator's lock at that moment.
  std::vector<char*> a;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  int tubo[2] = {-1, -1};
  if (uscita != nullptr && ::pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int nulla = uscita != nullptr ? tubo[1] : ::open("/dev/null", O_WRONLY);
    int err = ::open(errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nulla < 0 || err < 0) ::_exit(126);
    ::dup2(nulla, 1);
    ::dup2(err, 2);
    if (uid >= 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 ||
          ::setuid(static_cast<uid_t>(uid)) != 0)
        ::_exit(125);
    }
    ::execv(a[0], a.data());
    ::_exit(127);
  }
  if (uscita != nullptr) {
    ::close(tubo[1]);
    *uscita = tubo[0];
  }
  return pid;
}

int attendi(int pid) {
  int st = 0;
  if (::waitpid(pid, &st, 0) != pid) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void copia(const std::string& da, const std::string& a) {
  std::filesystem::copy_file(da, a, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(a, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                      std::filesystem::perms::others_exec);
}

}  // namespace scenario::test
