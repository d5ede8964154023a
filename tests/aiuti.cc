#include "aiuti.h"

#include <grp.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace scenario::test {

cartella_temporanea::cartella_temporanea() {
  std::string modello = (std::filesystem::temp_directory_path() / "scenario_test_XXXXXX").string();
  std::vector<char> buf(modello.begin(), modello.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp");
  percorso_ = buf.data();
}

cartella_temporanea::~cartella_temporanea() {
  std::error_code ec;
  // Tests may leave read-only entries; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(percorso_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(percorso_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(percorso_, ec);
}

void scrivi(const std::string& percorso, std::string_view dati) {
  std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
  f.write(dati.data(), static_cast<std::streamsize>(dati.size()));
  if (!f) throw std::runtime_error("cannot write " + percorso);
}

std::string leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + percorso);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool esiste(const std::string& percorso) { return ::access(percorso.c_str(), F_OK) == 0; }

std::string righe_crlf(std::initializer_list<std::string_view> linee) {
  std::string out;
  for (std::string_view l : linee) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string linea_minima(std::int32_t lunghezza, std::string_view traccia) {
  std::string out = "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza) + "\r\n[curve]\r\n";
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

esito compila(const char* linea, const char* treno, std::int32_t j, stato_build prima) {
  cartella_temporanea dir;
  const descrizioni file{dir.file("l_linea.txt"), dir.file("l_t-.txt"), true};
  if (linea) scrivi(file.file_linea, linea);
  if (treno) scrivi(file.file_treno, treno);
  esito e;
  e.stato = prima;
  const std::string nome_linea = "l";
  const std::string numero_treno = "t";
  compilazione c{e.m, e.stato, file, j, nome_linea, numero_treno, {}, {}};
  memorizza_dati(c);
  e.origine = c.origine;
  e.linea_rimasta = esiste(file.file_linea);
  e.treno_rimasto = esiste(file.file_treno);
  return e;
}

esito compila(const std::string& linea, const std::string& treno, std::int32_t j, stato_build prima) {
  return compila(linea.c_str(), treno.c_str(), j, prima);
}

std::uint8_t u8(const std::string& b, std::size_t off) { return static_cast<std::uint8_t>(b.at(off)); }
std::int16_t i16(const std::string& b, std::size_t off) {
  return static_cast<std::int16_t>(u8(b, off) | (u8(b, off + 1) << 8));
}
std::int32_t i32(const std::string& b, std::size_t off) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | u8(b, off + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(v);
}
double f64(const std::string& b, std::size_t off) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | u8(b, off + static_cast<std::size_t>(i));
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

}  // namespace scenario::test

#include "description/scenario_incorporato.h"

namespace scenario::test {
esito compila_incorporato(std::int32_t j) {
  return compila(testo_di(righe_dati_linea()), testo_di(righe_dati_treno()), j);
}
}  // namespace scenario::test

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

namespace scenario::test {

namespace {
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
    if (limite_file >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit r{static_cast<rlim_t>(limite_file), static_cast<rlim_t>(limite_file)};
      ::setrlimit(RLIMIT_FSIZE, &r);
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

void copia(const std::string& da, const std::string& a) {
  std::filesystem::copy_file(da, a, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(a, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                      std::filesystem::perms::others_exec);
}

}  // namespace scenario::test
