// The address lookups of the live viewer's HTTP library, for addresses
// written as numbers only. The server listens on 127.0.0.1 and ::1 and
// looks up no name, so the library's calls of the system's resolver are
// sent here (vista_viva.cc): the tools are linked statically, and the
// system's resolver would need at run time the shared libraries of the C
// library they were built with.
#pragma once

#ifndef _WIN32
#include <netdb.h>

namespace scenario::compila {

// As getaddrinfo with AI_NUMERICHOST: a numeric IPv4 or IPv6 address (or
// none: the address of any interface, with AI_PASSIVE) and a numeric port;
// anything else is EAI_NONAME (EAI_SERVICE for the port).
int getaddrinfo_numerico(const char* nodo, const char* servizio, const addrinfo* indizi, addrinfo** esito);
void freeaddrinfo_numerico(addrinfo* a);

}  // namespace scenario::compila
#endif
