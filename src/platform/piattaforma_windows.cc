// The file system on Windows, through the W (UTF-16) API. Paths travel
// through the package as UTF-8 and are converted at this boundary; the
// separator is the backslash.
#include <algorithm>
#include <string>
#include <vector>

#include "base/guasti.h"
#include "platform/piattaforma.h"
#include "platform/testo_windows.h"

namespace scenario {

namespace {

// "An operation is not supported on a directory": a folder where a file
// should be (not in every SDK's headers).
constexpr DWORD errore_cartella = 336;

std::int32_t numero_per_errore(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return guasto_file_assente;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return guasto_disco_pieno;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return guasto_permesso;
    case errore_cartella:
    default:
      return guasto_accesso;
  }
}

// The system's own words for the code, in UTF-8 like the paths they are
// joined to (converted once, from the system's UTF-16), without the final
// full stop and line break.
std::string motivo_di(DWORD e) {
  wchar_t* testo = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                 nullptr, e, 0, reinterpret_cast<wchar_t*>(&testo), 0, nullptr);
  std::wstring w = n > 0 && testo != nullptr ? std::wstring(testo, n) : std::wstring();
  if (testo != nullptr) LocalFree(testo);
  while (!w.empty() && (w.back() == L' ' || w.back() == L'\r' || w.back() == L'\n' || w.back() == L'.')) w.pop_back();
  // Older systems have no words for a folder in a file's place; they answer
  // "access denied" then, and that is what they say.
  if (w.empty() && e == errore_cartella) return motivo_di(ERROR_ACCESS_DENIED);
  if (w.empty()) return "errore di sistema " + std::to_string(static_cast<unsigned long>(e));
  return stretta(w);
}

// A file just made or replaced may be held for a moment by a program that
// looks at every new file (a virus scanner, an indexer): an operation refused
// because another handle is in the way is tried again, after pauses of 10,
// 20, 40, 80, 160 and then 200 ms, until it has been refused for
// tempo_ripresa in all.
constexpr ULONGLONG tempo_ripresa = 2000;

template <class Prova, class Passeggero>
bool con_riprese(Prova prova, Passeggero passeggero) {
  const ULONGLONG inizio = GetTickCount64();
  DWORD pausa = 10;
  for (;;) {
    if (prova()) return true;
    const DWORD e = GetLastError();
    if (!passeggero(e) || GetTickCount64() - inizio >= tempo_ripresa) {
      SetLastError(e);
      return false;
    }
    Sleep(pausa);
    pausa = std::min<DWORD>(pausa * 2, 200);
  }
}

bool condivisione_negata(DWORD e) { return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION; }

// Whether another program holds the file open without letting it be
// deleted or renamed: the system then refuses even an open that shares
// everything and asks only to delete. (A replacement onto such a file is
// refused as "access denied", like a file that may not be written; this
// tells the two apart.)
bool tenuto_da_altri(const std::string& percorso) {
  HANDLE h = CreateFileW(larga(percorso).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return condivisione_negata(GetLastError());
}

// Another program has the file open: the report names it as such.
[[noreturn]] void fallisci_tenuto(DWORD e, const std::string& cosa, const std::string& percorso) {
  throw guasto_non_gestito(genere_guasto::altro_programma, guasto_permesso, cosa + " " + percorso, motivo_di(e),
                           percorso);
}

bool e_cartella(const std::string& percorso) {
  const DWORD a = GetFileAttributesW(larga(percorso).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The report: the number, the system's reason, what was done to which file.
// The system answers "access denied" for a folder where a file should be;
// that fault is told as such, with the number it has everywhere.
[[noreturn]] void fallisci(DWORD e, const std::string& cosa, const std::string& percorso) {
  if (e == ERROR_ACCESS_DENIED && !percorso.empty() && e_cartella(percorso)) e = errore_cartella;
  throw guasto_non_gestito(numero_per_errore(e), cosa + " " + percorso, motivo_di(e));
}

void controlla_sostituibile(const std::string& percorso) {
  const DWORD a = GetFileAttributesW(larga(percorso).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return;
    fallisci(e, "impossibile esaminare", percorso);
  }
  if (a & FILE_ATTRIBUTE_DIRECTORY) fallisci(errore_cartella, "impossibile sostituire la cartella", percorso);
  if (a & FILE_ATTRIBUTE_READONLY)
    fallisci(ERROR_ACCESS_DENIED, "impossibile sostituire il file in sola lettura", percorso);
}

// Six letters or digits for a temporary file's name, different in every
// process and every call.
std::string sei_caratteri() {
  static unsigned long long contatore = 0;
  static const char cifre[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned long long v = (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ GetTickCount64() ^
                         (++contatore * 0x9E3779B97F4A7C15ull);
  std::string s;
  for (int i = 0; i < 6; ++i) {
    s.push_back(cifre[v % 62]);
    v /= 62;
  }
  return s;
}

}  // namespace

lingua lingua_interfaccia() { return lingua_di_identificatore(GetUserDefaultUILanguage()); }

void prepara_processo() {
  // A write past a quota already fails with its error here.
}

std::string cartella_pacchetto() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) fallisci(GetLastError(), "impossibile trovare la cartella del programma", "");
    if (n < buf.size()) {
      std::wstring exe(buf.data(), n);
      const std::size_t barra = exe.find_last_of(L"\\/");
      return stretta(barra == std::wstring::npos ? L"." : exe.substr(0, barra));
    }
    buf.resize(buf.size() * 2);
  }
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
  if (!cartella.empty() && (cartella.back() == '\\' || cartella.back() == '/')) return cartella + nome;
  return cartella + "\\" + nome;
}

bool esiste_file(const std::string& percorso) {
  return GetFileAttributesW(larga(percorso).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void elimina_file(const std::string& percorso) {
  const std::wstring w = larga(percorso);
  if (!con_riprese([&] { return DeleteFileW(w.c_str()) != 0; }, condivisione_negata))
    fallisci(GetLastError(), "impossibile eliminare", percorso);
}

bool rimuovi_se_file(const std::string& percorso) noexcept {
  const std::wstring w = larga(percorso);
  const DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return true;
  if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(w.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileW(w.c_str()) != 0;
}

std::optional<std::string> leggi_file(const std::string& percorso, motivo_file& perche) {
  auto fallita = [&](DWORD e) -> std::optional<std::string> {
    perche = {numero_per_errore(e), motivo_di(e) + ": impossibile aprire " + percorso};
    return std::nullopt;
  };
  HANDLE h = INVALID_HANDLE_VALUE;
  const std::wstring w = larga(percorso);
  con_riprese(
      [&] {
        h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        return h != INVALID_HANDLE_VALUE;
      },
      condivisione_negata);
  if (h == INVALID_HANDLE_VALUE) return fallita(GetLastError());
  // Only a file on a disk is read: a pipe, a console or a device in a file's
  // place could keep the read waiting for good.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return fallita(ERROR_BAD_FILE_TYPE);
  }
  std::string dati;
  char buf[65536];
  for (;;) {
    DWORD letti = 0;
    if (!ReadFile(h, buf, sizeof buf, &letti, nullptr)) {
      const DWORD e = GetLastError();
      CloseHandle(h);
      return fallita(e);
    }
    if (letti == 0) break;
    dati.append(buf, letti);
  }
  CloseHandle(h);
  return dati;
}

file_nuovo::file_nuovo(const std::string& percorso)
    : percorso_(percorso), maniglia_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  controlla_sostituibile(percorso);
  const std::size_t barra = percorso.find_last_of("\\/");
  const std::string cartella = barra == std::string::npos ? "" : percorso.substr(0, barra + 1);
  const std::string nome = barra == std::string::npos ? percorso : percorso.substr(barra + 1);
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int prova = 0; h == INVALID_HANDLE_VALUE; ++prova) {
    temporaneo_ = cartella + "." + nome + std::string(segno_temporaneo) + sei_caratteri();
    h = CreateFileW(larga(temporaneo_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || prova > 100)) {
      const DWORD e = GetLastError();
      temporaneo_.clear();
      fallisci(e, "impossibile creare", percorso);
    }
  }
  maniglia_ = reinterpret_cast<std::intptr_t>(h);
}

file_nuovo::~file_nuovo() {
  ripristina();
  if (!sostituito_) abbandona();
}

void file_nuovo::abbandona() noexcept {
  HANDLE h = reinterpret_cast<HANDLE>(maniglia_);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  maniglia_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!temporaneo_.empty()) DeleteFileW(larga(temporaneo_).c_str());
  temporaneo_.clear();
}

void file_nuovo::scrivi(std::uint64_t posizione, std::string_view byte) {
  HANDLE h = reinterpret_cast<HANDLE>(maniglia_);
  auto fallito = [&](DWORD e) {
    abbandona();
    fallisci(e, "impossibile scrivere", percorso_);
  };
  if (h == INVALID_HANDLE_VALUE || completo_) fallito(ERROR_INVALID_HANDLE);
  while (!byte.empty()) {
    // A synchronous handle writes at the place the OVERLAPPED names.
    OVERLAPPED posto{};
    posto.Offset = static_cast<DWORD>(posizione & 0xFFFFFFFFu);
    posto.OffsetHigh = static_cast<DWORD>(posizione >> 32);
    DWORD scritti = 0;
    const DWORD n = byte.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(byte.size());
    if (!WriteFile(h, byte.data(), n, &scritti, &posto)) fallito(GetLastError());
    if (scritti == 0) fallito(ERROR_WRITE_FAULT);
    byte.remove_prefix(scritti);
    posizione += scritti;
  }
}

void file_nuovo::completa() {
  if (completo_) return;
  HANDLE h = reinterpret_cast<HANDLE>(maniglia_);
  if (h == INVALID_HANDLE_VALUE || !FlushFileBuffers(h)) {
    const DWORD e = h == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : GetLastError();
    abbandona();
    fallisci(e, "impossibile scrivere", percorso_);
  }
  CloseHandle(h);
  maniglia_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  completo_ = true;
}

void file_nuovo::sostituisci() {
  completa();
  if (sostituito_) return;
  const std::wstring da = larga(temporaneo_), a = larga(percorso_);
  // Refused while a handle of another program is in the way, on the file
  // or on the new content: tried again for a moment.
  const auto passeggero = [&](DWORD e) {
    return condivisione_negata(e) ||
           (e == ERROR_ACCESS_DENIED && (tenuto_da_altri(percorso_) || tenuto_da_altri(temporaneo_)));
  };
  if (!con_riprese(
          [&] { return MoveFileExW(da.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; },
          passeggero)) {
    const DWORD e = GetLastError();
    const bool tenuto = tenuto_da_altri(percorso_);
    abbandona();
    if (tenuto) fallisci_tenuto(e, "impossibile sostituire", percorso_);
    fallisci(e, "impossibile sostituire", percorso_);
  }
  sostituito_ = true;
  temporaneo_.clear();
}

// Held by another program for longer than a scanner's glance: a failure
// in the same words as a replacement refused for it.
void file_nuovo::controlla() const {
  controlla_sostituibile(percorso_);
  const ULONGLONG inizio = GetTickCount64();
  DWORD pausa = 10;
  while (tenuto_da_altri(percorso_)) {
    if (GetTickCount64() - inizio >= tempo_ripresa)
      fallisci_tenuto(ERROR_SHARING_VIOLATION, "impossibile sostituire", percorso_);
    Sleep(pausa);
    pausa = std::min<DWORD>(pausa * 2, 200);
  }
}

// The old file moves to its reserve name, then the new content takes the
// name; each move is tried again for a moment while another handle is in
// its way, as a replacement is.
void file_nuovo::sostituisci_con_riserva() {
  completa();
  if (sostituito_ || in_prova_) return;
  controlla_sostituibile(percorso_);
  const auto sposta = [](const std::wstring& da, const std::wstring& a, const std::string& vecchio,
                         const std::string& nuovo) {
    const auto passeggero = [&](DWORD e) {
      return condivisione_negata(e) ||
             (e == ERROR_ACCESS_DENIED && (tenuto_da_altri(vecchio) || tenuto_da_altri(nuovo)));
    };
    return con_riprese(
        [&] { return MoveFileExW(da.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; },
        passeggero);
  };
  const auto fallita = [&](DWORD e) {
    const bool tenuto = tenuto_da_altri(percorso_);
    abbandona();
    if (tenuto) fallisci_tenuto(e, "impossibile sostituire", percorso_);
    fallisci(e, "impossibile sostituire", percorso_);
  };
  const std::wstring nome = larga(percorso_);
  if (esiste_file(percorso_)) {
    const std::size_t barra = percorso_.find_last_of("\\/");
    const std::string cartella = barra == std::string::npos ? "" : percorso_.substr(0, barra + 1);
    const std::string base =
        cartella + "." + percorso_.substr(barra == std::string::npos ? 0 : barra + 1) + std::string(segno_riserva);
    std::string r;
    for (int prova = 0; prova < 100; ++prova) {
      r = base + sei_caratteri();
      if (!esiste_file(r)) break;
    }
    if (!sposta(nome, larga(r), percorso_, r)) fallita(GetLastError());
    riserva_ = r;
  }
  if (!sposta(larga(temporaneo_), nome, percorso_, temporaneo_)) {
    const DWORD e = GetLastError();
    if (!riserva_.empty()) sposta(larga(riserva_), nome, riserva_, percorso_);
    riserva_.clear();
    fallita(e);
  }
  temporaneo_.clear();
  in_prova_ = true;
}

void file_nuovo::ripristina() noexcept {
  if (!in_prova_) return;
  in_prova_ = false;
  const std::wstring nome = larga(percorso_);
  if (riserva_.empty()) {
    con_riprese([&] { return DeleteFileW(nome.c_str()) != 0; }, condivisione_negata);
  } else {
    const std::wstring r = larga(riserva_);
    con_riprese(
        [&] { return MoveFileExW(r.c_str(), nome.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; },
        condivisione_negata);
  }
  riserva_.clear();
}

void file_nuovo::conferma() noexcept {
  if (!in_prova_) return;
  in_prova_ = false;
  sostituito_ = true;
  if (!riserva_.empty()) {
    const std::wstring r = larga(riserva_);
    con_riprese([&] { return DeleteFileW(r.c_str()) != 0; }, condivisione_negata);
  }
  riserva_.clear();
}

std::vector<std::string> nomi_in_cartella(const std::string& cartella) {
  std::vector<std::string> nomi;
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(larga(unisci_percorso(cartella.empty() ? "." : cartella, "*")).c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return nomi;
  do {
    const std::wstring n = d.cFileName;
    if (n != L"." && n != L"..") nomi.push_back(stretta(n));
  } while (FindNextFileW(h, &d));
  FindClose(h);
  return nomi;
}

void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) {
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(larga(unisci_percorso(cartella, ".*")).c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return;  // the writes that follow report what is wrong with the folder
  std::vector<std::string> da_togliere;
  std::vector<std::pair<std::string, std::string>> riserve;
  do {
    const std::string n = stretta(d.cFileName);
    for (const std::string& nome : nomi) {
      if (e_temporaneo_di(n, nome)) da_togliere.push_back(n);
      if (e_riserva_di(n, nome)) riserve.emplace_back(n, nome);
    }
  } while (FindNextFileW(h, &d));
  FindClose(h);
  for (const std::string& n : da_togliere) rimuovi_se_file(unisci_percorso(cartella, n));
  for (const auto& [r, nome] : riserve) {
    const std::string p = unisci_percorso(cartella, r), a = unisci_percorso(cartella, nome);
    if (esiste_file(a))
      rimuovi_se_file(p);
    else
      MoveFileExW(larga(p).c_str(), larga(a).c_str(), MOVEFILE_WRITE_THROUGH);
  }
}

// The lock file is deleted by the run that releases it (delete on close):
// until its last handle closes, a run that opens it is refused, and one that
// got the lock on it finds it marked for deletion. Either tries again.
//
// A run opens the lock file sharing everything; a refusal for sharing means
// a program that is not a run has it open. Held that way for tempo_ripresa
// (not a scanner's glance), it is a failure of its own.
blocco_cartella::blocco_cartella(const std::string& cartella, std::chrono::milliseconds attesa,
                                 const std::function<void()>& in_attesa)
    : percorso_(unisci_percorso(cartella, std::string(nome_blocco))), maniglia_(0) {
  const auto scadenza = std::chrono::steady_clock::now() + attesa;
  const std::wstring w = larga(percorso_);
  auto scaduto = [&] {
    if (std::chrono::steady_clock::now() < scadenza) return false;
    throw guasto_non_gestito(
        guasto_permesso, "impossibile bloccare " + percorso_,
        "un'altra esecuzione usa la cartella da oltre " + std::to_string(attesa.count() / 1000) + " s");
  };
  int rifiuti_senza_file = 0;
  // Since when a program that is not a run has held the lock file; 0: none.
  ULONGLONG tenuto_dal = 0;
  const auto aspetta = [&] {
    if (in_attesa) in_attesa();
    Sleep(10);
  };
  for (;;) {
    HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD e = GetLastError();
      // Refused while the file is being deleted: wait. Refused with no file
      // there: the folder may not be written.
      const bool c_e = GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES;
      if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION)
        fallisci(e, "impossibile creare il file di blocco", percorso_);
      if (!c_e && ++rifiuti_senza_file > 3) fallisci(e, "impossibile creare il file di blocco", percorso_);
      if (c_e && e == ERROR_SHARING_VIOLATION) {
        if (tenuto_dal == 0) tenuto_dal = GetTickCount64();
        if (GetTickCount64() - tenuto_dal >= tempo_ripresa)
          throw guasto_non_gestito(genere_guasto::blocco_altrui, guasto_permesso, "impossibile bloccare " + percorso_,
                                   motivo_di(e), percorso_);
      } else {
        tenuto_dal = 0;
      }
      scaduto();
      aspetta();
      continue;
    }
    rifiuti_senza_file = 0;
    tenuto_dal = 0;
    for (;;) {
      OVERLAPPED ov{};
      if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) break;
      const DWORD e = GetLastError();
      if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) {
        CloseHandle(h);
        fallisci(e, "impossibile bloccare", percorso_);
      }
      try {
        scaduto();
      } catch (...) {
        CloseHandle(h);
        throw;
      }
      aspetta();
    }
    FILE_STANDARD_INFO info{};
    if (GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) && !info.DeletePending) {
      maniglia_ = reinterpret_cast<std::intptr_t>(h);
      return;
    }
    CloseHandle(h);
  }
}

blocco_cartella::~blocco_cartella() {
  if (maniglia_ != 0) CloseHandle(reinterpret_cast<HANDLE>(maniglia_));
}

}  // namespace scenario
