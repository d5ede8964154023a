// What the one reading loop of the description files tells a listener
// besides the compile (the authors' check): each file as it is opened, each
// key, each value as the field reader left it, each record once its values
// are read, and the keys that name no record. Where the compile stops
// reading a file early, the loop reads on for the listener alone, changing
// nothing of the model or the statuses. With no listener the compile is
// exactly as without it.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/problema.h"
#include "compiler/chiavi_record.h"
#include "description/lettore_campi.h"

namespace scenario {

// Which part of a description file a key was read in.
enum class parte_file : std::uint8_t { generale, percorso, treno };

// Where a record's fields lie in its file, as the reader read them: its
// key, then each of its values in order (`valori_letti::letti` of them).
struct campi_record {
  campo_file chiave;
  std::array<campo_file, valori_letti::massimo> valori{};
};

class ascoltatore_lettura {
 public:
  virtual ~ascoltatore_lettura() = default;
  // The file's bytes and its lines, before its first field is read.
  virtual void file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) = 0;
  // No field holds "[generale]": no record of the file is read.
  virtual void senza_generale(quale_file f) = 0;
  // A key, where it began.
  virtual void chiave_letta(punto_file dove) = 0;
  // Value i of record `r` has just been read into `v`; `l` is the field
  // reader as that field left it.
  virtual void valore_letto(const forma_record& r, std::size_t i, const valori_letti& v, const lettore_campi& l) = 0;
  // Every value of record `r` has been read, from the fields `c`.
  virtual void record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                            const lettore_campi& l) = 0;
  // A key no row of its part read: `non_letta` when it names a row that is
  // not read in this compile (a curve without the plan grid).
  virtual void chiave_senza_record(parte_file p, const std::string& chiave, bool non_letta) = 0;
  // A key passed over because it holds a hyphen, where it began: the field
  // after it is taken as the key instead.
  virtual void chiave_saltata(parte_file p, punto_file dove, const std::string& chiave) = 0;
  // Reading of file `f` is over, for the compile and for the listener: every
  // record it holds has been told.
  virtual void file_finito(quale_file f) = 0;
};

// A listener told everything that keeps nothing: the ones that listen for
// a few events only derive from it.
class ascoltatore_parziale : public ascoltatore_lettura {
 public:
  void file_aperto(quale_file, std::string_view, const indice_righe&) override {}
  void senza_generale(quale_file) override {}
  void chiave_letta(punto_file) override {}
  void valore_letto(const forma_record&, std::size_t, const valori_letti&, const lettore_campi&) override {}
  void record_letto(const forma_record&, const valori_letti&, const campi_record&, const lettore_campi&) override {}
  void chiave_senza_record(parte_file, const std::string&, bool) override {}
  void chiave_saltata(parte_file, punto_file, const std::string&) override {}
  void file_finito(quale_file) override {}
};

// Several listeners of one reading loop: each is told everything, in the
// order given.
class ascoltatori final : public ascoltatore_lettura {
 public:
  ascoltatori(std::initializer_list<ascoltatore_lettura*> a) : a_(a) {}

  void file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) override {
    for (ascoltatore_lettura* x : a_) x->file_aperto(f, dati, righe);
  }
  void senza_generale(quale_file f) override {
    for (ascoltatore_lettura* x : a_) x->senza_generale(f);
  }
  void chiave_letta(punto_file dove) override {
    for (ascoltatore_lettura* x : a_) x->chiave_letta(dove);
  }
  void valore_letto(const forma_record& r, std::size_t i, const valori_letti& v, const lettore_campi& l) override {
    for (ascoltatore_lettura* x : a_) x->valore_letto(r, i, v, l);
  }
  void record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                    const lettore_campi& l) override {
    for (ascoltatore_lettura* x : a_) x->record_letto(r, v, c, l);
  }
  void chiave_senza_record(parte_file p, const std::string& chiave, bool non_letta) override {
    for (ascoltatore_lettura* x : a_) x->chiave_senza_record(p, chiave, non_letta);
  }
  void chiave_saltata(parte_file p, punto_file dove, const std::string& chiave) override {
    for (ascoltatore_lettura* x : a_) x->chiave_saltata(p, dove, chiave);
  }
  void file_finito(quale_file f) override {
    for (ascoltatore_lettura* x : a_) x->file_finito(f);
  }

 private:
  std::vector<ascoltatore_lettura*> a_;
};

}  // namespace scenario
