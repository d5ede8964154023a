# A package for an author's scenario: turns the folder of an author's five
# text files (the line and train description files and the three crew
# documents) into the C++ source of the package's five tables of lines and
# of its route name and train number. Run on the build machine as a script,
# the same in the native and in the cross build:
#
#   cmake -DCARTELLA=DIR -DUSCITA=FILE.cc -DLAVORO=DIR -DCOMPILA=EXE -P genera_scenario.cmake
#
# LAVORO receives the five files as the package will write them and, in
# LAVORO/compilati, the three compiled files compila writes for them.
#
# compila (of the build machine) reads the names, checks the five files and
# writes the source (compila --pacchetto-autore, tools/riga_comando/pacchetto_autore.h);
# then it compiles the two description files as the package will write them.
# Every problem is one line FILE[:LINE[:COLUMN]]: error: ..., and any problem
# stops the build; the source is written only when there is none.

foreach(v CARTELLA USCITA LAVORO COMPILA)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "genera_scenario: ${v} is not given")
  endif()
endforeach()

function(_scenario_fallisci)
  file(REMOVE "${USCITA}.nuovo")
  message(FATAL_ERROR "no package built for the scenario in ${CARTELLA}")
endfunction()

file(REMOVE "${USCITA}")
get_filename_component(cartella "${CARTELLA}" ABSOLUTE)
if(NOT EXISTS "${COMPILA}")
  message(NOTICE "${COMPILA}: error: compila, which checks the description files, is not there: build it first (the"
                 " release preset), or give its path in PACCHETTO_COMPILA")
  _scenario_fallisci()
endif()

# The names and the checks of the five files: compila says what it finds on
# standard error, and the names on standard output.
set(sorgente "${USCITA}.nuovo")
execute_process(COMMAND "${COMPILA}" --pacchetto-autore "${cartella}" "${LAVORO}" "${sorgente}"
                RESULT_VARIABLE esito OUTPUT_VARIABLE nomi)
string(REGEX MATCHALL "[^\n]+" nomi "${nomi}")
list(LENGTH nomi n)
if(NOT esito STREQUAL "0" OR NOT n EQUAL 7)
  _scenario_fallisci()
endif()
list(GET nomi 0 nome)
list(GET nomi 1 numero)
list(GET nomi 2 file_linea)
list(GET nomi 3 file_treno)

# compila's check of the two description files, as the package writes them.
execute_process(COMMAND "${COMPILA}" "${LAVORO}/${file_linea}" "${LAVORO}/${file_treno}" --linea "${nome}" --treno
                        "${numero}" --cartella "${LAVORO}/compilati"
                RESULT_VARIABLE esito OUTPUT_VARIABLE json ERROR_VARIABLE diagnostica)
# The description files are named as the author's folder holds them; the
# compiled files compila wrote keep their own, real paths.
foreach(f "${file_linea}" "${file_treno}")
  string(REPLACE "${LAVORO}/${f}" "${cartella}/${f}" diagnostica "${diagnostica}")
endforeach()
string(STRIP "${diagnostica}" diagnostica)
if(NOT diagnostica STREQUAL "")
  message(NOTICE "${diagnostica}")
endif()
if(NOT esito STREQUAL "0")
  # The closing line at the file of the first error (the JSON's
  # "diagnostica"), or at the folder when no error names a file.
  set(dove "${cartella}")
  string(JSON voci ERROR_VARIABLE senza_json LENGTH "${json}" diagnostica)
  if(NOT senza_json AND voci GREATER 0)
    math(EXPR ultima "${voci} - 1")
    foreach(i RANGE ${ultima})
      string(JSON livello ERROR_VARIABLE x GET "${json}" diagnostica ${i} livello)
      string(JSON genere ERROR_VARIABLE x TYPE "${json}" diagnostica ${i} file)
      if(livello STREQUAL "error" AND genere STREQUAL "STRING")
        string(JSON file GET "${json}" diagnostica ${i} file)
        foreach(f "${file_linea}" "${file_treno}")
          if(file STREQUAL "${LAVORO}/${f}")
            set(dove "${cartella}/${f}")
          endif()
        endforeach()
        break()
      endif()
    endforeach()
  endif()
  message(NOTICE "${dove}: error: the description files do not compile cleanly (compila exit status ${esito}): the"
                 " package would not build this scenario")
  _scenario_fallisci()
endif()

file(RENAME "${sorgente}" "${USCITA}")
