# Read by CPack as it runs each generator: the Debian package holds the
# install rules of the component "deb" (the tools with their man pages,
# completion and guides in the system's places), the archive those of no
# component.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_STRUMENTI_DEB}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authors' tools of a train-driving simulator's scenario package")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_STRUMENTI_ARCHIVIO}")
endif()
