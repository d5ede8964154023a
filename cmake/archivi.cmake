# The release archives, built by CPack from the install rules below:
#   Windows: pacchetto-VERSION-windows.zip with the package, the two authors'
#            tools, the README for Windows users, the format guide and its
#            pictures and the starter scenario folder;
#   Linux:   pacchetto-VERSION-linux.tar.gz with the two tools, the README,
#            the format guide and its pictures, the starter scenario folder, the tools' man
#            pages and bash completion; and scenario-strumenti_VERSION_ARCH.deb,
#            the tools alone as a Debian package.
# The version is the project's, set once in CMakeLists.txt.
set(cartella_esempio ${CMAKE_BINARY_DIR}/esempio)
if(PACCHETTO_STRUMENTI)
  if(NOT CMAKE_CROSSCOMPILING)
    # The starter scenario folder is the built-in scenario's: its two
    # description files and three crew documents.
    set(file_esempio ${cartella_esempio}/Velmorano_RocchedorianaC_linea.txt
                     ${cartella_esempio}/Velmorano_RocchedorianaC_4471-.txt
                     ${cartella_esempio}/Velmorano_RocchedorianaC_4471_note.txt
                     ${cartella_esempio}/Velmorano_RocchedorianaC_4471_rallentamenti.txt
                     ${cartella_esempio}/Velmorano_RocchedorianaC_4471_scheda_treno.txt)
    add_custom_command(OUTPUT ${file_esempio}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${cartella_esempio}
      COMMAND compila --esempio ${cartella_esempio}
      DEPENDS compila
      COMMENT "Writing the starter scenario folder")
    add_custom_target(esempio ALL DEPENDS ${file_esempio})
    install(FILES ${file_esempio} DESTINATION esempio)
  elseif(PACCHETTO_NATIVO)
    # The cross build takes them from the Linux build (the same bytes).
    get_filename_component(nativi "${PACCHETTO_NATIVO}" DIRECTORY)
    install(DIRECTORY ${nativi}/esempio/ DESTINATION esempio FILES_MATCHING PATTERN "*.txt")
  endif()
  install(TARGETS compila ispeziona RUNTIME DESTINATION .)
endif()
if(WIN32)
  install(TARGETS pacchetto RUNTIME DESTINATION .)
endif()
# The zip's README is the authors' path on Windows (README_windows.md, with
# the version filled in); the Linux archive's is the project's README.
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/README_windows.md ${CMAKE_BINARY_DIR}/leggimi/README.md @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/leggimi/README.md DESTINATION .)
else()
  install(FILES README.md DESTINATION .)
endif()
file(GLOB guida CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
if(guida)
  install(FILES ${guida} DESTINATION docs)
endif()
# The pictures the READMEs show.
file(GLOB immagini CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
if(immagini)
  install(FILES ${immagini} DESTINATION docs)
endif()

# On Linux the tools' man pages (docs/man/, with the project's version) and
# bash completion (tools/completamento/), in the archive and in the Debian
# package of the tools. The Debian package (CPack's DEB generator, component
# "deb") puts them where the system looks for them: the tools in /usr/bin,
# the pages gzipped in /usr/share/man/man1, the completion under the tools'
# names in /usr/share/bash-completion/completions, the README and the guides
# in /usr/share/doc/scenario-strumenti.
if(PACCHETTO_STRUMENTI AND NOT WIN32)
  set(cartella_man ${CMAKE_BINARY_DIR}/man/man1)
  set(completamento ${PROJECT_SOURCE_DIR}/tools/completamento)
  find_program(GZIP_PROGRAMMA gzip REQUIRED)
  set(man_gz)
  foreach(strumento compila ispeziona)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${strumento}.1 ${cartella_man}/${strumento}.1 @ONLY)
    add_custom_command(OUTPUT ${cartella_man}/${strumento}.1.gz
                       COMMAND ${GZIP_PROGRAMMA} -9nkf ${cartella_man}/${strumento}.1
                       DEPENDS ${cartella_man}/${strumento}.1
                       COMMENT "Compressing the man page of ${strumento}")
    list(APPEND man_gz ${cartella_man}/${strumento}.1.gz)
    install(FILES ${cartella_man}/${strumento}.1 DESTINATION man/man1)
    install(FILES ${completamento}/${strumento}.bash DESTINATION completamento)
    install(FILES ${cartella_man}/${strumento}.1.gz DESTINATION share/man/man1 COMPONENT deb)
    install(FILES ${completamento}/${strumento}.bash DESTINATION share/bash-completion/completions
            RENAME ${strumento} COMPONENT deb)
  endforeach()
  add_custom_target(manuali ALL DEPENDS ${man_gz})
  install(TARGETS compila ispeziona RUNTIME DESTINATION bin COMPONENT deb)
  install(FILES README.md ${guida} DESTINATION share/doc/scenario-strumenti COMPONENT deb)
endif()

set(CPACK_PACKAGE_NAME pacchetto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scenario package Velmorano_RocchedorianaC, train 4471, and its authors' tools")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux)
  set(CPACK_STRIP_FILES ON)
  if(PACCHETTO_STRUMENTI)
    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_PACKAGE_NAME scenario-strumenti)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Scenario package developers")
    string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
           "compila compiles a scenario's line and train description files into\n"
           "the simulator's compiled files, with every problem at its file, line\n"
           "and column; ispeziona reads, checks and shows compiled files (a\n"
           "summary, JSON, pictures and a route viewer page). With their man\n"
           "pages and bash completion.")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
    # Linked statically the tools need no library of the system; otherwise
    # dpkg-shlibdeps finds the packages of the libraries they use.
    if(NOT collega_statico)
      set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    endif()
    # The archive takes the install rules of no component, the Debian
    # package those of the component "deb" (cmake/cpack_generatori.cmake
    # chooses as CPack runs each generator).
    set(CPACK_STRUMENTI_ARCHIVIO "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
    set(CPACK_STRUMENTI_DEB "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generatori.cmake)
  endif()
endif()
set(CPACK_PACKAGE_FILE_NAME pacchetto-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/archivi)
include(CPack)
