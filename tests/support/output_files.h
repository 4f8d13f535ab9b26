#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor::testing {

// The names in a folder, sorted; temporaries included.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// A writer's temporary: ".NAME.XXXXXX.part", hidden beside its target.
bool IsTemporaryName(const std::string& name);

// Lengths of whole output files.
std::uintmax_t PicLength(int width, int height);
std::uintmax_t FitsLength(int width, int height, int bytesPerSample);

// Empty when `bytes` start with a FITS primary header for a width x height image at `bitpix` that ends
// with an END card in its first block; else what is wrong.
std::string FitsHeaderProblem(const std::vector<std::uint8_t>& bytes, int width, int height, int bitpix);

}  // namespace vantelor::testing
