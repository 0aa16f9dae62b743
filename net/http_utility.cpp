/*
 * Builds the requests, converts finished exchanges into responses, and runs the non-template
 * operations of the request layer. Most operations hand detail::RequestLoop a builder and a
 * converter; the loop builds a new request for each attempt and consults ShowErrorDialog when a
 * mandatory one fails. GetBytesAsync, GetTexture and PostRequestAsync send once, without that
 * loop. Requests that fail at the same time share one set of prompt flags: the first opens the
 * gate, the others wait for it to close and take the stored answer. That works only if the answer
 * is written before the gate is marked closed.
 */
#include "net/http_utility.h"

#include <cctype>

#include "engine/tasks/awaiters.h"
#include "net/http_host.h"
#include "platform/context.h"
#include "platform/http/image_decoder.h"
#include "platform/http/multipart_form.h"

namespace quillora::HttpUtility {
namespace {

using Models::Json;

// An empty text counts as blank. The cast matters because std::isspace is undefined for the
// negative values a plain char may hold, such as bytes of UTF-8 text.
bool IsTextBlank(std::string_view text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// Scalars read as their text, as a lenient JSON reader converts them; null reads as empty.
bool ReadText(const Json& json, std::string& out, std::string& error) {
  if (json.is_null()) {
    out.clear();
  } else if (json.is_string()) {
    // Taken with get, since dump would keep the JSON quotes and escapes.
    out = json.get<std::string>();
  } else if (json.is_primitive()) {
    // Numbers and flags become their JSON spelling: 12 gives "12", true gives "true".
    out = json.dump();
  } else {
    error = "expected a text, found " + std::string(json.type_name());
    return false;
  }
  return true;
}

// Returns false with a reason in error, and may by then have filled part of phrase, so the caller
// has to discard it. A null document is accepted and leaves phrase untouched.
bool ReadPhrase(const Json& json, ErrorPhrase& phrase, std::string& error) {
  if (json.is_null()) return true;
  if (!json.is_object()) {
    error = "expected an object, found " + std::string(json.type_name());
    return false;
  }
  if (const Json* message =
          Models::detail::FindKey(json, "ErrorMessage", Models::ReadMode::Tolerant))
    if (!ReadText(*message, phrase.ErrorMessage, error)) return false;
  // FieldErrors may be absent or null, which leaves the list empty; any other value that is not an
  // array fails the whole read.
  const Json* fields = Models::detail::FindKey(json, "FieldErrors", Models::ReadMode::Tolerant);
  if (!fields || fields->is_null()) return true;
  if (!fields->is_array()) {
    error = "FieldErrors: expected an array, found " + std::string(fields->type_name());
    return false;
  }
  for (const Json& entry : *fields) {
    // Null entries are skipped, so the list can be shorter than the array and its positions need
    // not match.
    if (entry.is_null()) continue;
    if (!entry.is_object()) {
      error = "FieldErrors: expected objects, found " + std::string(entry.type_name());
      return false;
    }
    std::map<std::string, std::string> map;
    // map[key] creates the entry before its value is read, so a null value stays in the map as an
    // empty text. A nested object or array fails the read.
    for (const auto& [key, value] : entry.items())
      if (!ReadText(value, map[key], error)) return false;
    phrase.FieldErrors.push_back(std::move(map));
  }
  return true;
}

// Unlike the GET builder this filters nothing: a blank name goes into the request and is left for
// CheckRequest to judge before sending.
void SetHeaders(HttpRequest& request, const RequestHeaders& headers) {
  for (const auto& [name, value] : headers) request.SetHeader(name, value);
}

// Only a file sets a file name, and only files and raw bytes set a content type; text, numbers and
// flags leave both at the part's defaults.
FormPart ToPart(const std::string& name, const FormValue& value) {
  FormPart part;
  part.name = name;
  const auto text = [&](std::string_view s) { part.data.assign(s.begin(), s.end()); };
  if (const auto* s = std::get_if<std::string>(&value)) {
    text(*s);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    text(std::to_string(*number));
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    text(*flag ? "true" : "false");
  } else if (const auto* file = std::get_if<FilePOSTInfo>(&value)) {
    part.data = file->Content;
    part.fileName = file->FileName;
    part.contentType = file->ContentType.empty() ? "application/octet-stream" : file->ContentType;
  } else {
    // Four of the five alternatives are ruled out above, so the value holds raw bytes here.
    part.data = std::get<ByteArray>(value);
    part.contentType = "application/octet-stream";
  }
  return part;
}

// Keeps a prompt's gate from staying open when the step that opened it is destroyed before
// the answer: the gate then closes with "retry", the one answer good for every waiting request.
class GateCloser {
 public:
  // Opens the gate at construction, so requests that fail while the opener is still waiting
  // already find it open.
  explicit GateCloser(std::shared_ptr<ConnectionPromptFlags> flags) : _flags(std::move(flags)) {
    _flags->_isConnectionPopupOpen = true;
  }
  // Runs also when the coroutine is destroyed while suspended. The _closed check keeps it from
  // replacing a give-up already stored by Close(true) with a retry.
  ~GateCloser() {
    if (!_closed) Close(false);
  }
  GateCloser(const GateCloser&) = delete;
  GateCloser& operator=(const GateCloser&) = delete;
  // The answer is stored before the gate is marked closed, because waiters read _isPopupCancel as
  // soon as they see the flag drop.
  void Close(bool giveUp) {
    _flags->_isPopupCancel = giveUp;
    _flags->_isConnectionPopupOpen = false;
    _closed = true;
  }

 private:
  std::shared_ptr<ConnectionPromptFlags> _flags;
  bool _closed = false;
};

}  // namespace

// --- building requests --------------------------------------------------------------------

WebRequest GenerateGetRequest(std::string url, const RequestHeaders& headers,
                              DownloadResultType resultType) {
  HttpRequest request;
  request.method = HttpMethod::Get;
  request.url = std::move(url);
  // Only Texture changes the request, by asking the client to decode the picture and by the longer
  // time-out; the other three kinds produce the same GET.
  const bool picture = resultType == DownloadResultType::Texture;
  request.decodeImage = picture;
  request.timeoutSeconds = picture ? HTTP_BINARY_BIG_TIMEOUT_SECONDS : HTTP_TEXT_TIMEOUT_SECONDS;
  for (const auto& [name, value] : headers)
    if (!IsTextBlank(name) && !IsTextBlank(value)) request.SetHeader(name, value);
  return WebRequest(std::move(request));
}

WebRequest GeneratePostRequest(std::string url, ByteArray bytes, const RequestHeaders& headers) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  // Has to come before the move below: a moved-from body would no longer give its real size, and a
  // large upload could get the short time-out.
  request.timeoutSeconds = GetDynamicTimeout(bytes);
  request.body = std::move(bytes);
  SetHeaders(request, headers);
  return WebRequest(std::move(request));
}

WebRequest GeneratePostRequest(std::string url, const std::optional<FormData>& form,
                               const RequestHeaders& headers) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  // A form that is present but has no fields still goes through the encoder; only a missing one
  // gives the bare POST.
  if (form) {
    std::vector<FormPart> parts;
    parts.reserve(form->size());
    for (const auto& [name, value] : *form) parts.push_back(ToPart(name, value));
    EncodedForm encoded = EncodeMultipartForm(parts);
    // Measured on the encoded body, part headers and boundaries included, and before that body is
    // moved away.
    request.timeoutSeconds = GetDynamicTimeout(encoded.body);
    request.body = std::move(encoded.body);
    // The encoder supplies this value because a multipart body can be split only with the boundary
    // named in its content type. The caller's headers are applied after it.
    request.SetHeader("Content-Type", std::move(encoded.contentType));
  }
  SetHeaders(request, headers);
  return WebRequest(std::move(request));
}

WebRequest GeneratePutRequest(std::string url, ByteArray bytes, const RequestHeaders& headers) {
  HttpRequest request;
  request.method = HttpMethod::Put;
  request.url = std::move(url);
  request.body = std::move(bytes);
  SetHeaders(request, headers);
  return WebRequest(std::move(request));
}

WebRequest GenerateDeleteRequest(std::string url, const RequestHeaders& headers) {
  HttpRequest request;
  request.method = HttpMethod::Delete;
  request.url = std::move(url);
  SetHeaders(request, headers);
  return WebRequest(std::move(request));
}

// The limit itself belongs to the longer time-out: 102399 bytes give 60, 102400 give 80.
int GetDynamicTimeout(std::span<const uint8_t> bytes) {
  return bytes.size() < static_cast<size_t>(SIZE_OF_100KB_IN_BYTES)
             ? HTTP_BINARY_SMALL_TIMEOUT_SECONDS
             : HTTP_BINARY_BIG_TIMEOUT_SECONDS;
}

// Overwrites a value already stored under this exact spelling; the map compares names
// case-sensitively.
void AddHeadersContentTypeJson(RequestHeaders& headers) {
  headers["Content-Type"] = "application/json";
}

RequestHeaders GetHeadersContentTypeJson() {
  return {{"Content-Type", "application/json"}};
}

// For "p?a=1=2&b?c=3" the query is "a=1=2&b", which gives a = "1" and b = "". Nothing is
// percent-decoded. An empty piece counts as an empty key, so "p?" gives one entry, while
// "p?a&&b&&c" fails because the empty key occurs twice.
QueryStringParams ExtractQueryStringParams(std::string_view url) {
  QueryStringParams out;
  const size_t mark = url.find('?');
  if (mark == std::string_view::npos) return out;
  std::string_view query = url.substr(mark + 1);
  query = query.substr(0, query.find('?'));
  std::map<std::string, std::string> params;
  size_t start = 0;
  while (true) {
    const size_t amp = query.find('&', start);
    std::string_view piece =
        query.substr(start, amp == std::string_view::npos ? query.npos : amp - start);
    const size_t eq = piece.find('=');
    std::string key(piece.substr(0, eq));
    std::string value;
    if (eq != std::string_view::npos) {
      std::string_view rest = piece.substr(eq + 1);
      value = std::string(rest.substr(0, rest.find('=')));
    }
    // emplace does not overwrite, so a repeated key shows up here. The pairs read so far are in a
    // local map, so params stays unset on failure.
    if (!params.emplace(key, std::move(value)).second) {
      out.error = "The query holds the key \"" + key + "\" twice";
      return out;
    }
    // Checked after the piece is stored, so the last piece, which has no "&" behind it, is kept
    // too.
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  out.params = std::move(params);
  return out;
}

void CancelRequest(WebRequest& request) {
  request.Abort();
}

ErrorPhrase ParseErrorPhrase(std::string_view text) {
  ErrorPhrase phrase;
  std::string error;
  std::optional<Json> json = Models::ParseJson(text, &error);
  // Either step can fail, and both put their reason in error.
  if (!json || !ReadPhrase(*json, phrase, error)) {
    if (Context::HasCurrent())
      Context::Current().Logger().Write("Could not deserialize ErrorPhrase " + std::string(text) +
                                        "\n" + error);
    // A fresh value rather than phrase, which may be half filled when a later field failed to
    // read.
    return ErrorPhrase{};
  }
  return phrase;
}

// --- building responses -------------------------------------------------------------------

HttpResponse<> GenerateResponse(const HttpResult& result) {
  HttpResponse<> response;
  response.ResponseCode = result.status;
  if (result.httpError || result.networkError) {
    response.Message = result.error;
    // A network error replaces the status even if httpError is set as well. With 599 the range
    // test below fails, so its text is never parsed as an error body.
    if (result.networkError) response.ResponseCode = kNoConnectionCode;
    response.DetailedMessage = result.Text();
    if (!response.DetailedMessage.empty() && response.ResponseCode >= 400 &&
        response.ResponseCode <= 499)
      response.ErrorPhrase = ParseErrorPhrase(response.DetailedMessage);
    return response;
  }
  // A status of -1 does not count as success despite being below 300. A status of 300 or more
  // without an error flag gives Success false and an empty Message.
  response.Success = result.status != -1 && result.status < 300;
  return response;
}

HttpResponse<> GenerateResponse(const WebRequest& request) {
  return GenerateResponse(request.Result());
}

namespace detail {

bool IsBlank(std::string_view text) {
  return IsTextBlank(text);
}

// The references are fields of the response being built, with success and code already set from
// the status. The placeholder test changes only success, code and message: an 8 by 8 picture from
// "a.png" gives false and 598 but stays in texture, while one from "a.gif" passes. The ".gif" is
// matched case-sensitively anywhere in the URL.
void FillTexture(const HttpResult& result, Texture& texture, ByteArray& bytes, bool& success,
                 int64_t& code, std::string& message, std::string& detailed) {
  // Copied before any check, so the caller has the raw body even when it is not a picture.
  bytes = result.body;
  texture = result.image;
  // An error from the client's own decoding is kept as the reason, and the body is then not
  // decoded a second time.
  std::string error = result.imageError;
  // A request built for another kind was not decoded by the client.
  if (!texture && error.empty()) texture = DecodeImage(result.body, &error);
  const auto invalid = [&] {
    success = false;
    code = kInvalidTextureCode;
    message = std::string(kInvalidTextureMessage);
  };
  if (!texture) {
    // If the status already meant failure, its code stays rather than being hidden behind 598.
    if (success) {
      invalid();
      detailed = error;
    }
    return;
  }
  // An 8 by 8 picture is the placeholder some hosts serve for a missing image; only GIF icons
  // may really be that small.
  if (result.url.find(".gif") == std::string::npos && texture->width == 8 && texture->height == 8)
    invalid();
}

std::function<HttpResponse<>(const WebRequest&)> Untyped() {
  return [](const WebRequest& request) { return GenerateResponse(request); };
}

}  // namespace detail

// --- the connection prompt gate -----------------------------------------------------------

engine::TaskOf<bool> ShowErrorDialog(int64_t responseCode, bool isCancellable) {
  ConnectionPromptState& gate = ConnectionPromptGate();
  // Held by shared pointer in the coroutine, so the flags outlive each wait below.
  std::shared_ptr<ConnectionPromptFlags> flags = gate.SharedFlags();
  // True means give up, so a mandatory request ends with its failing response instead of retrying
  // without a prompt.
  if (flags->_ignorePopups) co_return true;
  // Nothing suspends between this check and the GateCloser below, so no other coroutine on the
  // same thread can open the gate in between.
  if (flags->_isConnectionPopupOpen) {
    // A named awaiter: g++ 12 destroys a lambda written inside a co_await operand twice.
    auto closed = engine::WaitUntil([flags] { return !flags->_isConnectionPopupOpen; });
    co_await closed;
    // The opener's answer applies here whatever this request's own code or isCancellable says.
    co_return flags->_isPopupCancel;
  }
  std::shared_ptr<ConnectionPrompt> prompt = gate.Prompt();
  GateCloser closer(flags);
  // The gate is already open during this pause, so requests failing meanwhile join this prompt
  // instead of opening another.
  co_await engine::Wait(responseCode == kNoConnectionCode ? 1.5 : 0.5);
  // Stays true for a cancellable 404, which gives up without asking.
  bool giveUp = true;
  if (!(isCancellable && responseCode == 404)) {
    const bool chosen = co_await prompt->Ask(responseCode, isCancellable);
    // A request that is not cancellable retries whatever the prompt returned.
    giveUp = isCancellable && chosen;
  }
  // Without this call the destructor would store a retry for the waiters even after a give-up.
  closer.Close(giveUp);
  co_return giveUp;
}

// --- operations -----------------------------------------------------------------------------

engine::TaskOf<HttpResponse<>> GetAsync(std::string url, RequestHeaders headers, bool isMandatory,
                                        bool isCancellable) {
  // The builder keeps its own copies of url and headers because the loop calls it again for each
  // retry. With the last two rules false, a mandatory 4xx also goes to the prompt, and a give-up
  // leaves Message as it was.
  return detail::RequestLoop<HttpResponse<>>(
      [url, headers] { return GenerateGetRequest(url, headers, DownloadResultType::Text); },
      detail::Untyped(), {isMandatory, isCancellable, false, false}, CancellationToken());
}

engine::TaskOf<HttpResponse<ByteArray>> GetBytesAsync(std::string url, RequestHeaders headers,
                                                      bool isMandatory, bool isCancellable) {
  WebRequest request = GenerateGetRequest(std::move(url), headers, DownloadResultType::Bytes);
  // Returns before the prompt step, so a refused request never prompts, even a mandatory one.
  if (auto problem = CheckRequest(request.Request()))
    co_return detail::RefusedBeforeSending<HttpResponse<ByteArray>>(std::move(*problem));
  auto completion = request.Send();
  co_await completion;
  HttpResponse<ByteArray> response =
      GenerateResponse<ByteArray>(request, DownloadResultType::Bytes, false, {});
  // Comes after the response has been built from it, and frees the request before a prompt that
  // may stay open for long.
  request = WebRequest();
  // The prompt is shown, but its answer changes nothing here: no retry.
  if (isMandatory && !response.Success)
    co_await ShowErrorDialog(response.ResponseCode, isCancellable);
  co_return response;
}

engine::TaskOf<HttpResponse<Texture>> GetTextureAsync(std::string url, RequestHeaders headers,
                                                      CancellationToken cancel, bool isMandatory,
                                                      bool isCancellable) {
  // The empty reader is enough, since a reader is consulted only for BusinessObject.
  return detail::RequestLoop<HttpResponse<Texture>>(
      [url, headers] { return GenerateGetRequest(url, headers, DownloadResultType::Texture); },
      detail::Typed<Texture>(DownloadResultType::Texture, false, {}),
      {isMandatory, isCancellable, false, false}, std::move(cancel));
}

void GetTexture(std::string url, RequestHeaders headers, bool /*isMandatory*/,
                bool /*isCancellable*/,
                std::function<void(HttpResponse<Texture>)> onRequestCompleted) {
  WebRequest request = GenerateGetRequest(std::move(url), headers, DownloadResultType::Texture);
  // The client refuses what cannot be sent as a network error, so the callback always comes
  // on a later frame.
  Http::Client().Send(request.Request(), [done = std::move(onRequestCompleted)](HttpResult result) {
    // Built from the delivered result, because the local WebRequest no longer exists when the
    // callback runs. An empty callback is skipped.
    if (done) done(GenerateResponse<Texture>(result, DownloadResultType::Texture, false, {}));
  });
}

engine::TaskOf<HttpResponse<>> DeleteAsync(std::string url, RequestHeaders headers,
                                           bool isMandatory, bool isCancellable) {
  // The third rule returns a 4xx directly; other failures, such as 500 or 599, still prompt when
  // the request is mandatory.
  return detail::RequestLoop<HttpResponse<>>(
      [url, headers] { return GenerateDeleteRequest(url, headers); }, detail::Untyped(),
      {isMandatory, isCancellable, true, false}, CancellationToken());
}

engine::TaskOf<HttpResponse<std::string>> PostAsync(std::string url, ByteArray dataToPost,
                                                    RequestHeaders headers,
                                                    CancellationToken cancel) {
  // All rules are false, so the loop makes one pass and returns success or failure alike.
  return detail::RequestLoop<HttpResponse<std::string>>(
      [url, data = std::move(dataToPost), headers] {
        return GeneratePostRequest(url, data, headers);
      },
      detail::Typed<std::string>(DownloadResultType::Text, false, {}), {false, false, false, false},
      std::move(cancel));
}

// Takes the request by value, so the coroutine owns it until the reply has been read from it.
engine::TaskOf<HttpResponse<std::string>> PostRequestAsync(WebRequest request) {
  if (auto problem = CheckRequest(request.Request()))
    co_return detail::RefusedBeforeSending<HttpResponse<std::string>>(std::move(*problem));
  auto completion = request.Send();
  co_await completion;
  co_return GenerateResponse<std::string>(request, DownloadResultType::Text, false, {});
}

}  // namespace quillora::HttpUtility
