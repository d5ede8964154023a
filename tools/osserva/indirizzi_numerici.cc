/*
 * Turns a numeric address and port into one addrinfo, trying IPv4 before IPv6, without asking the
 * system's resolver. The result comes from new, so it must be released with freeaddrinfo_numerico
 * and not with the system's freeaddrinfo.
 */
#include "osserva/indirizzi_numerici.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace scenario::compila {

namespace {

// One result and its address in one block, freed as one.
struct risultato {
  addrinfo a;
  sockaddr_storage indirizzo;
};

}  // namespace

int getaddrinfo_numerico(const char* nodo, const char* servizio, const addrinfo* indizi, addrinfo** esito) {
  const int famiglia = indizi ? indizi->ai_family : AF_UNSPEC;
  unsigned long porta = 0;
  if (servizio && *servizio) {
    char* fine = nullptr;
    // The whole text must be digits to its end, so "80x" is refused; "-1" wraps to a huge value
    // and fails the range test.
    porta = std::strtoul(servizio, &fine, 10);
    if (*fine != '\0' || porta > 65535) return EAI_SERVICE;
  }
  // The braces zero the block, which leaves ai_next null: the list has exactly one entry.
  auto* r = new (std::nothrow) risultato{};
  if (!r) return EAI_MEMORY;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&r->indirizzo);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&r->indirizzo);
  const bool passivo = indizi && (indizi->ai_flags & AI_PASSIVE);
  // With no node, IPv4 answers only when asked for by name; AF_UNSPEC falls to the IPv6 branch and
  // gets ::1, or :: with AI_PASSIVE.
  if ((famiglia == AF_UNSPEC || famiglia == AF_INET) &&
      (nodo ? inet_pton(AF_INET, nodo, &v4->sin_addr) == 1 : famiglia == AF_INET)) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(porta));
    if (!nodo) v4->sin_addr.s_addr = htonl(passivo ? INADDR_ANY : INADDR_LOOPBACK);
    r->a.ai_family = AF_INET;
    r->a.ai_addrlen = sizeof(sockaddr_in);
  } else if ((famiglia == AF_UNSPEC || famiglia == AF_INET6) &&
             (!nodo || inet_pton(AF_INET6, nodo, &v6->sin6_addr) == 1)) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(porta));
    if (!nodo) v6->sin6_addr = passivo ? in6addr_any : in6addr_loopback;
    r->a.ai_family = AF_INET6;
    r->a.ai_addrlen = sizeof(sockaddr_in6);
  } else {
    // A name such as "localhost" ends here, as does an address of a family other than the one
    // asked for.
    delete r;
    return EAI_NONAME;
  }
  r->a.ai_socktype = indizi && indizi->ai_socktype ? indizi->ai_socktype : SOCK_STREAM;
  r->a.ai_protocol = indizi ? indizi->ai_protocol : 0;
  r->a.ai_addr = reinterpret_cast<sockaddr*>(&r->indirizzo);
  *esito = &r->a;
  return 0;
}

void freeaddrinfo_numerico(addrinfo* a) {
  // The addrinfo is the first member of its block.
  delete reinterpret_cast<risultato*>(a);
}

}  // namespace scenario::compila
#endif
