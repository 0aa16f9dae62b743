/*
 * Checks how requests are built and what really goes over the wire. The first tests only look at
 * built requests and parsed URLs and need no server. The EchoTest cases send requests to two
 * servers: the JSON echo shows how bodies and form parts were understood, and the raw echo shows
 * header lines exactly as they arrived, including empty ones. Send() pumps frames until the reply
 * is there, so a request is used up by sending it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/http_utility.h"
#include "platform/text/case_fold.h"
#include "tests/http/http_fixture.h"

namespace quillora::testing {
namespace {

using namespace HttpUtility;

// The limit is 102400 bytes: one byte less still gets 60 s, and the limit itself gets 80 s. The
// form's file has only 102350 bytes, so it passes the limit just because its part headers and
// boundaries are counted as well. PUT, DELETE and a POST without a body keep 0, whatever their
// size.
TEST(RequestBuildingTest, TimeOutsFollowTheKindAndTheBodySize) {
  const ByteArray justSmall(SIZE_OF_100KB_IN_BYTES - 1, 'x'), justBig(SIZE_OF_100KB_IN_BYTES, 'x');
  // A form whose encoded size passes the limit only because of its part headers.
  const FormData bigForm{
      {"file", FilePOSTInfo{"a.bin", ByteArray(SIZE_OF_100KB_IN_BYTES - 50, 'x'), ""}}};
  struct Case {
    const char* what;
    WebRequest request;
    double timeout;
  };
  Case cases[] = {
      {"GET text", GenerateGetRequest("http://h/a", {}, DownloadResultType::Text), 60},
      {"GET record", GenerateGetRequest("http://h/a", {}, DownloadResultType::BusinessObject), 60},
      {"GET bytes", GenerateGetRequest("http://h/a", {}, DownloadResultType::Bytes), 60},
      {"GET picture", GenerateGetRequest("http://h/a", {}, DownloadResultType::Texture), 80},
      {"POST 102399 bytes", GeneratePostRequest("http://h/a", justSmall, {}), 60},
      {"POST 102400 bytes", GeneratePostRequest("http://h/a", justBig, {}), 80},
      {"POST small form", GeneratePostRequest("http://h/a", FormData{{"a", std::string("b")}}, {}),
       60},
      {"POST form over the limit encoded", GeneratePostRequest("http://h/a", bigForm, {}), 80},
      {"bare POST", GeneratePostRequest("http://h/a", std::optional<FormData>(), {}), 0},
      {"PUT", GeneratePutRequest("http://h/a", justBig, {}), 0},
      {"DELETE", GenerateDeleteRequest("http://h/a", {}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.request.Request().timeoutSeconds, c.timeout);
    // The client applies it unchanged at the shipped scale.
    EXPECT_EQ(HttpClient().EffectiveTimeoutMs(c.request.Request()),
              static_cast<long>(c.timeout * 1000));
  }
  // These indexes are positions in the table above: 3 is the picture, 7 the large form and 8 the
  // bare POST. A row added before them shifts all three.
  EXPECT_TRUE(cases[3].request.Request().decodeImage);
  EXPECT_GE(cases[7].request.Request().body.size(), static_cast<size_t>(SIZE_OF_100KB_IN_BYTES));
  EXPECT_TRUE(cases[8].request.Request().body.empty());
  EXPECT_EQ(GetDynamicTimeout(justSmall), 60);
  EXPECT_EQ(GetDynamicTimeout(justBig), 80);
}

// The query runs from the first "?" to the next one, so "?a=1?b=2" gives only a=1. Within a pair
// the value ends at a second "=", so "a=1=2" gives "1", and a name without "=" gets an empty
// value. Nothing is decoded: "%20" stays as it is. Without a "?" there is no map at all, while a
// bare "?" gives one empty name with an empty value.
TEST(QueryStringTest, SplitsTheQueryPart) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* url;
    std::optional<Map> params;
    bool ok = true;
  };
  for (const Case& c : {
           Case{"http://h/p", std::nullopt},
           Case{"http://h/p?x=1&y", Map{{"x", "1"}, {"y", ""}}},
           Case{"http://h/p?a=1=2&b=", Map{{"a", "1"}, {"b", ""}}},
           Case{"http://h/p?a=1?b=2", Map{{"a", "1"}}},
           Case{"http://h/p?a=%20", Map{{"a", "%20"}}},
           Case{"http://h/p?", Map{{"", ""}}},
           Case{"http://h/p?a=1&a=2", std::nullopt, false},
       }) {
    QueryStringParams result = ExtractQueryStringParams(c.url);
    EXPECT_EQ(result.Ok(), c.ok) << c.url;
    EXPECT_EQ(result.params, c.params) << c.url;
    // A repeated name is an error rather than a silent choice between the two values; no map is
    // returned and the message quotes the name.
    if (!c.ok) {
      EXPECT_NE(result.error.find("\"a\""), std::string::npos) << result.error;
    }
  }
}

// What the echo servers say they received.
class EchoTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    echo = std::make_unique<EchoServer>();
    raw = std::make_unique<RawEchoServer>();
  }
  void TearDown() override {
    // The base class goes first, because it destroys the context and its client; the echo servers
    // must outlive any request still open to them.
    HttpTest::TearDown();
    echo.reset();
    raw.reset();
  }
  std::string EchoUrl() const { return echo->Url("/echo"); }
  // Sends a built request and reads the reply.
  std::string Send(WebRequest request) {
    // Despite its name this call sends requests of every method: the tests pass GET, PUT and
    // DELETE through it as well.
    HttpResponse<std::string> response = Await(PostRequestAsync(std::move(request)));
    EXPECT_TRUE(response.Success) << response.Message;
    return response.Text;
  }
  nlohmann::json Echo(WebRequest request) {
    // With exceptions turned off, a reply that isn't JSON gives a discarded value, so the test
    // fails on its checks instead of on a throw.
    return nlohmann::json::parse(Send(std::move(request)), nullptr, false);
  }
  // The value of a header line in a raw request head ("Name: value"), if present.
  static std::optional<std::string> Received(const std::string& head, const std::string& name) {
    // Starting at the first line end skips the request line, which would otherwise be searched for
    // a colon too.
    size_t start = head.find("\r\n");
    // The head ends with a "\r\n" of its own, so the search stops there instead of reading an
    // empty last line.
    while (start != std::string::npos && start + 2 < head.size()) {
      const size_t end = head.find("\r\n", start + 2);
      const std::string line = head.substr(start + 2, end - start - 2);
      const size_t colon = line.find(':');
      if (colon != std::string::npos &&
          quillora::text::EqualsIgnoringAsciiCase(line.substr(0, colon), name)) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        // An empty string means the header arrived without a value, which is different from
        // nullopt for one that never arrived.
        return value;
      }
      start = end;
    }
    return std::nullopt;
  }
  std::unique_ptr<EchoServer> echo;
  std::unique_ptr<RawEchoServer> raw;
};

// The raw server is needed here because the JSON echo could not show empty headers. X-Blank is
// sent as three spaces but compared with an empty string, as Received() strips leading spaces.
TEST_F(EchoTest, BlankHeadersAreDroppedFromGetButSentWithTheOtherMethods) {
  const RequestHeaders headers{{"X-Kept", "yes"}, {"X-Blank", "   "}, {"X-Empty", ""}, {" ", "x"}};
  struct Case {
    const char* method;
    WebRequest request;
    bool blanksSent;
  };
  Case cases[] = {
      {"GET", GenerateGetRequest(raw->Url(), headers, DownloadResultType::Text), false},
      {"POST", GeneratePostRequest(raw->Url(), ByteArray{'a'}, headers), true},
      {"POST", GeneratePostRequest(raw->Url(), FormData{{"f", std::string("v")}}, headers), true},
      {"PUT", GeneratePutRequest(raw->Url(), ByteArray{'a'}, headers), true},
      {"DELETE", GenerateDeleteRequest(raw->Url(), headers), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.method);
    // A header without a name cannot be sent at all: only GET, which drops it, gets through.
    if (c.blanksSent) {
      // CheckRequest() returns a value when it finds a problem, here the header named " ". It is
      // then removed so that the rest of the request can be sent and examined.
      EXPECT_TRUE(CheckRequest(c.request.Request()).has_value());
      std::erase_if(c.request.Request().headers, [](const auto& h) { return h.first == " "; });
    }
    const std::string head = Send(std::move(c.request));
    EXPECT_TRUE(head.starts_with(std::string(c.method) + " /raw ")) << head;
    EXPECT_EQ(Received(head, "X-Kept"), "yes");
    // GET must lack both headers entirely; the other methods must deliver them with an empty
    // value.
    const auto blank = c.blanksSent ? std::optional<std::string>("") : std::nullopt;
    EXPECT_EQ(Received(head, "X-Blank"), blank) << head;
    EXPECT_EQ(Received(head, "X-Empty"), blank) << head;
  }
}

// The request is mandatory and not cancellable, so if this failure went to the gate it could only
// be retried, with the same outcome each time. It ends with code 0 and a message about the header
// instead, and no prompt is shown.
TEST_F(EchoTest, AHeaderWithoutANameFailsTheOperationBeforeSending) {
  HttpResponse<nlohmann::json> response =
      Await(PostAsync<nlohmann::json>(EchoUrl(), ByteArray{'a'}, {{"", "x"}}, true, false));
  EXPECT_FALSE(response.Success);
  EXPECT_EQ(response.ResponseCode, 0);
  EXPECT_NE(response.Message.find("header"), std::string::npos) << response.Message;
  EXPECT_TRUE(ConnectionPromptGate().Prompt());
  EXPECT_TRUE(
      static_cast<HeadlessConnectionPrompt&>(*ConnectionPromptGate().Prompt()).Shown().empty());
}

// Raw bytes are sent as application/octet-stream unless the caller's headers name a type, which
// then takes its place. A POST without a form still announces a length of 0, but has no type
// because there is no body to describe.
TEST_F(EchoTest, BodiesCarryTheirContentType) {
  const std::string plain = Send(GeneratePostRequest(raw->Url(), ByteArray{'{', '}'}, {}));
  EXPECT_EQ(Received(plain, "Content-Type"), "application/octet-stream");
  const std::string json =
      Send(GeneratePostRequest(raw->Url(), ByteArray{'{', '}'}, GetHeadersContentTypeJson()));
  EXPECT_EQ(Received(json, "Content-Type"), "application/json");
  RequestHeaders added{{"X-Other", "1"}};
  AddHeadersContentTypeJson(added);
  const std::string put = Send(GeneratePutRequest(raw->Url(), ByteArray{'1'}, added));
  EXPECT_EQ(Received(put, "Content-Type"), "application/json");
  EXPECT_EQ(Received(put, "X-Other"), "1");
  const std::string bare = Send(GeneratePostRequest(raw->Url(), std::optional<FormData>(), {}));
  EXPECT_EQ(Received(bare, "Content-Type"), std::nullopt);
  EXPECT_EQ(Received(bare, "Content-Length"), "0");
}

// Values arrive as text, so the number -42 becomes "-42" and true becomes "true". A file without a
// type is sent as application/octet-stream, and plain bytes become a part without a file name.
TEST_F(EchoTest, FormFieldsArriveAsMultipartParts) {
  const FormData form{{"text", std::string("hello")},
                      {"number", int32_t{-42}},
                      {"flag", true},
                      {"upload", FilePOSTInfo{"photo.png", ByteArray{'P', 'N', 'G'}, "image/png"}},
                      {"plain file", FilePOSTInfo{"a.bin", ByteArray{'1'}, ""}},
                      {"raw", ByteArray{'r', 'a', 'w'}}};
  nlohmann::json echoed = Echo(GeneratePostRequest(EchoUrl(), form, {}));
  std::map<std::string, nlohmann::json> parts;
  // Keyed by name, so the checks don't depend on the order of the parts. Two parts with the same
  // name would collapse into one and show up in the count of 6.
  for (const auto& part : echoed["form"]) parts[part["name"]] = part;
  ASSERT_EQ(parts.size(), 6u) << echoed.dump();
  EXPECT_EQ(parts["text"]["content"], "hello");
  EXPECT_EQ(parts["number"]["content"], "-42");
  EXPECT_EQ(parts["flag"]["content"], "true");
  EXPECT_EQ(parts["upload"]["filename"], "photo.png");
  EXPECT_EQ(parts["upload"]["content_type"], "image/png");
  EXPECT_EQ(parts["upload"]["content"], "PNG");
  EXPECT_EQ(parts["plain file"]["content_type"], "application/octet-stream");
  EXPECT_EQ(parts["raw"]["content"], "raw");
  EXPECT_EQ(parts["raw"]["filename"], "");

  // The form upload whose reply is kept as bytes, with the reply's headers.
  HttpResponse<ByteArray> kept = Await(ResizeTextureAsync<ByteArray>(EchoUrl(), form));
  EXPECT_TRUE(kept.Success) << kept.Message;
  EXPECT_FALSE(kept.Bytes.empty());
  // Looked up here in lower case and below in mixed case, which shows that header names are
  // matched without regard to case. The assertion also keeps at() from throwing when the header is
  // missing.
  ASSERT_TRUE(kept.Headers.count("content-type"));
  EXPECT_EQ(kept.Headers.at("Content-Type"), "application/json");
}

}  // namespace
}  // namespace quillora::testing
