# The release archives, built by CPack from the install rules below:
#   Windows: pacchetto-VERSION-windows.zip with the package, the two authors'
#            tools, the README, the format guide and the starter scenario
#            folder;
#   Linux:   pacchetto-VERSION-linux.tar.gz with the two tools, the README,
#            the format guide and the starter scenario folder.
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
install(FILES README.md DESTINATION .)
file(GLOB guida CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
if(guida)
  install(FILES ${guida} DESTINATION docs)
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
endif()
set(CPACK_PACKAGE_FILE_NAME pacchetto-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/archivi)
include(CPack)
