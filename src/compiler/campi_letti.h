// The fields a compile read, for the authors' tools: a listener of the
// reading loop that keeps each description file as the compile read it (its
// bytes and its lines) and every record read in it, with the places of its
// key and values. The hover, the code actions and the live page take lines,
// ranges and values from here, so they show what the compile read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ascoltatore.h"

namespace scenario {

// One record as the reading loop read it: its row, its key's field, and its
// values' fields (`quanti` of them from `primo` in the file's `valori`).
struct record_campi {
  const forma_record* forma = nullptr;
  campo_file chiave;
  std::uint32_t primo = 0;
  std::uint32_t quanti = 0;
};

// A description file as the compile read it.
struct file_letto {
  quale_file file = quale_file::nessuno;
  std::string dati;
  indice_righe righe;
  std::vector<record_campi> records;  // in the order read
  std::vector<campo_file> valori;

  // What a field holds as written.
  std::string_view testo(const campo_file& c) const { return c.in(dati); }
  // Value i of record r.
  const campo_file& valore(const record_campi& r, std::size_t i) const { return valori.at(r.primo + i); }
  // The first record whose key begins on line `riga` (from 1); null for none.
  const record_campi* record_in_riga(std::int32_t riga) const;
  // The column after field `c` as written on the line it begins on: a
  // quoted one with its closing quote, the spaces and tabs after an
  // unquoted one left out.
  std::int32_t colonna_dopo(const campo_file& c) const;
  // The key or value field that begins at `p`; null for none.
  const campo_file* campo_a(punto_file p) const;
  // Line i (from 0) without its end.
  std::string_view riga(std::size_t i) const { return righe.riga(dati, i); }
};

class registro_campi final : public ascoltatore_parziale {
 public:
  void file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) override;
  void record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                    const lettore_campi& l) override;

  // The files read, in the order read (the line file first).
  std::vector<file_letto>& file() { return file_; }

 private:
  std::vector<file_letto> file_;
};

// The file `f` among those read; null when it was not read.
const file_letto* file_di(const std::vector<file_letto>& letti, quale_file f);

}  // namespace scenario
