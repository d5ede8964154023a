// Another program in the run's way: the words chosen by the failure's kind,
// in the package's message and the tools' diagnostics, and the wait window
// answered while, and only while, the run waits for the folder.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "aiuti.h"
#include "base/guasti.h"
#include "base/nomi_file.h"
#include "description/scenario_incorporato.h"
#include "platform/accesso_file.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"
#include "run/form1.h"

namespace scenario::test {
namespace {

using namespace std::chrono_literals;

// Records what a run does to its window. Messages are joined without a separator, so comparing
// messaggi with one expected text also fails when a message is shown twice or a second one
// follows.
class finestra_contata : public finestra {
 public:
  void mostra_attesa(const std::string&) override {}
  void messaggio(const std::string& t) override { messaggi += t; }
  void rispondi() override { ++risposte; }
  std::string messaggi;
  int risposte = 0;
};

// Files in memory where the hold on the folder waits `attese` rounds, and
// where one file, or the lock file, is held by another program.
class disco_conteso : public file_in_memoria {
 public:
  int attese = 0;
  std::string tenuto;  // the file held open by another program
  bool blocco_tenuto = false;

  std::unique_ptr<presa_cartella> prendi_cartella(const std::string& cartella,
                                                  const std::function<void()>& in_attesa) override {
    // The rounds call the hook without sleeping, which makes the number of calls exact. They come
    // before the refusal below, so a disk with both settings waits first and then throws.
    for (int k = 0; k < attese; ++k)
      if (in_attesa) in_attesa();
    // The path handed over is that of the lock file and not of the folder, because the message has
    // to name the file that the other program has open.
    if (blocco_tenuto)
      throw guasto_non_gestito(genere_guasto::blocco_altrui, guasto_permesso, "impossibile bloccare",
                               "Condivisione negata", unisci_percorso(cartella, std::string(nome_blocco)));
    return file_in_memoria::prendi_cartella(cartella, in_attesa);
  }
  std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) override {
    // The whole path is compared, so tenuto must be spelled as the run builds it, which is what
    // nel_pacchetto is for. Other files go on to the disk in memory.
    if (percorso == tenuto)
      throw guasto_non_gestito(genere_guasto::altro_programma, guasto_permesso, "impossibile sostituire " + percorso,
                               "Accesso negato", percorso);
    return file_in_memoria::nuovo(percorso);
  }
};

std::string nel_pacchetto(const std::string& nome) { return unisci_percorso(cartella_pacchetto(), nome); }

// Runs Form_Load against a note file, a scenario file and a lock file held elsewhere. All three
// refusals carry guasto_permesso, so the error number stays the same and only the kind of failure
// changes the words. The system's own text, such as "Accesso negato", must not reach the message.
TEST(AltroProgramma, ThePackagesMessageNamesTheProgramInTheWay) {
  const nomi_run n = nomi_della_run(nome_linea_incorporato(), numero_treno_incorporato());
  struct caso {
    std::string tenuto;
    bool blocco;
    std::string messaggio;
  };
  const std::string blocco = nel_pacchetto(std::string(nome_blocco));
  const caso casi[] = {
      {nel_pacchetto(n.note), false,
       "Errore di esecuzione 70: un altro programma ha aperto " + nel_pacchetto(n.note) +
           ": chiudetelo (il simulatore?) e riprovate"},
      {nel_pacchetto(n.scenario), false,
       "Errore di esecuzione 70: un altro programma ha aperto " + nel_pacchetto(n.scenario) +
           ": chiudetelo (il simulatore?) e riprovate"},
      {"", true,
       "Errore di esecuzione 70: un altro programma, non un'esecuzione del pacchetto, ha aperto il file di blocco " +
           blocco + ": chiudetelo e riprovate"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.messaggio);
    // Disk, form and window are new for each case, so no message or file from one case can satisfy
    // the next.
    disco_conteso disco;
    disco.tenuto = c.tenuto;
    disco.blocco_tenuto = c.blocco;
    Form1 form;
    finestra_contata f;
    std::ostringstream diagnostica;
    EXPECT_EQ(Form_Load(form, f, diagnostica, disco), uscita_fatale);
    EXPECT_EQ(f.messaggi, c.messaggio);
    EXPECT_FALSE(disco.presente(nel_pacchetto(n.percorso))) << "the last compiled file is not written";
    // Both counts must be zero after the failed run too, whether it stopped at the lock or at one
    // of its files.
    EXPECT_EQ(disco.in_sospeso(), 0u);
    EXPECT_EQ(disco.prese(), 0u);
  }
}

TEST(AltroProgramma, WordsByKindInBothLanguages) {
  // The text given here has the system's words in it, while the expected sentences use only the
  // path from the last field. This shows that the words come from the kind and not from the text.
  const fermata_run tenuto{guasto_permesso, "Accesso negato: impossibile sostituire C:\\P\\L_T.sim",
                           genere_guasto::altro_programma, "C:\\P\\L_T.sim"};
  const std::optional<testo_autore> t = parole_di_genere(tenuto);
  // Stops the test here if there are no words, since the lines below dereference the optional.
  ASSERT_TRUE(t);
  EXPECT_EQ(t->inglese(), "another program has C:\\P\\L_T.sim open: close it (the simulator?) and run again");
  EXPECT_EQ(t->italiano(), "un altro programma ha aperto C:\\P\\L_T.sim: chiudetelo (il simulatore?) e riprovate");
  const fermata_run blocco{guasto_permesso, "x", genere_guasto::blocco_altrui, "C:\\P\\pacchetto.lock"};
  EXPECT_EQ(parole_di_genere(blocco)->inglese(),
            "another program, not a run of the package, has the lock file C:\\P\\pacchetto.lock open: close it and "
            "run again");
  // Any other failure is told by its own text.
  EXPECT_FALSE(parole_di_genere({guasto_permesso, "Permission denied: x", genere_guasto::sistema, {}}));
  EXPECT_FALSE(parole_di_genere(fermata_run::memoria()));
}

TEST(AttesaCartella, TheWaitWindowAnswersWhileTheRunWaitsAndOnlyThen) {
  // With 0 rounds an answer given outside the wait would be counted, and with 3 a hook that never
  // reached the window would leave the count at 0.
  for (const int attese : {0, 3}) {
    disco_conteso disco;
    disco.attese = attese;
    Form1 form;
    finestra_contata f;
    std::ostringstream diagnostica;
    EXPECT_EQ(Form_Load(form, f, diagnostica, disco), uscita_pulita) << f.messaggi;
    EXPECT_EQ(f.risposte, attese);
  }
}

// Uses the real lock on a real folder, unlike the test above, so the number of calls depends on
// time and only a lower bound is checked.
TEST(AttesaCartella, TheLockCallsItsHookWhileItWaitsAndNotWhenFree) {
  cartella_temporanea d;
  int chiamate = 0;
  const auto conta = [&] { ++chiamate; };
  {
    // primo keeps the folder until the end of this block, so the second lock meets a holder in the
    // same process and must still be refused.
    blocco_cartella primo(d.percorso(), 300ms, conta);
    EXPECT_EQ(chiamate, 0) << "a free folder is taken without waiting";
    // The second lock waits out its 300 ms and then throws. About 30 calls would fit in that time;
    // asking for 5 leaves room for a slow machine.
    EXPECT_THROW(blocco_cartella(d.percorso(), 300ms, conta), guasto_non_gestito);
    // Every 10 ms or so for 300 ms.
    EXPECT_GE(chiamate, 5);
  }
  // primo is gone by now, so the folder is free again. The count is kept because the refused lock
  // has already raised it.
  const int prima = chiamate;
  // Were the folder still held, this would call the hook and throw after 300 ms. terzo is declared
  // after d, so it is destroyed before the folder is removed.
  blocco_cartella terzo(d.percorso(), 300ms, conta);
  EXPECT_EQ(chiamate, prima);
}

}  // namespace
}  // namespace scenario::test
