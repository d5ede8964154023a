#include "osserva/vista_viva.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
#define CPPHTTPLIB_LISTEN_BACKLOG 16
// A page closed while it is written to must not end the program.
#ifndef _WIN32
#include <sys/socket.h>
#define CPPHTTPLIB_SEND_FLAGS MSG_NOSIGNAL
#endif
#include <httplib.h>

namespace scenario::compila {

namespace {

using json = nlohmann::ordered_json;

// The connections' workers: a fixed number of threads and a bounded queue
// of accepted connections; when it is full, the server accepts no more
// until a worker is free (the others wait in the system's backlog).
class coda_lavori : public httplib::TaskQueue {
 public:
  coda_lavori(std::size_t lavoratori, std::size_t in_attesa) : massimo_(in_attesa) {
    for (std::size_t i = 0; i < lavoratori; ++i) fili_.emplace_back([this] { lavora(); });
  }
  void enqueue(std::function<void()> fn) override {
    std::unique_lock l(m_);
    spazio_.wait(l, [&] { return coda_.size() < massimo_ || fine_; });
    coda_.push_back(std::move(fn));
    pronto_.notify_one();
  }
  void shutdown() override {
    {
      std::lock_guard l(m_);
      fine_ = true;
    }
    pronto_.notify_all();
    spazio_.notify_all();
    for (std::thread& f : fili_) f.join();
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
      spazio_.notify_one();
      fn();
    }
  }
  std::size_t massimo_;
  std::mutex m_;
  std::condition_variable pronto_, spazio_;
  std::deque<std::function<void()>> coda_;
  std::vector<std::thread> fili_;
  bool fine_ = false;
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
  std::int32_t porta = 0;
  std::vector<std::unique_ptr<httplib::Server>> server;
  std::vector<std::thread> fili;

  std::mutex m;
  std::condition_variable cambiato;
  bool fermo = false;
  std::int64_t versione = 0;
  std::shared_ptr<const std::string> pagina, dati;
  // The last route written, from which the page is made when it is asked
  // for (not on each compile: the open pages take only the data).
  std::shared_ptr<const ispeziona::compilati> ultimo;
  json celle_ultime;
  std::int64_t versione_pagina = -1, versione_ultimo = -1;
  // The last route written, as /dati gives it, in JSON text: made once
  // for each route, put in the data of every compile after it.
  std::string strada = "null";
  std::atomic<std::size_t> flussi{0};

  // Whether `h` names this server: 127.0.0.1, localhost or [::1] at its
  // port, in any letter case.
  bool nome_ammesso(std::string h) const {
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const std::string p = ":" + std::to_string(porta);
    return h == "127.0.0.1" + p || h == "localhost" + p || h == "[::1]" + p;
  }
  bool host_ammesso(const httplib::Request& q) const { return nome_ammesso(q.get_header_value("Host")); }
  // A page of this server's own, or none (a plain page load, a program):
  // any other origin is another site's page.
  bool origine_ammessa(const httplib::Request& q) const {
    if (!q.has_header("Origin")) return true;
    const std::string o = q.get_header_value("Origin");
    return o.starts_with("http://") && nome_ammesso(o.substr(7));
  }

  void prepara(httplib::Server& s) {
    s.new_task_queue = [this] { return new coda_lavori(limiti.lavoratori, limiti.in_attesa); };
    s.set_socket_options([](socket_t sock) {
      int si = 1;
#ifdef _WIN32
      // Another program's listener on the port must be an error, never shared.
      setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&si), sizeof(si));
#else
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&si), sizeof(si));
#endif
    });
    s.set_payload_max_length(limiti.corpo);
    s.set_read_timeout(limiti.attesa_s, 0);
    s.set_write_timeout(limiti.attesa_s, 0);
    s.set_keep_alive_timeout(limiti.inattivo_s);
    s.set_keep_alive_max_count(100);
    // A page elsewhere that reaches the port through a name of its own
    // (DNS rebinding) names its own host.
    s.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
      // At most one Host, with no control byte in it: a request with two
      // lets each reader take another (one with none is misdirected).
      const std::string h = q.get_header_value("Host");
      if (q.get_header_value_count("Host") > 1 ||
          std::any_of(h.begin(), h.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        r.status = 400;
        r.set_content("bad request: one Host header, with no control character\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!host_ammesso(q)) {
        r.status = 421;
        r.set_content("misdirected request: this server answers only to 127.0.0.1, localhost and [::1] at its port\n",
                      "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!origine_ammessa(q)) {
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
      {
        std::lock_guard l(m);
        if (ultimo && versione_pagina != versione_ultimo) {
          pagina = std::make_shared<const std::string>(ispeziona::pagina_viva_html(ultimo.get(), &celle_ultime));
          versione_pagina = versione_ultimo;
        }
        p = pagina;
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

vista_viva::vista_viva(limiti_vista l) : s_(std::make_unique<stato>()) {
  s_->limiti = l;
  s_->pagina = std::make_shared<const std::string>(ispeziona::pagina_viva_html(nullptr, nullptr));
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
  // The addresses are numbers: no name is looked up.
  const int numerico = AI_NUMERICHOST | AI_PASSIVE;
  auto v4 = std::make_unique<httplib::Server>();
  s_->prepara(*v4);
  const int p = porta == 0                                       ? v4->bind_to_any_port("127.0.0.1", numerico)
                : v4->bind_to_port("127.0.0.1", porta, numerico) ? porta
                                                                 : -1;
  if (p <= 0) {
#ifdef _WIN32
    errore = std::system_category().message(WSAGetLastError());
#else
    errore = std::system_category().message(errno);
#endif
    return std::nullopt;
  }
  s_->porta = p;
  s_->server.push_back(std::move(v4));
  // ::1 at the same port, where the system has it.
  auto v6 = std::make_unique<httplib::Server>();
  s_->prepara(*v6);
  if (v6->bind_to_port("::1", p, numerico)) s_->server.push_back(std::move(v6));
  for (auto& s : s_->server) s_->fili.emplace_back([q = s.get()] { q->listen_after_bind(); });
  return p;
}

std::int64_t vista_viva::versione() const {
  std::lock_guard l(s_->m);
  return s_->versione;
}

void vista_viva::aggiorna(const compilazione_vista& v) {
  json d;
  std::lock_guard l(s_->m);
  const std::int64_t n = s_->versione + 1;
  if (v.scritti) {
    auto nuovo = std::make_shared<ispeziona::compilati>();
    ispeziona::compilati& c = *nuovo;
    c.con_percorso = ispeziona::leggi_percorso(v.percorso, c.p).empty();
    c.con_scenario = ispeziona::leggi_scenario(v.scenario, c.s).empty();
    c.con_griglia = !v.griglia.empty() && ispeziona::leggi_griglia(v.griglia, c.g).empty();
    if (c.con_percorso && c.con_scenario) {
      json parti = ispeziona::parti_pagina(c, &v.celle);
      parti["versione"] = n;
      parti["ora"] = v.ora;
      parti["testi"] = testi_di(v);
      s_->strada = parti.dump(-1, ' ', false, json::error_handler_t::replace);
      s_->ultimo = std::move(nuovo);
      s_->celle_ultime = v.celle;
      s_->versione_ultimo = n;
    }
  }
  json diag = json::array();
  for (const json& x : v.diagnostica) {
    json y = x;
    y["m"] = metri_di(x, v.celle);
    diag.push_back(std::move(y));
  }
  d["versione"] = n;
  d["scritti"] = v.scritti;
  d["ora"] = v.ora;
  d["riepilogo"] = v.riepilogo;
  d["diagnostica"] = std::move(diag);
  d["testi"] = testi_di(v);
  std::string t = d.dump(-1, ' ', false, json::error_handler_t::replace);
  t.pop_back();
  t += ",\"strada\":" + s_->strada + "}";
  s_->dati = std::make_shared<const std::string>(std::move(t));
  s_->versione = n;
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
  s_->server.clear();
}

}  // namespace scenario::compila
