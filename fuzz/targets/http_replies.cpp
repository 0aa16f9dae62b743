// What the request layer reads from outside: the query of a URL, the error body of a 4xx
// reply, and a reply body read as the challenge endpoint's record. None of it throws; a query
// that reads splits into exactly its pieces, none holding a separator.
// Input: one byte choosing the reply's status, then the text (the URL and the body alike).

#include <string>

#include "content/load_level_data.h"
#include "fuzz/support/fuzz_support.h"
#include "net/http_utility.h"

namespace {
using namespace quillora;

void CheckQuery(std::string_view url) {
  const HttpUtility::QueryStringParams query = HttpUtility::ExtractQueryStringParams(url);
  const size_t mark = url.find('?');
  if (mark == std::string_view::npos) {
    FUZZ_CHECK(query.Ok() && !query.params, std::string(url));
    return;
  }
  if (!query.Ok()) {
    FUZZ_CHECK(!query.params, query.error);
    return;
  }
  FUZZ_CHECK(query.params.has_value(), std::string(url));
  std::string_view text = url.substr(mark + 1);
  text = text.substr(0, text.find('?'));
  size_t pieces = 1;
  for (char c : text) pieces += c == '&';
  FUZZ_CHECK(query.params->size() == pieces, std::string(url));
  for (const auto& [key, value] : *query.params) {
    FUZZ_CHECK(key.find_first_of("&=?") == std::string::npos, key);
    FUZZ_CHECK(value.find_first_of("&=?") == std::string::npos, value);
  }
}

void CheckReply(std::string_view body, uint8_t statusByte) {
  HttpResult result;
  result.url = "http://127.0.0.1/v2/challenges/kv/en/1";
  result.status = 200 + statusByte % 4 * 100;  // 200, 300, 400 or 500
  result.httpError = result.status >= 400;
  result.body.assign(body.begin(), body.end());
  const auto response = HttpUtility::GenerateResponse<ChallengeResponse>(
      result, DownloadResultType::BusinessObject, false);
  if (result.httpError) {
    FUZZ_CHECK(!response.Payload && response.ResponseCode == result.status, response.Message);
    return;
  }
  FUZZ_CHECK(response.Text == body, response.Text);
  if (response.ResponseCode == HttpUtility::kUnreadableBodyCode)
    FUZZ_CHECK(!response.Payload && !response.DetailedMessage.empty(), response.DetailedMessage);
  else
    FUZZ_CHECK(response.ResponseCode == result.status, std::to_string(response.ResponseCode));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::SharedContext();
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  CheckQuery(text);
  HttpUtility::ParseErrorPhrase(text);
  CheckReply(text, data[0]);
  return 0;
}
