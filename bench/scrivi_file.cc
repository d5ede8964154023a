// The yardstick for the package: writes the given files into a folder as
// the package writes its own, each whole to a temporary file, synced to the
// disk and renamed over its name. The contents are read first, so that only
// the writing is timed against the package.
//
// usage: scrivi_file DIR FILE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scrivi_file DIR FILE...\n");
    return 64;
  }
  const std::string cartella = argv[1];
  std::vector<std::pair<std::string, std::string>> file;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string nome = argv[i];
    nome = nome.substr(nome.rfind('/') + 1);
    file.emplace_back(nome, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  for (const auto& [nome, dati] : file) {
    const std::string finale = cartella + "/" + nome;
    const std::string temp = cartella + "/." + nome + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    for (std::size_t fatto = 0; fatto < dati.size();) {
      const ssize_t n = ::write(fd, dati.data() + fatto, dati.size() - fatto);
      if (n < 0) return 1;
      fatto += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), finale.c_str()) != 0) return 1;
  }
  return 0;
}
