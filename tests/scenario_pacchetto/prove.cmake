# The package for an author's scenario: each check of the author's files,
# and a package built for the test scenario, run and compared with the
# author's files and with compila's.
set(scenario_prove_qui ${CMAKE_CURRENT_LIST_DIR})
foreach(caso nome numero documento utf8_non_1252 utf8_convertito byte_non_1252 fine_del_file mille_righe troppe_righe
             compila avviso)
  add_test(NAME scenario_pacchetto.${caso}
           COMMAND ${CMAKE_COMMAND} -DCASO=${caso} -DRADICE=${PROJECT_SOURCE_DIR} -DCOMPILA=$<TARGET_FILE:compila>
                   -DLAVORO=${CMAKE_CURRENT_BINARY_DIR}/scenario_pacchetto/${caso}
                   -P ${scenario_prove_qui}/prova_controlli.cmake)
  # compila's messages in English, whatever the locale.
  set_tests_properties(scenario_pacchetto.${caso} PROPERTIES ENVIRONMENT "LC_ALL=C")
endforeach()

# Builds of their own, of only the package, with the compiler and flags of this
# build: they compile the generated lists and the entry point and link them
# with this build's core of the package's library.
set(scenario_prove_opzioni "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                           "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}" "-DPACCHETTO_COMPILA=$<TARGET_FILE:compila>"
                           "-DPACCHETTO_NUCLEO=$<TARGET_FILE:scenario_nucleo>")
set(scenario_prove_build ${CMAKE_CURRENT_BINARY_DIR}/scenario_pacchetto)
add_test(NAME scenario_pacchetto.costruisci
         COMMAND bash ${scenario_prove_qui}/costruisci_pacchetto.sh ${PROJECT_SOURCE_DIR} ${scenario_prove_build}/prova
                 ${PROJECT_SOURCE_DIR}/tests/scenario_prova ${scenario_prove_opzioni})
add_test(NAME scenario_pacchetto.costruito
         COMMAND bash ${scenario_prove_qui}/prova_pacchetto.sh ${scenario_prove_build}/prova/pacchetto
                 ${PROJECT_SOURCE_DIR}/tests/scenario_prova $<TARGET_FILE:compila>)
set_tests_properties(scenario_pacchetto.costruisci PROPERTIES FIXTURES_SETUP scenario_prova_costruito)
set_tests_properties(scenario_pacchetto.costruito PROPERTIES FIXTURES_REQUIRED scenario_prova_costruito)
add_test(NAME scenario_pacchetto.incorporato
         COMMAND bash ${scenario_prove_qui}/incorporato.sh $<TARGET_FILE:compila> $<TARGET_FILE:pacchetto>
                 ${PROJECT_SOURCE_DIR} ${scenario_prove_build}/incorporato ${scenario_prove_opzioni})
set_tests_properties(scenario_pacchetto.costruisci scenario_pacchetto.incorporato PROPERTIES TIMEOUT 600)
