/*
 * Follows folders with overlapped directory reads and reports when a burst of changes to chosen
 * names has gone quiet. Each folder has its own handle, buffer and event and keeps one read
 * pending; attendi() waits on these events together with fermo, picks our names out of a finished
 * read and starts the next one. interrompi() and the console handler both set fermo. The handler
 * finds its events through two globals, and on a console close it waits for finito, which the
 * destructor sets.
 */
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

}  // namespace

struct osservatore_file::stato {
  // The system writes into ov and buffer while a read is pending, so a cartella must not move in
  // memory; the vector holds pointers, and growing it leaves the objects in place.
  struct cartella {
    std::wstring percorso;
    std::vector<std::wstring> nomi;
    HANDLE h = INVALID_HANDLE_VALUE;
    OVERLAPPED ov{};
    alignas(DWORD) std::array<char, 16384> buffer{};
    bool in_lettura = false;
  };
  std::vector<std::unique_ptr<cartella>> cartelle;
  HANDLE fermo = nullptr;   // auto-reset: one interruption, one answer
  HANDLE finito = nullptr;  // manual-reset: the watcher is dropped
  bool con_console = false;

  void leggi(cartella& c) {
    c.in_lettura = ReadDirectoryChangesW(c.h, c.buffer.data(), static_cast<DWORD>(c.buffer.size()), FALSE, filtro,
                                         nullptr, &c.ov, nullptr) != 0;
    if (!c.in_lettura) fallisci("impossibile osservare la cartella " + stretta(c.percorso));
  }
  void chiudi() {
    for (auto& c : cartelle) {
      if (c->in_lettura) {
        // A cancelled read may still be finishing, so its end is awaited before the buffer and ov
        // are freed; until then the system can write there.
        CancelIoEx(c->h, &c->ov);
        DWORD n = 0;
        GetOverlappedResult(c->h, &c->ov, &n, TRUE);
      }
      if (c->h != INVALID_HANDLE_VALUE) CloseHandle(c->h);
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
      stato::cartella* c = nullptr;
      for (auto& x : s_->cartelle)
        if (CompareStringOrdinal(x->percorso.c_str(), -1, cartella.c_str(), -1, TRUE) == CSTR_EQUAL) c = x.get();
      if (c == nullptr) {
        auto n = std::make_unique<stato::cartella>();
        n->percorso = cartella;
        n->h =
            CreateFileW(cartella.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (n->h == INVALID_HANDLE_VALUE) fallisci("impossibile osservare la cartella " + stretta(cartella));
        n->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (n->ov.hEvent == nullptr) fallisci("impossibile osservare la cartella " + stretta(cartella));
        c = n.get();
        // In the list before the read starts, so that if leggi() throws, chiudi() finds the
        // handles and closes them.
        s_->cartelle.push_back(std::move(n));
        s_->leggi(*c);
      }
      c->nomi.push_back(nome);
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the handles are closed here.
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
  // fermo goes first: when several handles are signalled the lowest index is returned, so an
  // interruption wins over file changes. Folder i stands at i + 1, so a result of 2 means
  // cartelle[1].
  std::vector<HANDLE> attese{s_->fermo};
  for (auto& c : s_->cartelle) attese.push_back(c->ov.hEvent);
  for (;;) {
    DWORD attesa = INFINITE;
    if (in_corso) {
      const auto resto = std::chrono::ceil<std::chrono::milliseconds>(scadenza - orologio::now());
      if (resto.count() <= 0) return esito::cambiato;
      attesa = static_cast<DWORD>(resto.count());
    }
    const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(attese.size()), attese.data(), FALSE, attesa);
    if (r == WAIT_TIMEOUT) continue;
    if (r == WAIT_OBJECT_0) return esito::interrotto;
    if (r < WAIT_OBJECT_0 + 1 || r >= WAIT_OBJECT_0 + attese.size()) fallisci("impossibile osservare i file");
    stato::cartella& c = *s_->cartelle[r - WAIT_OBJECT_0 - 1];
    DWORD letti = 0;
    const bool riuscita = GetOverlappedResult(c.h, &c.ov, &letti, FALSE) != 0;
    c.in_lettura = false;
    ResetEvent(c.ov.hEvent);
    // No bytes: more changes than the buffer holds; one of ours may be
    // among them.
    bool nostro = !riuscita || letti == 0;
    for (std::size_t i = 0; !nostro && i + sizeof(FILE_NOTIFY_INFORMATION) <= letti;) {
      const auto* e = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(c.buffer.data() + i);
      // FileNameLength is in bytes and the name has no closing zero: 10 bytes are 5 characters.
      const int lungo = static_cast<int>(e->FileNameLength / sizeof(wchar_t));
      for (const std::wstring& n : c.nomi)
        if (CompareStringOrdinal(e->FileName, lungo, n.c_str(), static_cast<int>(n.size()), TRUE) == CSTR_EQUAL)
          nostro = true;
      if (e->NextEntryOffset == 0) break;
      i += e->NextEntryOffset;
    }
    // The new read reuses the same buffer, so it must start after the entries have been looked
    // through. It is started for foreign names too, or later changes in this folder would go
    // unseen.
    s_->leggi(c);
    if (nostro) {
      in_corso = true;
      scadenza = orologio::now() + quiete;
      ultimo_ = std::chrono::system_clock::now();
    }
  }
}

}  // namespace scenario
