#pragma once
// HttpUtility: the request layer over the app's HTTP client. It builds requests with fixed
// time-outs and the caller's headers, sends them as steps (co_await an operation from a Task),
// turns each finished exchange into an HttpResponse, and holds failing mandatory requests behind
// the single connection prompt (content/http/connection_prompt.h), which decides between retry
// and give-up.
//
// URLs are sent unchanged. An operation that cannot be built or sent (a header that HTTP
// cannot carry, such as one with an empty name) completes at once with Success false,
// ResponseCode 0 and the reason in Message; such a failure never reaches the prompt.
//
// The challenge download uses GetAsync<T>; the catalogue, its icons and the card review send
// through the client directly (content/http/web_request.h).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/tasks/task.h"
#include "net/cancellation.h"
#include "net/connection_prompt.h"
#include "net/http_response.h"
#include "net/payload_reader.h"
#include "net/web_request.h"

namespace quillora::HttpUtility {

inline constexpr int SIZE_OF_100KB_IN_BYTES = 102400;
inline constexpr int HTTP_TEXT_TIMEOUT_SECONDS = 60;
inline constexpr int HTTP_BINARY_SMALL_TIMEOUT_SECONDS = 60;
inline constexpr int HTTP_BINARY_BIG_TIMEOUT_SECONDS = 80;

// The message of a mandatory request given up at the prompt, for the operations that set it.
inline constexpr std::string_view kCancelledMessage = "Cancelled";
// The message of a picture that is not one (or is the 8 by 8 placeholder size).
inline constexpr std::string_view kInvalidTextureMessage = "Invalid texture";
inline constexpr int64_t kInvalidTextureCode = 598;
inline constexpr int64_t kNoConnectionCode = 599;
inline constexpr int64_t kUnreadableBodyCode = 600;

// --- building requests --------------------------------------------------------------------
// GET: a picture GET with 80 s for Texture, a plain GET with 60 s otherwise. Only header pairs
// whose name and value are both non-blank are set.
WebRequest GenerateGetRequest(std::string url, const RequestHeaders& headers,
                              DownloadResultType resultType);
// POST with a raw body: 60 s below 102400 bytes, 80 s from there. Every header is set.
WebRequest GeneratePostRequest(std::string url, ByteArray bytes, const RequestHeaders& headers);
// POST with a multipart form in field order; the time-out follows the encoded size. No form:
// a bare POST without body or time-out. Every header is set.
WebRequest GeneratePostRequest(std::string url, const std::optional<FormData>& form,
                               const RequestHeaders& headers);
// PUT with the bytes as body, DELETE without body; neither has a time-out.
WebRequest GeneratePutRequest(std::string url, ByteArray bytes, const RequestHeaders& headers);
WebRequest GenerateDeleteRequest(std::string url, const RequestHeaders& headers);

// 60 for a body shorter than 102400 bytes, else 80.
int GetDynamicTimeout(std::span<const uint8_t> bytes);
// Adds "Content-Type": "application/json".
void AddHeadersContentTypeJson(RequestHeaders& headers);
// A new map holding only "Content-Type": "application/json".
RequestHeaders GetHeadersContentTypeJson();

// The query of a URL: the text between the first and the second "?" (or the end), split on
// "&", each piece split on "=" into key and value ("" without "="; parts after a second "="
// are dropped). No "?" gives no map; a key that occurs twice fails with a message.
struct QueryStringParams {
  std::optional<std::map<std::string, std::string>> params;
  std::string error;
  bool Ok() const { return error.empty(); }
};
QueryStringParams ExtractQueryStringParams(std::string_view url);

// Aborts a request; never fails.
void CancelRequest(WebRequest& request);

// The error body of a 4xx reply. Text that does not read leaves both fields empty and logs
// "Could not deserialize ErrorPhrase " + text + "\n" + the reader's message.
ErrorPhrase ParseErrorPhrase(std::string_view text);

// --- building responses -------------------------------------------------------------------
HttpResponse<> GenerateResponse(const HttpResult& result);
HttpResponse<> GenerateResponse(const WebRequest& request);

namespace detail {
void FillTexture(const HttpResult& result, Texture& texture, ByteArray& bytes, bool& success,
                 int64_t& code, std::string& message, std::string& detailed);
bool IsBlank(std::string_view text);
}  // namespace detail

// Typed response of a finished exchange (see DownloadResultType for what each kind extracts).
template <class T>
HttpResponse<T> GenerateResponse(const HttpResult& result, DownloadResultType resultType,
                                 bool containHeaders,
                                 const PayloadReader<T>& reader = DefaultReader<T>()) {
  HttpResponse<T> response;
  if (result.httpError || result.networkError) {
    response.Message = result.error;
    response.DetailedMessage = result.Text();
    if (!response.DetailedMessage.empty() && result.status >= 400 && result.status <= 499)
      response.ErrorPhrase = ParseErrorPhrase(response.DetailedMessage);
    response.ResponseCode = result.httpError ? result.status : kNoConnectionCode;
    return response;
  }
  response.ResponseCode = result.status;
  response.Success = result.status < 300;
  const std::string text = result.Text();
  switch (resultType) {
    case DownloadResultType::BusinessObject: {
      std::string error;
      if (!reader) {
        response.ResponseCode = kUnreadableBodyCode;
        response.DetailedMessage = "No JSON reader for the requested type";
      } else if (!detail::IsBlank(text) && !reader(text, response.Payload, error)) {
        response.Payload.reset();
        response.ResponseCode = kUnreadableBodyCode;
        response.DetailedMessage = error;
      }
      break;
    }
    case DownloadResultType::Texture:
      detail::FillTexture(result, response.Texture, response.Bytes, response.Success,
                          response.ResponseCode, response.Message, response.DetailedMessage);
      break;
    case DownloadResultType::Bytes:
      response.Bytes = result.body;
      break;
    case DownloadResultType::Text:
      break;
  }
  response.Text = text;
  if (containHeaders) response.Headers = result.headers;
  return response;
}

template <class T>
HttpResponse<T> GenerateResponse(const WebRequest& request, DownloadResultType resultType,
                                 bool containHeaders,
                                 const PayloadReader<T>& reader = DefaultReader<T>()) {
  return GenerateResponse<T>(request.Result(), resultType, containHeaders, reader);
}

// --- the connection prompt gate -----------------------------------------------------------
// Completes with true to give up. With _ignorePopups set: true at once. With a prompt open:
// that prompt's answer once it closes. Otherwise opens the gate, waits 1.5 s (599) or 0.5 s
// (any other code) of game time, then gives up by itself for a cancellable 404, or asks the
// prompt (a request that is not cancellable can only retry), stores the answer and closes.
engine::TaskOf<bool> ShowErrorDialog(int64_t responseCode, bool isCancellable);

// --- the request loop ---------------------------------------------------------------------
namespace detail {

struct LoopRules {
  bool isMandatory = false;
  bool isCancellable = false;
  bool clientErrorsSkipPrompt = false;  // a 4xx status completes without the prompt
  bool markCancelled = false;           // a give-up sets Message "Cancelled"
};

template <class R>
R RefusedBeforeSending(std::string reason) {
  R response;
  response.Message = std::move(reason);
  return response;
}

// Build, send, wait, build the response, and for a failing mandatory request ask the gate:
// retry starts over with a new request, give-up completes with the failing response.
template <class R>
engine::TaskOf<R> RequestLoop(std::function<WebRequest()> build,
                              std::function<R(const WebRequest&)> respond, LoopRules rules,
                              CancellationToken cancel) {
  for (;;) {
    WebRequest request = build();
    if (auto problem = CheckRequest(request.Request()))
      co_return RefusedBeforeSending<R>(std::move(*problem));
    if (cancel.IsCancellationRequested()) co_return R{};
    CancellationRegistration registration = cancel.Register([&request] { CancelRequest(request); });
    auto completion = request.Send();
    co_await completion;
    registration.Reset();
    if (cancel.IsCancellationRequested()) co_return R{};
    R response = respond(request);
    request = WebRequest();  // released before any prompt
    if (!rules.isMandatory || response.Success) co_return response;
    if (rules.clientErrorsSkipPrompt && response.ResponseCode >= 400 &&
        response.ResponseCode <= 499)
      co_return response;
    const bool giveUp = co_await ShowErrorDialog(response.ResponseCode, rules.isCancellable);
    if (giveUp) {
      if (rules.markCancelled) response.Message = std::string(kCancelledMessage);
      co_return response;
    }
  }
}

template <class T>
std::function<HttpResponse<T>(const WebRequest&)> Typed(DownloadResultType kind,
                                                        bool containHeaders,
                                                        PayloadReader<T> reader) {
  return [kind, containHeaders, reader = std::move(reader)](const WebRequest& request) {
    return GenerateResponse<T>(request, kind, containHeaders, reader);
  };
}

std::function<HttpResponse<>(const WebRequest&)> Untyped();

}  // namespace detail

// --- operations -----------------------------------------------------------------------------
// Typed GET read as a record; mandatory failures go to the prompt until it gives up.
template <class T>
engine::TaskOf<HttpResponse<T>> GetAsync(std::string url, RequestHeaders headers = {},
                                         bool isMandatory = false, bool isCancellable = false,
                                         PayloadReader<T> reader = DefaultReader<T>()) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, headers] {
        return GenerateGetRequest(url, headers, DownloadResultType::BusinessObject);
      },
      detail::Typed<T>(DownloadResultType::BusinessObject, false, std::move(reader)),
      {isMandatory, isCancellable, false, false}, CancellationToken());
}

// The same with a cancellation signal: once raised, the request is aborted and the operation
// completes with an empty response (Success false, no code, no message).
template <class T>
engine::TaskOf<HttpResponse<T>> GetAsync(std::string url, RequestHeaders headers,
                                         CancellationToken cancel, bool isMandatory = false,
                                         bool isCancellable = false,
                                         PayloadReader<T> reader = DefaultReader<T>()) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, headers] {
        return GenerateGetRequest(url, headers, DownloadResultType::BusinessObject);
      },
      detail::Typed<T>(DownloadResultType::BusinessObject, false, std::move(reader)),
      {isMandatory, isCancellable, false, false}, std::move(cancel));
}

// Untyped GET.
engine::TaskOf<HttpResponse<>> GetAsync(std::string url, RequestHeaders headers = {},
                                        bool isMandatory = false, bool isCancellable = false);

// GET for bytes; a mandatory failure shows the prompt once and completes whatever it answers.
engine::TaskOf<HttpResponse<ByteArray>> GetBytesAsync(std::string url, RequestHeaders headers = {},
                                                      bool isMandatory = false,
                                                      bool isCancellable = false);

// Picture GET with the prompt's retry loop and a cancellation signal.
engine::TaskOf<HttpResponse<Texture>> GetTextureAsync(std::string url, RequestHeaders headers = {},
                                                      CancellationToken cancel = {},
                                                      bool isMandatory = false,
                                                      bool isCancellable = false);

// Picture GET that calls back instead (in the input phase of a later frame); never prompts,
// whatever the two flags say.
void GetTexture(std::string url, RequestHeaders headers, bool isMandatory, bool isCancellable,
                std::function<void(HttpResponse<Texture>)> onRequestCompleted);

// POST of raw bytes read as a record; a 4xx completes without the prompt; a give-up sets
// Message "Cancelled".
template <class T>
engine::TaskOf<HttpResponse<T>> PostAsync(std::string url, ByteArray dataToUpload,
                                          RequestHeaders headers = {}, bool isMandatory = false,
                                          bool isCancellable = false,
                                          PayloadReader<T> reader = DefaultReader<T>()) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, data = std::move(dataToUpload), headers] {
        return GeneratePostRequest(url, data, headers);
      },
      detail::Typed<T>(DownloadResultType::BusinessObject, false, std::move(reader)),
      {isMandatory, isCancellable, true, true}, CancellationToken());
}

// POST of a form read as a record; a 4xx completes without the prompt.
template <class T>
engine::TaskOf<HttpResponse<T>> PostAsync(std::string url, std::optional<FormData> dataToPost,
                                          RequestHeaders headers = {}, bool isMandatory = false,
                                          bool isCancellable = false,
                                          PayloadReader<T> reader = DefaultReader<T>()) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, form = std::move(dataToPost), headers] {
        return GeneratePostRequest(url, form, headers);
      },
      detail::Typed<T>(DownloadResultType::BusinessObject, false, std::move(reader)),
      {isMandatory, isCancellable, true, false}, CancellationToken());
}

// PUT of raw bytes read as a record; a 4xx completes without the prompt; a give-up sets
// Message "Cancelled".
template <class T>
engine::TaskOf<HttpResponse<T>> PutAsync(std::string url, ByteArray dataToPut,
                                         RequestHeaders headers = {}, bool isMandatory = false,
                                         bool isCancellable = false,
                                         PayloadReader<T> reader = DefaultReader<T>()) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, data = std::move(dataToPut), headers] {
        return GeneratePutRequest(url, data, headers);
      },
      detail::Typed<T>(DownloadResultType::BusinessObject, false, std::move(reader)),
      {isMandatory, isCancellable, true, true}, CancellationToken());
}

// DELETE; a 4xx completes without the prompt.
engine::TaskOf<HttpResponse<>> DeleteAsync(std::string url, RequestHeaders headers = {},
                                           bool isMandatory = false, bool isCancellable = false);

// POST of a form whose reply is kept as bytes, with the response headers.
template <class T>
engine::TaskOf<HttpResponse<T>> ResizeTextureAsync(std::string url,
                                                   std::optional<FormData> dataToPost,
                                                   RequestHeaders headers = {},
                                                   bool isMandatory = false,
                                                   bool isCancellable = false) {
  return detail::RequestLoop<HttpResponse<T>>(
      [url, form = std::move(dataToPost), headers] {
        return GeneratePostRequest(url, form, headers);
      },
      detail::Typed<T>(DownloadResultType::Bytes, true, {}),
      {isMandatory, isCancellable, false, false}, CancellationToken());
}

// POST of raw bytes, reply as text; never prompts; with a cancellation signal.
engine::TaskOf<HttpResponse<std::string>> PostAsync(std::string url, ByteArray dataToPost,
                                                    RequestHeaders headers,
                                                    CancellationToken cancel);

// Sends a request the caller built; reply as text; never prompts.
engine::TaskOf<HttpResponse<std::string>> PostRequestAsync(WebRequest request);

}  // namespace quillora::HttpUtility
