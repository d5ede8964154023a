// compila's reading of the author's two description files: each is read as
// the package build reads it, a file saved as UTF-8 converted to
// Windows-1252 (see leggi_come_1252), and what was done to it is kept for
// the diagnostics. Every other call goes to the files underneath as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "description/codifica_1252.h"
#include "platform/accesso_file.h"

namespace scenario {

class lettura_utf8 final : public accesso_file {
 public:
  // A file read other than as it is: its path and what its reading found.
  struct lettura {
    std::string percorso;
    testo_1252::esito esito;
    codifica_testo codifica = codifica_testo::utf8;
    std::int32_t riga = 0, colonna = 0;
    char32_t carattere = 0;
  };

  lettura_utf8(accesso_file& sotto, std::vector<std::string> descrizioni)
      : sotto_(sotto), descrizioni_(std::move(descrizioni)) {}

  // A description file saved as UTF-8 or UTF-16 comes converted (with '?' for a
  // character that has no byte); one whose mark stands before bytes that
  // are not UTF-8 comes without the mark, as Windows-1252. Nothing else of
  // the compile changes: a refused file is compiled on for what else it
  // has to say, and the caller writes nothing.
  std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) override;
  bool esiste(const std::string& percorso) override { return sotto_.esiste(percorso); }
  std::vector<std::string> nomi_in(const std::string& cartella) override { return sotto_.nomi_in(cartella); }
  bool elimina(const std::string& percorso, motivo_file& perche) override { return sotto_.elimina(percorso, perche); }
  std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) override { return sotto_.nuovo(percorso); }
  std::unique_ptr<presa_cartella> prendi_cartella(const std::string& cartella,
                                                  const std::function<void()>& in_attesa) override {
    return sotto_.prendi_cartella(cartella, in_attesa);
  }
  void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) override {
    sotto_.rimuovi_temporanei(cartella, nomi);
  }
  void rimuovi_se_file(const std::string& percorso) noexcept override { sotto_.rimuovi_se_file(percorso); }

  // The files converted or refused, once each, in the order first read.
  const std::vector<lettura>& letture() const { return letture_; }
  // Whether a file could not be read as the package reads it.
  bool rifiutata() const;

 private:
  accesso_file& sotto_;
  std::vector<std::string> descrizioni_;
  std::vector<lettura> letture_;
};

}  // namespace scenario
