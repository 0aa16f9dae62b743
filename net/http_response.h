#pragma once
// The uniform result of an exchange through the request layer (content/http/http_utility.h):
// HttpResponse<> untyped, HttpResponse<T> typed, with the error body a server sends with a 4xx
// status, and the kinds of result the layer can extract.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/http/http_result.h"

namespace quillora {

// What the response builder extracts from a successful exchange.
enum class DownloadResultType {
  Text = 0,            // the body as text
  Bytes = 1,           // the body as bytes
  Texture = 2,         // the body decoded as a picture, plus its bytes
  BusinessObject = 3,  // the body read from JSON into the caller's record type
};

// The error body a server returns with a 4xx status: {"ErrorMessage": ..., "FieldErrors": [...]}.
struct ErrorPhrase {
  std::string ErrorMessage;
  std::vector<std::map<std::string, std::string>> FieldErrors;
};

using Texture = std::shared_ptr<const HttpImage>;
using ByteArray = std::vector<uint8_t>;

// Typed result. Fields an operation does not fill stay empty.
template <class T = void>
struct HttpResponse {
  bool Success = false;
  std::string Message;
  std::string DetailedMessage;
  std::optional<T> Payload;
  ByteArray Bytes;
  ::quillora::Texture Texture;
  std::string Text;
  int64_t ResponseCode = 0;
  HttpHeaderMap Headers;  // only when asked for
  std::optional<::quillora::ErrorPhrase> ErrorPhrase;
};

// Untyped result.
template <>
struct HttpResponse<void> {
  bool Success = false;
  std::string Message;
  std::string DetailedMessage;
  int64_t ResponseCode = 0;
  std::optional<::quillora::ErrorPhrase> ErrorPhrase;
};

// One file in a form upload; an empty ContentType is sent as "application/octet-stream".
struct FilePOSTInfo {
  std::string FileName;
  ByteArray Content;
  std::string ContentType;
};

// A form field's value: text, a 32-bit number, a flag ("true"/"false"), a file, or raw bytes.
using FormValue = std::variant<std::string, int32_t, bool, FilePOSTInfo, ByteArray>;
// Form fields in the order they are sent.
using FormData = std::vector<std::pair<std::string, FormValue>>;
// Request headers by name.
using RequestHeaders = std::map<std::string, std::string>;

}  // namespace quillora
