#include "osserva/vista_viva.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "ispeziona/analisi.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"

// The request line and each header line are bounded; so is the body (below).
#define CPPHTTPLIB_REQUEST_URI_MAX_LENGTH 2048
#define CPPHTTPLIB_HEADER_MAX_LENGTH 4096
// Connections are taken from the backlog as fast as they come: the reception
// below holds them, not the workers.
#define CPPHTTPLIB_LISTEN_BACKLOG 512
// poll, not select: a socket numbered past FD_SETSIZE is waited for as well.
#define CPPHTTPLIB_USE_POLL
// A page closed while it is written to must not end the program.
#ifndef _WIN32
#include <sys/socket.h>
#define CPPHTTPLIB_SEND_FLAGS MSG_NOSIGNAL
#endif
#ifndef _WIN32
// No name is ever looked up (see indirizzi_numerici.h).
#include "osserva/indirizzi_numerici.h"
#define getaddrinfo ::scenario::compila::getaddrinfo_numerico
#define freeaddrinfo ::scenario::compila::freeaddrinfo_numerico
#endif
#include <httplib.h>
#ifndef _WIN32
#undef getaddrinfo
#undef freeaddrinfo
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace scenario::compila {

namespace {

using json = nlohmann::ordered_json;
using orologio = std::chrono::steady_clock;

#ifdef _WIN32
constexpr int senza_attesa = 0;
constexpr int senza_segnale = 0;
#else
constexpr int senza_attesa = MSG_DONTWAIT;
constexpr int senza_segnale = MSG_NOSIGNAL;
#endif

// A read that found nothing yet, rather than a connection gone.
bool da_riprovare() {
#ifdef _WIN32
  const int e = WSAGetLastError();
  return e == WSAEWOULDBLOCK || e == WSAEINTR;
#else
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
#endif
}

// Requests one kept-alive connection may carry.
constexpr std::size_t richieste_per_connessione = 100;

void chiudi_presa(socket_t s) {
  httplib::detail::shutdown_socket(s);
  httplib::detail::close_socket(s);
}

// An answer the reception gives itself, with the headers of every answer,
// before it closes the connection.
std::string risposta_di_chiusura(int stato) {
  const std::string corpo = std::string(httplib::detail::status_message(stato)) + "\n";
  return "HTTP/1.1 " + std::to_string(stato) + " " + httplib::detail::status_message(stato) +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(corpo.size()) +
         "\r\nConnection: close\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
         "Referrer-Policy: no-referrer\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"
         "X-Frame-Options: DENY\r\n\r\n" +
         corpo;
}

// That answer, sent without waiting (a client that does not read it loses
// it), and the connection closed.
void rispondi_e_chiudi(socket_t s, int stato) {
  const std::string t = risposta_di_chiusura(stato);
  httplib::detail::send_socket(s, t.data(), t.size(), senza_attesa | senza_segnale);
  chiudi_presa(s);
}

// The workers: a fixed number of threads taking requests that have
// arrived whole. At the end they serve what is left (each answer then
// closes its connection).
class coda_lavori {
 public:
  explicit coda_lavori(std::size_t lavoratori) {
    for (std::size_t i = 0; i < lavoratori; ++i) fili_.emplace_back([this] { lavora(); });
  }
  ~coda_lavori() { ferma(); }
  void aggiungi(std::function<void()> fn) {
    {
      std::lock_guard l(m_);
      coda_.push_back(std::move(fn));
    }
    pronto_.notify_one();
  }
  void ferma() {
    {
      std::lock_guard l(m_);
      fine_ = true;
    }
    pronto_.notify_all();
    for (std::thread& f : fili_) f.join();
    fili_.clear();
  }

 private:
  void lavora() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock l(m_);
        pronto_.wait(l, [&] { return !coda_.empty() || fine_; });
        if (coda_.empty()) return;
        fn = std::move(coda_.front());
        coda_.pop_front();
      }
      fn();
    }
  }
  std::mutex m_;
  std::condition_variable pronto_;
  std::deque<std::function<void()>> coda_;
  std::vector<std::thread> fili_;
  bool fine_ = false;
};

// The library's accept loop hands each connection over at once, on its
// own thread, to the reception (see server_vista).
class consegna_subito : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

// One request read whole by the reception, given to the library to parse
// and answer: it reads from what was received and never waits on the
// client; answers go to `uscita` (the socket, each write bounded in time).
class flusso_richiesta : public httplib::Stream {
 public:
  flusso_richiesta(httplib::Stream& uscita, const std::string& letto) : presa_(uscita), letto_(letto) {}
  bool is_readable() const override { return usati_ < letto_.size(); }
  bool is_writable() const override { return presa_.is_writable(); }
  ssize_t read(char* p, size_t n) override {
    n = std::min(n, letto_.size() - usati_);
    std::copy_n(letto_.data() + usati_, n, p);
    usati_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* p, size_t n) override { return presa_.write(p, n); }
  void get_remote_ip_and_port(std::string& ip, int& porta) const override { presa_.get_remote_ip_and_port(ip, porta); }
  void get_local_ip_and_port(std::string& ip, int& porta) const override { presa_.get_local_ip_and_port(ip, porta); }
  socket_t socket() const override { return presa_.socket(); }
  // The bytes the library took: the rest is the next request's.
  std::size_t usati() const { return usati_; }

 private:
  httplib::Stream& presa_;
  const std::string& letto_;
  std::size_t usati_ = 0;
};

// The answers of a connection served without a socket, kept in `scritto`,
// to a client that takes at most `scritture` writes of an answer (an event
// stream ends there, as when its page is closed) and reads nothing.
class uscita_in_memoria : public httplib::Stream {
 public:
  uscita_in_memoria(std::string& scritto, std::size_t scritture) : scritto_(scritto), resta_(scritture) {}
  bool is_readable() const override { return false; }
  bool is_writable() const override { return resta_ > 0; }
  ssize_t read(char*, size_t) override { return -1; }
  ssize_t write(const char* p, size_t n) override {
    if (resta_ == 0) return -1;
    --resta_;
    scritto_.append(p, n);
    return static_cast<ssize_t>(n);
  }
  void get_remote_ip_and_port(std::string& ip, int& porta) const override { ip = "127.0.0.1", porta = 0; }
  void get_local_ip_and_port(std::string& ip, int& porta) const override { ip = "127.0.0.1", porta = 0; }
  socket_t socket() const override { return INVALID_SOCKET; }

 private:
  std::string& scritto_;
  std::size_t resta_;
};

// Whether the bytes received are a whole request within the bounds.
struct esame_richiesta {
  enum class esito { incompleta, intera, troppo_grande } e = esito::incompleta;
  std::size_t lunghezza = 0;  // the request's bytes, when whole
  bool ultima = false;        // its body is not all here: the connection ends after it
};

bool comincia_con(std::string_view riga, std::string_view nome) {
  if (riga.size() < nome.size()) return false;
  for (std::size_t i = 0; i < nome.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(riga[i])) != nome[i]) return false;
  return true;
}

esame_richiesta esamina(std::string_view b, const limiti_vista& l) {
  using esito = esame_richiesta::esito;
  const std::size_t prima = b.find('\n');
  // The head ends at the first empty line (CR LF) after the request line.
  const std::size_t vuota = prima == std::string_view::npos ? prima : b.find("\n\r\n", prima);
  const std::size_t fine = vuota == std::string_view::npos ? vuota : vuota + 3;
  const std::string_view testa = b.substr(0, fine);
  const auto righe = static_cast<std::size_t>(std::count(testa.begin(), testa.end(), '\n'));
  // Header lines: those after the request line, but the empty one.
  if (righe > l.righe_testa + 2 || (righe == l.righe_testa + 2 && fine == std::string_view::npos))
    return {esito::troppo_grande};
  if (fine == std::string_view::npos) return {b.size() >= l.testa ? esito::troppo_grande : esito::incompleta};
  if (fine > l.testa) return {esito::troppo_grande};
  // The body, when its length is given and within the bound, is awaited
  // whole; any other (chunked, awaiting 100 Continue, too long) is the
  // library's to refuse, and the connection ends with it.
  std::size_t corpo = 0;
  bool ultima = false;
  for (std::size_t i = prima + 1; i < vuota;) {
    const std::size_t j = testa.find('\n', i);
    const std::string_view riga = testa.substr(i, j - i);
    if (comincia_con(riga, "content-length:")) {
      std::string_view v = riga.substr(15);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      const bool cifre =
          !v.empty() && v.size() <= 9 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (cifre && std::stoul(std::string(v)) <= l.corpo)
        corpo = std::stoul(std::string(v));
      else
        ultima = true;
    } else if (comincia_con(riga, "transfer-encoding:") || comincia_con(riga, "expect:")) {
      ultima = true;
    }
    i = j + 1;
  }
  if (ultima) return {esito::intera, fine, true};
  if (b.size() < fine + corpo) return {esito::incompleta};
  return {esito::intera, fine + corpo, false};
}

class server_vista;

// A connection while its next request arrives.
struct connessione {
  socket_t s = INVALID_SOCKET;
  server_vista* server = nullptr;
  std::string letto;  // received and not yet served
  orologio::time_point arrivo, scadenza;
  bool in_riposo = false;  // kept alive after an answer, no byte of the next request yet
  std::size_t richieste = 0;
  bool ultima = false;
};

// The server whose accept loop gives its connections to `accogli` and
// whose requests are served by `servi`, one at a time.
class server_vista : public httplib::Server {
 public:
  std::function<void(socket_t, server_vista*)> accogli;
  // The port it listens at, which a request's Host and Origin must name.
  std::int32_t porta = 0;
  bool servi(httplib::Stream& f, bool chiudi, bool& chiusa) { return process_request(f, chiudi, chiusa, nullptr); }
  // The library takes a server with no listening socket to be shutting
  // down, and ends its event streams at once. One that answers without a
  // socket never listens: it is marked as listening (at a socket it never
  // uses), and its streams run until their client or the viewer ends them.
  void senza_presa() { svr_sock_ = 0; }

  // Listens at the address, written as numbers (no name is looked up, so
  // no resolver is linked in), and the port (0: one the system picks): the
  // port, or -1 with the system's reason where the caller reads it.
  int ascolta(int famiglia, const char* indirizzo, int porta) {
    sockaddr_storage a{};
    socklen_t n = 0;
    if (famiglia == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
      v4->sin_family = AF_INET;
      v4->sin_port = htons(static_cast<std::uint16_t>(porta));
      if (inet_pton(AF_INET, indirizzo, &v4->sin_addr) != 1) return -1;
      n = sizeof(sockaddr_in);
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
      v6->sin6_family = AF_INET6;
      v6->sin6_port = htons(static_cast<std::uint16_t>(porta));
      if (inet_pton(AF_INET6, indirizzo, &v6->sin6_addr) != 1) return -1;
      n = sizeof(sockaddr_in6);
    }
#ifdef _WIN32
    socket_t presa =
        WSASocketW(famiglia, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT | WSA_FLAG_OVERLAPPED);
#else
    socket_t presa = ::socket(famiglia, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
#endif
    if (presa == INVALID_SOCKET) return -1;
    int si = 1;
#ifdef _WIN32
    // Another program's listener on the port must be an error, never shared.
    setsockopt(presa, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&si), sizeof(si));
#else
    setsockopt(presa, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&si), sizeof(si));
#endif
    if (::bind(presa, reinterpret_cast<const sockaddr*>(&a), n) != 0 ||
        ::listen(presa, CPPHTTPLIB_LISTEN_BACKLOG) != 0 ||
        getsockname(presa, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
      // The reason kept across the close.
#ifdef _WIN32
      const int e = WSAGetLastError();
      closesocket(presa);
      WSASetLastError(e);
#else
      const int e = errno;
      ::close(presa);
      errno = e;
#endif
      return -1;
    }
    svr_sock_ = presa;
    return ntohs(famiglia == AF_INET ? reinterpret_cast<sockaddr_in*>(&a)->sin_port
                                     : reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  }

 private:
  bool process_and_close_socket(socket_t s) override {
    accogli(s, this);
    return true;
  }
};

// The reception: one thread that holds every connection until a request
// has arrived on it whole, and gives it then to the workers. A slow client
// holds no worker, and one that has not sent its request within the time
// bound, or sends one beyond the bounds of its head, is answered (408,
// 431) and cut off.
class portineria {
 public:
  portineria(const limiti_vista& l, std::function<void(std::unique_ptr<connessione>)> consegna)
      : limiti_(l), consegna_(std::move(consegna)) {
#ifndef _WIN32
    if (pipe(sveglia_) == 0) {
      for (int d : sveglia_) fcntl(d, F_SETFL, fcntl(d, F_GETFL) | O_NONBLOCK);
      for (int d : sveglia_) fcntl(d, F_SETFD, FD_CLOEXEC);
    }
#endif
    filo_ = std::thread([this] { gira(); });
  }
  ~portineria() {
    ferma();
#ifndef _WIN32
    for (int d : sveglia_)
      if (d >= 0) close(d);
#endif
  }
  void accogli(std::unique_ptr<connessione> c) {
    {
      std::lock_guard l(m_);
      if (!fine_) {
        arrivate_.push_back(std::move(c));
        c = nullptr;
      }
    }
    if (c) {
      chiudi_presa(c->s);
      return;
    }
    sveglia();
  }
  void ferma() {
    {
      std::lock_guard l(m_);
      fine_ = true;
    }
    sveglia();
    if (filo_.joinable()) filo_.join();
  }

 private:
  void sveglia() {
#ifdef _WIN32
    c_.notify_one();
#else
    const char x = 0;
    [[maybe_unused]] const ssize_t n = write(sveglia_[1], &x, 1);
#endif
  }
  // Gives the connection to the workers or cuts it off when its request is
  // whole or beyond the bounds: true then, false while it is awaited.
  bool decidi(std::unique_ptr<connessione>& c) {
    const esame_richiesta e = esamina(c->letto, limiti_);
    if (e.e == esame_richiesta::esito::troppo_grande) {
      rispondi_e_chiudi(c->s, 431);
      return true;
    }
    if (e.e == esame_richiesta::esito::incompleta) return false;
    c->ultima = e.ultima;
    consegna_(std::move(c));
    return true;
  }
  void gira() {
    std::vector<std::unique_ptr<connessione>> attese, restano;
    std::vector<pollfd> p;
    std::vector<char> b(4096);
    for (;;) {
      {
        std::unique_lock l(m_);
#ifdef _WIN32
        if (attese.empty() && arrivate_.empty() && !fine_) c_.wait_for(l, std::chrono::milliseconds(100));
#endif
        if (fine_) break;
        for (auto& c : arrivate_) {
          // A kept-alive connection may bring its next request already.
          if (!c->letto.empty() && decidi(c)) continue;
          attese.push_back(std::move(c));
        }
        arrivate_.clear();
      }
      // Beyond the bound the oldest waiting goes.
      while (attese.size() > limiti_.connessioni) {
        auto v = std::min_element(attese.begin(), attese.end(),
                                  [](const auto& x, const auto& y) { return x->arrivo < y->arrivo; });
        rispondi_e_chiudi((*v)->s, 503);
        attese.erase(v);
      }
      p.clear();
#ifndef _WIN32
      p.push_back({sveglia_[0], POLLIN, 0});
#endif
      auto ora = orologio::now();
      auto prossima = ora + std::chrono::seconds(1);
      for (const auto& c : attese) {
        p.push_back({c->s, POLLIN, 0});
        prossima = std::min(prossima, c->scadenza);
      }
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(prossima - ora).count() + 1;
#ifdef _WIN32
      // No descriptor wakes this wait: new connections are seen within 10 ms.
      ms = std::min<long long>(ms, 10);
      if (p.empty()) continue;
#endif
      const int attesa_ms = static_cast<int>(std::max<long long>(ms, 0));
#ifdef _WIN32
      WSAPoll(p.data(), static_cast<ULONG>(p.size()), attesa_ms);
#else
      ::poll(p.data(), static_cast<nfds_t>(p.size()), attesa_ms);
#endif
      std::size_t primo = 0;
#ifndef _WIN32
      if (p[0].revents) {
        char x[64];
        while (read(sveglia_[0], x, sizeof x) > 0) {
        }
      }
      primo = 1;
#endif
      ora = orologio::now();
      restano.clear();
      for (std::size_t i = 0; i < attese.size(); ++i) {
        std::unique_ptr<connessione>& c = attese[i];
        if (p[primo + i].revents) {
          const std::size_t spazio = limiti_.testa + limiti_.corpo - c->letto.size();
          const ssize_t n = httplib::detail::read_socket(c->s, b.data(), std::min(b.size(), spazio), senza_attesa);
          if (n == 0 || (n < 0 && !da_riprovare())) {
            // The client gone.
            chiudi_presa(c->s);
            continue;
          }
          if (n > 0) {
            c->letto.append(b.data(), static_cast<std::size_t>(n));
            if (c->in_riposo) {
              c->in_riposo = false;
              c->scadenza = ora + std::chrono::seconds(limiti_.attesa_s);
            }
            if (decidi(c)) continue;
          }
        }
        if (ora >= c->scadenza) {
          // A request begun and not finished in time is told so; an idle
          // connection just ends.
          if (c->letto.empty())
            chiudi_presa(c->s);
          else
            rispondi_e_chiudi(c->s, 408);
          continue;
        }
        restano.push_back(std::move(c));
      }
      std::swap(attese, restano);
    }
    std::lock_guard l(m_);
    for (auto& c : attese) chiudi_presa(c->s);
    for (auto& c : arrivate_) chiudi_presa(c->s);
    arrivate_.clear();
  }

  limiti_vista limiti_;
  std::function<void(std::unique_ptr<connessione>)> consegna_;
  std::mutex m_;
  std::vector<std::unique_ptr<connessione>> arrivate_;
  bool fine_ = false;
#ifdef _WIN32
  std::condition_variable c_;
#else
  int sveglia_[2] = {-1, -1};
#endif
  std::thread filo_;
};

json testi_di(const compilazione_vista& v) {
  json t = json::object();
  for (const auto& [nome, righe] : v.righe) t[nome] = righe;
  return t;
}

// The metres a diagnostic is at: those of the first use of the planner's
// record at its file and line, or none.
json metri_di(const json& d, const json& celle) {
  if (!d.value("file", json()).is_string() || !d.value("riga", json()).is_number_integer()) return nullptr;
  for (const json& x : celle) {
    if (!x.is_object() || x.value("file", json()) != d["file"] || x.value("riga", json()) != d["riga"]) continue;
    for (const json& u : x.value("usi", json::array())) {
      if (u.value("da_metri", json()).is_number_integer()) return u["da_metri"];
      if (u.value("metri", json()).is_number_integer()) return u["metri"];
    }
  }
  return nullptr;
}

}  // namespace

struct vista_viva::stato {
  limiti_vista limiti;
  lingua lingua_pagina = lingua::inglese;
  std::vector<std::unique_ptr<server_vista>> server;
  std::vector<std::thread> fili;
  std::unique_ptr<coda_lavori> lavori;
  std::unique_ptr<portineria> ingresso;
  // The server of the connections answered without a socket (rispondi).
  std::unique_ptr<server_vista> in_memoria;
  std::mutex m_memoria;

  // Every handler takes `m`, for a moment: the outcome of a compile is
  // made outside it (under `m_aggiorna`, which only aggiorna takes).
  std::mutex m, m_aggiorna;
  std::condition_variable cambiato;
  bool fermo = false;
  std::int64_t versione = 0;
  std::shared_ptr<const std::string> pagina, dati;
  // The last route written, from which the page is made when it is asked
  // for (not on each compile: the open pages take only the data).
  std::shared_ptr<const ispeziona::compilati> ultimo;
  std::shared_ptr<const json> celle_ultime;
  std::int64_t versione_pagina = -1, versione_ultimo = -1;
  // The last route written, as /dati gives it, in JSON text: made once
  // for each route, put in the data of every compile after it (under
  // m_aggiorna).
  std::string strada = "null";
  std::atomic<std::size_t> flussi{0};

  // Whether `h` names this server: 127.0.0.1, localhost or [::1] at its
  // port, in any letter case.
  static bool nome_ammesso(std::string h, std::int32_t porta) {
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const std::string p = ":" + std::to_string(porta);
    return h == "127.0.0.1" + p || h == "localhost" + p || h == "[::1]" + p;
  }
  // A page of this server's own, or none (a plain page load, a program):
  // any other origin is another site's page.
  static bool origine_ammessa(const httplib::Request& q, std::int32_t porta) {
    if (!q.has_header("Origin")) return true;
    const std::string o = q.get_header_value("Origin");
    return o.starts_with("http://") && nome_ammesso(o.substr(7), porta);
  }

  // The request at the head of `c->letto`, whole, served to `uscita`; what
  // it took is taken from `letto`. Returns whether the connection may then
  // carry another.
  bool servi_una(connessione& c, httplib::Stream& uscita) {
    bool chiusa = false;
    const bool ultima = c.ultima || ++c.richieste >= richieste_per_connessione || fine_in_corso();
    flusso_richiesta f(uscita, c.letto);
    const bool servita = c.server->servi(f, ultima, chiusa);
    c.letto.erase(0, f.usati());
    return servita && !chiusa && !ultima && !fine_in_corso();
  }

  // One request of `c` served by a worker; the connection then goes back
  // to the reception for its next request, or ends.
  void servi(std::unique_ptr<connessione> c) {
    bool ancora = false;
    {
      httplib::detail::SocketStream presa(c->s, 0, 0, limiti.attesa_s, 0);
      ancora = servi_una(*c, presa);
    }
    if (!ancora) {
      chiudi_presa(c->s);
      return;
    }
    c->in_riposo = true;
    c->arrivo = orologio::now();
    c->scadenza = c->arrivo + std::chrono::seconds(limiti.inattivo_s);
    ingresso->accogli(std::move(c));
  }
  bool fine_in_corso() {
    std::lock_guard l(m);
    return fermo;
  }

  void prepara(server_vista& s) {
    s.new_task_queue = [] { return new consegna_subito; };
    s.accogli = [this](socket_t presa, server_vista* da) {
      auto c = std::make_unique<connessione>();
      c->s = presa;
      c->server = da;
      c->arrivo = orologio::now();
      c->scadenza = c->arrivo + std::chrono::seconds(limiti.attesa_s);
      ingresso->accogli(std::move(c));
    };
    s.set_payload_max_length(limiti.corpo);
    // A page elsewhere that reaches the port through a name of its own
    // (DNS rebinding) names its own host.
    s.set_pre_routing_handler([&s](const httplib::Request& q, httplib::Response& r) {
      // At most one Host, with no control byte in it: a request with two
      // lets each reader take another (one with none is misdirected).
      const std::string h = q.get_header_value("Host");
      if (q.get_header_value_count("Host") > 1 ||
          std::any_of(h.begin(), h.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        r.status = 400;
        r.set_content("bad request: one Host header, with no control character\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!nome_ammesso(h, s.porta)) {
        r.status = 421;
        r.set_content("misdirected request: this server answers only to 127.0.0.1, localhost and [::1] at its port\n",
                      "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!origine_ammessa(q, s.porta)) {
        r.status = 403;
        r.set_content("forbidden: a page of another origin\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& r) {
      if (r.body.empty()) r.set_content(std::string(httplib::detail::status_message(r.status)) + "\n", "text/plain");
    });
    s.set_post_routing_handler([](const httplib::Request&, httplib::Response& r) {
      r.set_header("Cache-Control", "no-store");
      r.set_header("X-Content-Type-Options", "nosniff");
      r.set_header("Referrer-Policy", "no-referrer");
      // No other site's page may frame this one.
      r.set_header("Content-Security-Policy", "frame-ancestors 'none'");
      r.set_header("X-Frame-Options", "DENY");
    });
    // The routes take GET (and HEAD) alone: any other method is told so,
    // once its body (within the bound) is read.
    for (const char* via : {"/", "/dati", "/eventi"}) {
      const auto non_ammesso = [](const httplib::Request&, httplib::Response& r) {
        r.status = 405;
        r.set_header("Allow", "GET, HEAD");
        r.set_content("method not allowed\n", "text/plain");
      };
      s.Post(via, non_ammesso);
      s.Put(via, non_ammesso);
      s.Patch(via, non_ammesso);
      s.Delete(via, non_ammesso);
      s.Options(via, non_ammesso);
    }
    s.Get("/", [this](const httplib::Request&, httplib::Response& r) {
      std::shared_ptr<const std::string> p;
      std::shared_ptr<const ispeziona::compilati> u;
      std::shared_ptr<const json> celle;
      std::int64_t n = -1;
      {
        std::lock_guard l(m);
        p = pagina;
        if (ultimo && versione_pagina != versione_ultimo) u = ultimo, celle = celle_ultime, n = versione_ultimo;
      }
      if (u) {
        // The page of a new route, made outside the lock and kept unless a
        // newer one was made meanwhile.
        p = std::make_shared<const std::string>(ispeziona::pagina_viva_html(u.get(), celle.get(), lingua_pagina));
        std::lock_guard l(m);
        if (n > versione_pagina) pagina = p, versione_pagina = n;
      }
      r.set_content(*p, "text/html; charset=utf-8");
    });
    s.Get("/dati", [this](const httplib::Request&, httplib::Response& r) {
      std::shared_ptr<const std::string> d;
      {
        std::lock_guard l(m);
        d = dati;
      }
      r.set_content(*d, "application/json");
    });
    s.Get("/eventi", [this](const httplib::Request&, httplib::Response& r) {
      if (++flussi > limiti.flussi) {
        --flussi;
        r.status = 503;
        r.set_content("too many pages open\n", "text/plain");
        return;
      }
      auto visto = std::make_shared<std::int64_t>(-1);
      r.set_chunked_content_provider(
          "text/event-stream",
          [this, visto](std::size_t, httplib::DataSink& sink) {
            std::unique_lock l(m);
            cambiato.wait_for(l, std::chrono::milliseconds(limiti.battito_ms),
                              [&] { return fermo || versione != *visto; });
            if (fermo) return false;
            std::string t = ":\n\n";
            if (versione != *visto) {
              // A page that connects again is told the compile it missed.
              t = (*visto < 0 ? "retry: 500\n" : "") + std::string("event: compila\ndata: ") +
                  std::to_string(versione) + "\n\n";
              *visto = versione;
            }
            l.unlock();
            return sink.write(t.data(), t.size());
          },
          [this](bool) { --flussi; });
    });
  }
};

vista_viva::vista_viva(limiti_vista l, lingua lingua) : s_(std::make_unique<stato>()) {
  s_->limiti = l;
  s_->lingua_pagina = lingua;
  s_->pagina = std::make_shared<const std::string>(ispeziona::pagina_viva_html(nullptr, nullptr, lingua));
  s_->dati = std::make_shared<const std::string>(json{
      {"versione", 0},
      {"scritti", false},
      {"ora", ""},
      {"riepilogo", ""},
      {"diagnostica", json::array()},
      {"testi", json::object()},
      {"strada", nullptr}}.dump());
}

vista_viva::~vista_viva() { chiudi(); }

std::optional<std::int32_t> vista_viva::apri(std::int32_t porta, std::string& errore) {
  auto v4 = std::make_unique<server_vista>();
  s_->prepara(*v4);
  const int p = v4->ascolta(AF_INET, "127.0.0.1", porta);
  if (p <= 0) {
#ifdef _WIN32
    errore = std::system_category().message(WSAGetLastError());
#else
    errore = std::system_category().message(errno);
#endif
    return std::nullopt;
  }
  v4->porta = p;
  s_->server.push_back(std::move(v4));
  // ::1 at the same port, where the system has it.
  auto v6 = std::make_unique<server_vista>();
  s_->prepara(*v6);
  v6->porta = p;
  if (v6->ascolta(AF_INET6, "::1", p) > 0) s_->server.push_back(std::move(v6));
  stato* st = s_.get();
  st->lavori = std::make_unique<coda_lavori>(st->limiti.lavoratori);
  st->ingresso = std::make_unique<portineria>(st->limiti, [st](std::unique_ptr<connessione> c) {
    auto x = std::make_shared<std::unique_ptr<connessione>>(std::move(c));
    st->lavori->aggiungi([st, x] { st->servi(std::move(*x)); });
  });
  for (auto& s : st->server) st->fili.emplace_back([q = s.get()] { q->listen_after_bind(); });
  // Each accept loop running before the server is used: stopping a server
  // whose loop has not begun yet would not end it.
  const auto fino = orologio::now() + std::chrono::seconds(5);
  for (auto& s : st->server)
    while (!s->is_running() && orologio::now() < fino) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return p;
}

std::string vista_viva::rispondi(std::string_view ricevuto, std::int32_t porta) {
  std::lock_guard lm(s_->m_memoria);
  if (!s_->in_memoria) {
    s_->in_memoria = std::make_unique<server_vista>();
    s_->prepara(*s_->in_memoria);
    s_->in_memoria->senza_presa();
  }
  s_->in_memoria->porta = porta;
  connessione c;
  c.server = s_->in_memoria.get();
  c.letto = ricevuto;
  std::string scritto;
  // As the reception and the workers take turns on a socket: a request
  // beyond the bounds is refused, one begun and never finished times out,
  // a whole one is served and the next one follows if the connection is
  // kept. The reception holds no more than the bound of a head and body.
  for (;;) {
    const esame_richiesta e =
        esamina(std::string_view(c.letto).substr(0, s_->limiti.testa + s_->limiti.corpo), s_->limiti);
    if (e.e == esame_richiesta::esito::troppo_grande) {
      scritto += risposta_di_chiusura(431);
      break;
    }
    if (e.e == esame_richiesta::esito::incompleta) {
      if (!c.letto.empty()) scritto += risposta_di_chiusura(408);
      break;
    }
    c.ultima = e.ultima;
    uscita_in_memoria u(scritto, 4);
    if (!s_->servi_una(c, u)) break;
  }
  return scritto;
}

std::int64_t vista_viva::versione() const {
  std::lock_guard l(s_->m);
  return s_->versione;
}

void vista_viva::aggiorna(const compilazione_vista& v) {
  // All is made under m_aggiorna alone: the handlers wait only for the
  // exchange of the pointers at the end.
  std::lock_guard la(s_->m_aggiorna);
  const std::int64_t n = versione() + 1;
  std::shared_ptr<const ispeziona::compilati> ultimo;
  std::shared_ptr<const json> celle;
  if (v.scritti) {
    auto nuovo = std::make_shared<ispeziona::compilati>();
    ispeziona::compilati& c = *nuovo;
    c.con_percorso = ispeziona::leggi_percorso(v.percorso, c.p).empty();
    c.con_scenario = ispeziona::leggi_scenario(v.scenario, c.s).empty();
    c.con_griglia = !v.griglia.empty() && ispeziona::leggi_griglia(v.griglia, c.g).empty();
    if (c.con_percorso && c.con_scenario) {
      json parti = ispeziona::parti_pagina(c, &v.celle, s_->lingua_pagina);
      parti["versione"] = n;
      parti["ora"] = v.ora;
      parti["testi"] = testi_di(v);
      s_->strada = parti.dump(-1, ' ', false, json::error_handler_t::replace);
      ultimo = std::move(nuovo);
      celle = std::make_shared<const json>(v.celle);
    }
  }
  json diag = json::array();
  for (const json& x : v.diagnostica) {
    json y = x;
    y["m"] = metri_di(x, v.celle);
    diag.push_back(std::move(y));
  }
  json d;
  d["versione"] = n;
  d["scritti"] = v.scritti;
  d["ora"] = v.ora;
  d["riepilogo"] = v.riepilogo;
  d["diagnostica"] = std::move(diag);
  d["testi"] = testi_di(v);
  std::string t = d.dump(-1, ' ', false, json::error_handler_t::replace);
  t.pop_back();
  t += ",\"strada\":" + s_->strada + "}";
  auto dati = std::make_shared<const std::string>(std::move(t));
  {
    std::lock_guard l(s_->m);
    if (ultimo) {
      s_->ultimo = std::move(ultimo);
      s_->celle_ultime = std::move(celle);
      s_->versione_ultimo = n;
    }
    s_->dati = std::move(dati);
    s_->versione = n;
  }
  s_->cambiato.notify_all();
}

void vista_viva::chiudi() {
  {
    std::lock_guard l(s_->m);
    s_->fermo = true;
  }
  s_->cambiato.notify_all();
  for (auto& s : s_->server) s->stop();
  for (std::thread& f : s_->fili) f.join();
  s_->fili.clear();
  // The connections waiting for a request end; those being served end
  // after their answer (the event streams at once).
  if (s_->ingresso) s_->ingresso->ferma();
  if (s_->lavori) s_->lavori->ferma();
  s_->server.clear();
}

}  // namespace scenario::compila
