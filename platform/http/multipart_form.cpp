/*
 * Turns form parts into one multipart/form-data body and the matching Content-Type value. The
 * boundary is settled first, since it goes into that value and ahead of each part; the parts are
 * then appended to one byte vector and a closing delimiter ends it.
 */
#include "platform/http/multipart_form.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace quillora {
namespace {

// A boundary from the operating system's randomness: the game's own generator must not be
// drawn from here, or uploads would shift the players' draws.
std::string RandomBoundary() {
  static constexpr std::string_view kAlphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device device;
  // Both ends are inclusive, so the top index is 61 for the 62 characters.
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::string boundary = "----QuilloraForm";
  for (int i = 0; i < 24; ++i) boundary += kAlphabet[pick(device)];
  return boundary;
}

bool Contains(const std::vector<uint8_t>& data, std::string_view needle) {
  return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

// A percent sign passes unchanged; a"b comes out as "a%22b", outer quotes included.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out + "\"";
}

void Append(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

EncodedForm EncodeMultipartForm(const std::vector<FormPart>& parts) {
  std::string boundary;
  do {
    boundary = RandomBoundary();
  } while (std::any_of(parts.begin(), parts.end(),
                       [&](const FormPart& part) { return Contains(part.data, boundary); }));

  EncodedForm form;
  form.contentType = "multipart/form-data; boundary=" + boundary;
  for (const FormPart& part : parts) {
    Append(form.body, "--" + boundary + "\r\n");
    std::string disposition = "Content-Disposition: form-data; name=" + Quoted(part.name);
    if (!part.fileName.empty()) disposition += "; filename=" + Quoted(part.fileName);
    Append(form.body, disposition + "\r\n");
    std::string type = part.contentType;
    // A line break left in would end the header line early; a type of nothing but breaks becomes
    // empty and gets no line.
    std::erase_if(type, [](char c) { return c == '\r' || c == '\n'; });
    if (!type.empty()) Append(form.body, "Content-Type: " + type + "\r\n");
    Append(form.body, "\r\n");
    form.body.insert(form.body.end(), part.data.begin(), part.data.end());
    // This break belongs to the delimiter that follows, so data ending in its own line break keeps
    // it.
    Append(form.body, "\r\n");
  }
  // With no parts, this line is the whole body.
  Append(form.body, "--" + boundary + "--\r\n");
  return form;
}

}  // namespace quillora
