# The package for an author's scenario: each check of the author's files,
# and a package built for the test scenario, run and compared with the
# author's files and with compila's.
set(scenario_prove_qui ${CMAKE_CURRENT_LIST_DIR})
foreach(caso nome numero documento utf8_non_1252 utf8_convertito byte_non_1252 fine_del_file mille_righe troppe_righe
             compila)
  add_test(NAME scenario_pacchetto.${caso}
           COMMAND ${CMAKE_COMMAND} -DCASO=${caso} -DRADICE=${PROJECT_SOURCE_DIR} -DCOMPILA=$<TARGET_FILE:compila>
                   -DLAVORO=${CMAKE_CURRENT_BINARY_DIR}/scenario_pacchetto/${caso}
                   -P ${scenario_prove_qui}/prova_controlli.cmake)
endforeach()

# A build of its own, with the compiler and flags of this one, of only the package.
set(scenario_prove_build ${CMAKE_CURRENT_BINARY_DIR}/scenario_pacchetto/build)
add_test(NAME scenario_pacchetto.costruito
         COMMAND bash -c "set -e
           cmake -S '${PROJECT_SOURCE_DIR}' -B '${scenario_prove_build}' -DCMAKE_BUILD_TYPE=Release \
             '-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}' '-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}' \
             '-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}' -DPACCHETTO_STRUMENTI=OFF \
             '-DPACCHETTO_SCENARIO=${PROJECT_SOURCE_DIR}/tests/scenario_prova' '-DPACCHETTO_COMPILA=$<TARGET_FILE:compila>' >/dev/null
           cmake --build '${scenario_prove_build}' --target pacchetto -j 2 >/dev/null
           bash '${scenario_prove_qui}/prova_pacchetto.sh' '${scenario_prove_build}/pacchetto' \
             '${PROJECT_SOURCE_DIR}/tests/scenario_prova' '$<TARGET_FILE:compila>'")
set_tests_properties(scenario_pacchetto.costruito PROPERTIES TIMEOUT 600)
