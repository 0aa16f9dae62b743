/*
 * Reads through stream buffer iterators in binary mode, so a failed open simply yields no
 * characters.
 */
#include "tests/support/test_files.h"

#include <fstream>
#include <iterator>

namespace quillora::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quillora::testing
