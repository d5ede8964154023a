// The folder watcher on inotify, whose queue of events can overflow.
#include "platform/osservatore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "aiuti.h"

namespace scenario::test {
namespace {

using namespace std::chrono_literals;

// The events the kernel queues for one watcher before it drops the rest.
long coda_massima() {
  std::ifstream f("/proc/sys/fs/inotify/max_queued_events");
  long n = -1;
  f >> n;
  return n;
}

// What attendi answers within `tempo`; interrotto when nothing came.
osservatore_file::esito attendi_al_piu(osservatore_file& w, std::chrono::milliseconds tempo) {
  std::promise<void> finito;
  std::thread sveglia([&w, tempo, f = finito.get_future()] {
    if (f.wait_for(tempo) == std::future_status::timeout) w.interrompi();
  });
  const osservatore_file::esito r = w.attendi(40ms);
  finito.set_value();
  sveglia.join();
  return r;
}

// Renames of another file of the folder back and forth: two events each, of
// names not watched, no two alike in a row (the kernel merges those).
void rinomina_altro(const cartella_temporanea& d, long volte) {
  for (long k = 0; k < volte; ++k) {
    const bool pari = k % 2 == 0;
    ASSERT_EQ(std::rename(d.file(pari ? "altro_a" : "altro_b").c_str(), d.file(pari ? "altro_b" : "altro_a").c_str()),
              0);
  }
}

// Events of other names are no change; once the queue overflows, the watched
// file's own events are dropped and the overflow, the last event of the
// queue and so the last of its read (here alone in it), is the change.
TEST(Osservatore, AQueueOverflowEndingAReadIsAChange) {
  const long coda = coda_massima();
  if (coda <= 0 || coda > (1L << 20)) GTEST_SKIP() << "inotify's queue holds " << coda << " events";
  cartella_temporanea d;
  scrivi(d.file("l_linea.txt"), "a");
  scrivi(d.file("altro_a"), "");
  {
    osservatore_file w({d.file("l_linea.txt")});
    rinomina_altro(d, coda / 4);
    EXPECT_EQ(attendi_al_piu(w, 1s), osservatore_file::esito::interrotto) << "other names' events taken as a change";
  }
  osservatore_file w({d.file("l_linea.txt")});
  rinomina_altro(d, coda / 2 + 1);
  scrivi(d.file("l_linea.txt"), "b");
  EXPECT_EQ(attendi_al_piu(w, 5s), osservatore_file::esito::cambiato) << "the overflow not taken as a change";
}

}  // namespace
}  // namespace scenario::test
