/*
 * Shows the run's window as text, the label on standard output and messages on standard error,
 * with nothing to answer.
 */
#include <cstdio>

#include "platform/finestra.h"

namespace scenario {

namespace {

class finestra_terminale : public finestra {
 public:
  void mostra_attesa(const std::string& etichetta) override {
    std::fwrite(etichetta.data(), 1, etichetta.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed now, as a redirected stdout would hold the line until later.
    std::fflush(stdout);
  }
  void messaggio(const std::string& testo) override {
    std::fwrite(testo.data(), 1, testo.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  void rispondi() override {}
};

}  // namespace

std::unique_ptr<finestra> crea_finestra() { return std::make_unique<finestra_terminale>(); }

}  // namespace scenario
