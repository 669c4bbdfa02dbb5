// `tovimar cad ...` runs tovimar-cad, `tovimar py ...` tovimar-py, and everything else the
// application, tovimar-app. All lie beside this program and get the same arguments. The application
// loads well over a hundred shared libraries, which alone take longer than building a small model,
// so this links nothing of its own.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

void Say(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool cad = argc > 1 && std::string_view(argv[1]) == "cad";
  if (cad) {
    // A model's lists fill tens of megabytes, which in large pages take a fraction of the page
    // faults. Settings of the caller's come later and win.
    std::string tunables = "glibc.malloc.hugetlb=1";
    if (const char* given = std::getenv("GLIBC_TUNABLES"); given != nullptr && *given != '\0') {
      tunables = tunables + ":" + given;
    }
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  }
  const bool py = argc > 1 && std::string_view(argv[1]) == "py";
  const std::string program = ProgramFolder() + (cad  ? "tovimar-cad"
                                                 : py ? "tovimar-py"
                                                      : "tovimar-app");
  execv(program.c_str(), argv);
  Say("tovimar: cannot start " + program + ": " + std::strerror(errno) + "\n");
  return 1;
}
