// Commits the fault named on its command line and returns 0 if it survives it. Built only in the
// sanitizer build, where every one of these must end the program.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // argc keeps the values unknown to the compiler, so nothing is folded away.
  volatile int unknown = argc;
  if (std::strcmp(argv[1], "heap-overflow") == 0) {
    std::vector<int> values(static_cast<std::size_t>(unknown));
    std::printf("%d\n", values.data()[unknown + 2]);
  } else if (std::strcmp(argv[1], "signed-overflow") == 0) {
    int big = 0x7FFFFFF0 + unknown * 8;
    std::printf("%d\n", big);
  } else if (std::strcmp(argv[1], "misaligned-load") == 0) {
    alignas(8) std::uint8_t bytes[16] = {};
    const auto* word = reinterpret_cast<const std::uint32_t*>(bytes + unknown - 1);
    std::printf("%u\n", *word);
  } else {
    return 2;
  }
  return 0;
}
