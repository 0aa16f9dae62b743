#pragma once
// A multipart/form-data body built in memory. The body is encoded here rather than by the
// transport so that its exact size is known before sending (time-outs follow it).

#include <cstdint>
#include <string>
#include <vector>

namespace quillora {

struct FormPart {
  std::string name;
  std::vector<uint8_t> data;
  // Set for file parts; empty for plain fields.
  std::string fileName;
  // Empty sends no Content-Type line for the part (a plain text field).
  std::string contentType;
};

struct EncodedForm {
  std::vector<uint8_t> body;
  std::string contentType;  // "multipart/form-data; boundary=..."
};

// Encodes the parts in order under a fresh random boundary that occurs in none of them.
// Quotes and line breaks in names and file names are escaped as %22, %0D and %0A; line breaks
// in a content type are dropped.
EncodedForm EncodeMultipartForm(const std::vector<FormPart>& parts);

}  // namespace quillora
