# The package for an author's scenario. With -DPACCHETTO_SCENARIO=DIR, the
# folder DIR's NAME_linea.txt, NAME_NUMBER-.txt and three crew documents
# NAME_NUMBER_note.txt, NAME_NUMBER_rallentamenti.txt and
# NAME_NUMBER_scheda_treno.txt become the package's scenario: compila reads
# the names, checks the five files and writes the C++ source of the five
# tables of lines and of the names (the script genera_scenario.cmake asks it
# to, and has it compile the two description files), and pacchetto is linked
# with that source and the core of the package's library in place of the
# built-in lists. The compila is the one of this build, or in a cross build
# the native one given as PACCHETTO_COMPILA. Without the option nothing here
# changes the build.

set(PACCHETTO_SCENARIO "" CACHE PATH "A folder with an author's scenario to build the package for (empty: the built-in one)")
set(PACCHETTO_COMPILA "" CACHE FILEPATH "compila of a native build, to check an author's scenario in a cross build")

if(PACCHETTO_SCENARIO STREQUAL "")
  return()
endif()

get_filename_component(scenario_cartella "${PACCHETTO_SCENARIO}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
# The names and the five files come from compila (compila --pacchetto-nomi):
# the native one given as PACCHETTO_COMPILA or, in a build that makes its own
# compila (not built yet while this runs), the same rules compiled from the
# same sources into a small program of the build machine.
if(NOT PACCHETTO_COMPILA STREQUAL "" AND EXISTS "${PACCHETTO_COMPILA}")
  set(scenario_nomi_exe "${PACCHETTO_COMPILA}")
elseif(NOT CMAKE_CROSSCOMPILING)
  set(scenario_nomi_exe "${CMAKE_BINARY_DIR}/scenario_autore/nomi_autore")
  try_compile(scenario_nomi_fatto "${CMAKE_BINARY_DIR}/scenario_autore/nomi_autore.build"
              SOURCES "${PROJECT_SOURCE_DIR}/tools/riga_comando/nomi_autore.cc"
                      "${PROJECT_SOURCE_DIR}/tools/riga_comando/pacchetto_autore.cc"
                      "${PROJECT_SOURCE_DIR}/src/base/nomi_file.cc"
                      "${PROJECT_SOURCE_DIR}/src/run/nomi_scenario.cc"
                      "${PROJECT_SOURCE_DIR}/src/base/messaggi.cc"
                      "${PROJECT_SOURCE_DIR}/src/description/codifica_1252.cc"
              CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/src;${PROJECT_SOURCE_DIR}/tools"
              CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON
              OUTPUT_VARIABLE scenario_nomi_uscita COPY_FILE "${scenario_nomi_exe}")
  if(NOT scenario_nomi_fatto)
    message(FATAL_ERROR "PACCHETTO_SCENARIO: the program that reads the scenario's names does not build:\n"
                        "${scenario_nomi_uscita}")
  endif()
else()
  message(FATAL_ERROR "${PACCHETTO_COMPILA}: error: compila, which checks the description files, is not there: build"
                      " it first (the release preset), or give its path in PACCHETTO_COMPILA")
endif()
execute_process(COMMAND "${scenario_nomi_exe}" --pacchetto-nomi "${scenario_cartella}"
                RESULT_VARIABLE scenario_esito OUTPUT_VARIABLE scenario_file)
string(REGEX MATCHALL "[^\n]+" scenario_file "${scenario_file}")
list(LENGTH scenario_file scenario_n)
if(NOT scenario_esito STREQUAL "0" OR NOT scenario_n EQUAL 7)
  message(FATAL_ERROR "PACCHETTO_SCENARIO: no package can be built for the scenario in ${scenario_cartella}")
endif()
list(POP_FRONT scenario_file scenario_nome scenario_numero)
message(STATUS "Package for the scenario ${scenario_nome}, train ${scenario_numero}, from ${scenario_cartella}")
# A file added to or renamed in the folder is seen at the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${scenario_cartella}")

if(NOT PACCHETTO_COMPILA STREQUAL "")
  set(scenario_compila "${PACCHETTO_COMPILA}")
  set(scenario_compila_target "")
elseif(TARGET compila)
  set(scenario_compila "$<TARGET_FILE:compila>")
  set(scenario_compila_target compila)
else()
  message(FATAL_ERROR "PACCHETTO_SCENARIO needs compila to check the description files: build the tools"
                      " (PACCHETTO_STRUMENTI) or give a native compila as PACCHETTO_COMPILA")
endif()

set(scenario_generato "${CMAKE_BINARY_DIR}/scenario_autore/scenario_autore.cc")
list(TRANSFORM scenario_file PREPEND "${scenario_cartella}/")
add_custom_command(
  OUTPUT "${scenario_generato}"
  COMMAND "${CMAKE_COMMAND}" "-DCARTELLA=${scenario_cartella}" "-DUSCITA=${scenario_generato}"
          "-DLAVORO=${CMAKE_BINARY_DIR}/scenario_autore/atteso" "-DCOMPILA=${scenario_compila}"
          -P "${CMAKE_CURRENT_LIST_DIR}/genera_scenario.cmake"
  DEPENDS ${scenario_file} "${CMAKE_CURRENT_LIST_DIR}/genera_scenario.cmake" ${scenario_compila_target}
  COMMENT "Checking the scenario ${scenario_nome} ${scenario_numero} and writing its lists"
  VERBATIM)

# The package: the core of the package's library with the generated lists
# in place of the built-in ones.
target_sources(pacchetto PRIVATE "${scenario_generato}")
set_property(TARGET pacchetto PROPERTY LINK_LIBRARIES scenario_nucleo)

# The tests are those of the built-in scenario. (The Windows preset's
# PACCHETTO_NATIVO is theirs: read here, it raises no unused-variable warning.)
set(PACCHETTO_TEST OFF)
set(scenario_nativo_non_usato "${PACCHETTO_NATIVO}")
