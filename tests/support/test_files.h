#pragma once
// Whole files read in one call, for tests that check what a program or a store wrote.

#include <filesystem>
#include <string>

namespace quillora::testing {

// The file's bytes; empty when it is missing or cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace quillora::testing
