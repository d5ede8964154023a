#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "platform/osservatore.h"
#include "platform/testo_windows.h"

namespace scenario {

namespace {

// The watcher the console's control events interrupt, and the event set
// once it is dropped: on the console's close the system ends the process
// when the handler returns, so the handler waits for the loop to end.
std::atomic<HANDLE> fermo_console{nullptr};
std::atomic<HANDLE> finito_console{nullptr};

BOOL WINAPI al_controllo(DWORD tipo) {
  const HANDLE fermo = fermo_console.load();
  // No watcher asked for these events: FALSE hands them to the next handler, in the end the
  // system's own.
  if (fermo == nullptr) return FALSE;
  SetEvent(fermo);
  if (tipo == CTRL_CLOSE_EVENT || tipo == CTRL_LOGOFF_EVENT || tipo == CTRL_SHUTDOWN_EVENT) {
    const HANDLE finito = finito_console.load();
    if (finito != nullptr) WaitForSingleObject(finito, 4000);
  }
  return TRUE;
}

[[noreturn]] void fallisci(const std::string& cosa) {
  const DWORD e = GetLastError();
  const std::int32_t n = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? guasto_file_assente
                         : e == ERROR_ACCESS_DENIED                             ? guasto_permesso
                                                                                : guasto_accesso;
  throw guasto_non_gestito(n, cosa, "errore di sistema " + std::to_string(static_cast<unsigned long>(e)));
}

std::pair<std::wstring, std::wstring> cartella_e_nome(const std::string& file) {
  const std::wstring w = larga(file);
  const std::size_t barra = w.find_last_of(L"/\\");
  if (barra == std::wstring::npos) return {L".", w};
  return {barra == 0 ? w.substr(0, 1) : w.substr(0, barra), w.substr(barra + 1)};
}

constexpr DWORD filtro = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                         FILE_NOTIFY_CHANGE_CREATION | FILE_NOTIFY_CHANGE_ATTRIBUTES;

// How often the folders' paths are checked to lead to the folders watched
// (a folder deleted or moved away, or one above it), and looked at while
// gone.
constexpr DWORD controllo_ms = 250;

// A folder's identity: its volume and its index there.
struct identita {
  DWORD volume = 0, alto = 0, basso = 0;
  bool operator==(const identita&) const = default;
};

bool identita_di(HANDLE h, identita& i) {
  BY_HANDLE_FILE_INFORMATION x{};
  if (GetFileInformationByHandle(h, &x) == 0) return false;
  i = {x.dwVolumeSerialNumber, x.nFileIndexHigh, x.nFileIndexLow};
  return true;
}

HANDLE apri_cartella(const std::wstring& percorso, DWORD accesso, DWORD bandiere) {
  return CreateFileW(percorso.c_str(), accesso, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | bandiere, nullptr);
}

// The folder now at that path, if any.
bool identita_a(const std::wstring& percorso, identita& i) {
  const HANDLE h = apri_cartella(percorso, FILE_READ_ATTRIBUTES, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = identita_di(h, i);
  CloseHandle(h);
  return ok;
}

bool relativo(const std::wstring& p) {
  const bool radice = !p.empty() && (p[0] == L'\\' || p[0] == L'/');
  const bool disco = p.size() >= 2 && p[1] == L':';
  return !radice && !disco;
}

std::wstring assoluto(const std::wstring& percorso) {
  const DWORD n = GetFullPathNameW(percorso.c_str(), 0, nullptr, nullptr);
  if (n == 0) return percorso;
  std::wstring w(n, L'\0');
  const DWORD m = GetFullPathNameW(percorso.c_str(), n, w.data(), nullptr);
  if (m == 0 || m >= n) return percorso;
  w.resize(m);
  return w;
}

}  // namespace

struct osservatore_file::stato {
  struct cartella {
    std::wstring percorso;  // as the paths give it
    std::wstring assoluta;
    std::vector<std::wstring> nomi;
    HANDLE h = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE while the folder is gone
    identita chi;
    OVERLAPPED ov{};
    alignas(DWORD) std::array<char, 16384> buffer{};
    bool in_lettura = false;
    bool detta = false;  // its going has been answered
  };
  std::vector<std::unique_ptr<cartella>> cartelle;
  HANDLE fermo = nullptr;   // auto-reset: one interruption, one answer
  HANDLE finito = nullptr;  // manual-reset: the watcher is dropped
  bool con_console = false;
  // The current folder's path at the start, when a path is relative to it.
  std::wstring corrente;

  bool leggi(cartella& c) {
    c.in_lettura = ReadDirectoryChangesW(c.h, c.buffer.data(), static_cast<DWORD>(c.buffer.size()), FALSE, filtro,
                                         nullptr, &c.ov, nullptr) != 0;
    return c.in_lettura;
  }
  // Opens the folder at its path and starts reading its changes.
  bool guarda(cartella& c) {
    c.h = apri_cartella(c.assoluta, FILE_LIST_DIRECTORY, FILE_FLAG_OVERLAPPED);
    if (c.h == INVALID_HANDLE_VALUE) return false;
    if (!identita_di(c.h, c.chi) || !leggi(c)) {
      const DWORD e = GetLastError();
      CloseHandle(c.h);
      c.h = INVALID_HANDLE_VALUE;
      SetLastError(e);
      return false;
    }
    c.detta = false;
    return true;
  }
  void perdi(cartella& c) {
    if (c.in_lettura) {
      CancelIoEx(c.h, &c.ov);
      DWORD n = 0;
      GetOverlappedResult(c.h, &c.ov, &n, TRUE);
      c.in_lettura = false;
    }
    if (c.h != INVALID_HANDLE_VALUE) CloseHandle(c.h);
    c.h = INVALID_HANDLE_VALUE;
    ResetEvent(c.ov.hEvent);
  }
  // Whether the folder's path still leads to the folder watched.
  static bool ancora(const cartella& c) {
    identita i;
    return identita_a(c.assoluta, i) && i == c.chi;
  }
  void controlla() {
    for (auto& c : cartelle)
      if (c->h != INVALID_HANDLE_VALUE && !ancora(*c)) perdi(*c);
  }
  // Watches again the folders that have come back; true when it was the last
  // one gone. A current folder made anew is entered again, since the
  // relative paths are read from it.
  bool ritrova() {
    bool tornata = false;
    for (auto& c : cartelle)
      if (c->h == INVALID_HANDLE_VALUE && guarda(*c)) tornata = true;
    if (!tornata || persa()) return false;
    identita qui, la;
    if (!corrente.empty() && identita_a(corrente, la) && (!identita_a(L".", qui) || !(qui == la)))
      SetCurrentDirectoryW(corrente.c_str());
    return true;
  }
  bool persa() const {
    for (const auto& c : cartelle)
      if (c->h == INVALID_HANDLE_VALUE) return true;
    return false;
  }
  void chiudi() {
    for (auto& c : cartelle) {
      perdi(*c);
      if (c->ov.hEvent != nullptr) CloseHandle(c->ov.hEvent);
    }
    cartelle.clear();
    if (fermo != nullptr) CloseHandle(fermo);
    if (finito != nullptr) CloseHandle(finito);
  }
};

osservatore_file::osservatore_file(const std::vector<std::string>& file) : s_(std::make_unique<stato>()) {
  s_->fermo = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  s_->finito = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (s_->fermo == nullptr || s_->finito == nullptr) {
    s_->chiudi();
    fallisci("impossibile osservare i file");
  }
  try {
    for (const std::string& f : file) {
      auto [cartella, nome] = cartella_e_nome(f);
      if (relativo(cartella) && s_->corrente.empty()) s_->corrente = assoluto(L".");
      stato::cartella* c = nullptr;
      for (auto& x : s_->cartelle)
        if (CompareStringOrdinal(x->percorso.c_str(), -1, cartella.c_str(), -1, TRUE) == CSTR_EQUAL) c = x.get();
      if (c == nullptr) {
        auto n = std::make_unique<stato::cartella>();
        n->percorso = cartella;
        n->assoluta = assoluto(cartella);
        n->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (n->ov.hEvent == nullptr) fallisci("impossibile osservare la cartella " + stretta(cartella));
        c = n.get();
        s_->cartelle.push_back(std::move(n));
        if (!s_->guarda(*c)) fallisci("impossibile osservare la cartella " + stretta(cartella));
      }
      c->nomi.push_back(nome);
    }
  } catch (...) {
    s_->chiudi();
    throw;
  }
}

osservatore_file::~osservatore_file() {
  if (s_->con_console) {
    // Set first, so a handler waiting on a console close can return; the handler is taken off and
    // the globals cleared before chiudi() closes both events.
    SetEvent(s_->finito);
    SetConsoleCtrlHandler(al_controllo, FALSE);
    fermo_console.store(nullptr);
    finito_console.store(nullptr);
  }
  s_->chiudi();
}

void osservatore_file::interrompi() noexcept { SetEvent(s_->fermo); }

void osservatore_file::interrompi_con_segnali() {
  if (s_->con_console) return;
  // Both events are in place before the handler is registered, since it may run on another thread
  // at once.
  fermo_console.store(s_->fermo);
  finito_console.store(s_->finito);
  SetConsoleCtrlHandler(al_controllo, TRUE);
  s_->con_console = true;
}

osservatore_file::esito osservatore_file::attendi(std::chrono::milliseconds quiete) {
  using orologio = std::chrono::steady_clock;
  bool in_corso = false;
  orologio::time_point scadenza{};
  for (;;) {
    // A folder gone is answered once; the wait then goes on until every
    // folder is back, which starts a burst like a save.
    for (auto& c : s_->cartelle)
      if (c->h == INVALID_HANDLE_VALUE && !c->detta) {
        c->detta = true;
        cartella_ = stretta(c->assoluta);
        return esito::cartella_persa;
      }
    if (s_->persa() && s_->ritrova()) {
      in_corso = true;
      scadenza = orologio::now() + quiete;
      ultimo_ = std::chrono::system_clock::now();
    }
    DWORD attesa = controllo_ms;
    if (in_corso && !s_->persa()) {
      const auto resto = std::chrono::ceil<std::chrono::milliseconds>(scadenza - orologio::now());
      if (resto.count() <= 0) return esito::cambiato;
      attesa = std::min(attesa, static_cast<DWORD>(resto.count()));
    }
    std::vector<HANDLE> attese{s_->fermo};
    std::vector<stato::cartella*> di;
    for (auto& c : s_->cartelle)
      if (c->h != INVALID_HANDLE_VALUE) {
        attese.push_back(c->ov.hEvent);
        di.push_back(c.get());
      }
    const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(attese.size()), attese.data(), FALSE, attesa);
    if (r == WAIT_OBJECT_0) return esito::interrotto;
    if (r == WAIT_TIMEOUT) {
      s_->controlla();
      continue;
    }
    if (r < WAIT_OBJECT_0 + 1 || r >= WAIT_OBJECT_0 + attese.size()) fallisci("impossibile osservare i file");
    stato::cartella& c = *di[r - WAIT_OBJECT_0 - 1];
    DWORD letti = 0;
    const bool riuscita = GetOverlappedResult(c.h, &c.ov, &letti, FALSE) != 0;
    c.in_lettura = false;
    ResetEvent(c.ov.hEvent);
    // A read that fails on a folder gone.
    if (!riuscita && !stato::ancora(c)) {
      s_->perdi(c);
      continue;
    }
    // No bytes: more changes than the buffer holds; one of ours may be
    // among them.
    bool nostro = !riuscita || letti == 0;
    for (std::size_t i = 0; !nostro && i + sizeof(FILE_NOTIFY_INFORMATION) <= letti;) {
      const auto* e = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(c.buffer.data() + i);
      const int lungo = static_cast<int>(e->FileNameLength / sizeof(wchar_t));
      for (const std::wstring& n : c.nomi)
        if (CompareStringOrdinal(e->FileName, lungo, n.c_str(), static_cast<int>(n.size()), TRUE) == CSTR_EQUAL)
          nostro = true;
      if (e->NextEntryOffset == 0) break;
      i += e->NextEntryOffset;
    }
    if (!s_->leggi(c)) {
      if (stato::ancora(c)) fallisci("impossibile osservare la cartella " + stretta(c.percorso));
      s_->perdi(c);
      continue;
    }
    if (nostro) {
      in_corso = true;
      scadenza = orologio::now() + quiete;
      ultimo_ = std::chrono::system_clock::now();
    }
  }
}

}  // namespace scenario
