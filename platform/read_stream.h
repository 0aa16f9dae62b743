#pragma once
// Reading what is left of a stream in blocks. istreambuf_iterator takes a character at a time,
// which an unoptimised build pays for dearly on the tables every start reads (the localisation
// table alone is about 90 kB).

#include <istream>
#include <string>

namespace quillora {

// Everything from the stream's position to its end. A read error sets the stream's badbit.
inline std::string ReadRest(std::istream& in) {
  std::string out;
  char block[16384];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    out.append(block, static_cast<size_t>(in.gcount()));
  return out;
}

}  // namespace quillora
