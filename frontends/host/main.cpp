// velt1: the host program. It signs the user on, starts the library and opens
// its procedures; the commands grow with the library.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kHelp =
    "Uso: velt1 [opcion]\n"
    "\n"
    "Control de inventarios.\n"
    "\n"
    "Opciones:\n"
    "  --help      muestra esta ayuda y termina\n"
    "  --version   muestra la version y termina\n";

int usage(FILE* out, int code) {
  std::fwrite(kHelp.data(), 1, kHelp.size(), out);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stdout, 0);
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return usage(stdout, 0);
  if (arg == "--version") {
    std::printf("velt1 %s\n", VELT1_VERSION);
    return 0;
  }
  std::fprintf(stderr, "velt1: opcion desconocida: %s\n\n", argv[1]);
  return usage(stderr, 2);
}
