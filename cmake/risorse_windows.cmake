# Windows resources of an executable: version information, a manifest and,
# when given, the package's icon, compiled by windres from risorse/.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ICONA_PACCHETTO ${CMAKE_BINARY_DIR}/risorse/pacchetto.ico)
add_custom_command(OUTPUT ${ICONA_PACCHETTO}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/risorse/icona.py ${ICONA_PACCHETTO}
  DEPENDS ${PROJECT_SOURCE_DIR}/risorse/icona.py
  COMMENT "Drawing the package's icon")

# risorse_windows(TARGET DESCRIPTION MANIFEST [ICON])
function(risorse_windows bersaglio descrizione manifesto)
  set(RISORSA_NOME ${bersaglio})
  set(RISORSA_DESCRIZIONE "${descrizione}")
  set(RISORSA_MANIFESTO ${PROJECT_SOURCE_DIR}/risorse/${manifesto})
  set(RISORSA_ICONA "")
  if(ARGC GREATER 3)
    set(RISORSA_ICONA "1 ICON \"${ARGV3}\"")
  endif()
  set(rc ${CMAKE_BINARY_DIR}/risorse/${bersaglio}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/risorse/versione.rc.in ${rc} @ONLY)
  target_sources(${bersaglio} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${RISORSA_MANIFESTO} ${ARGV3})
  # Release builds carry no symbols.
  target_link_options(${bersaglio} PRIVATE $<$<CONFIG:Release>:-s>)
endfunction()
