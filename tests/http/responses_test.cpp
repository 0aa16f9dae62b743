/*
 * Checks how HTTP results become typed, untyped and picture responses, and which code, message,
 * text and payload each outcome leaves behind. Some tests write content, optionally add a fault
 * for its path, fetch it from the test server and wait for the reply. Others fill an HttpResult by
 * hand and pass it straight to GenerateResponse, so that edge statuses need no server. Besides
 * real HTTP statuses the responses carry 598 for a refused picture, 599 for a network failure and
 * 600 for a body that could not be read.
 */
#include <gtest/gtest.h>

#include "models/challenge.h"
#include "net/http_utility.h"
#include "tests/http/http_fixture.h"

namespace quillora {
namespace testing {
struct ChallengeList {
  std::vector<Models::Challenge> challenges;
};
}  // namespace testing
// A specialisation must be declared in a namespace enclosing its primary template, so
// quillora::testing is closed before it and reopened afterwards.
template <>
struct Models::RecordFields<testing::ChallengeList> {
  static constexpr auto fields =
      std::tuple{MakeField("challenges", &testing::ChallengeList::challenges)};
};
}  // namespace quillora

namespace quillora::testing {
namespace {

using namespace HttpUtility;

constexpr const char* kPath = "v2/challenges/kv/en/5";

class ResponseTest : public HttpTest {};

TEST_F(ResponseTest, TypedGetReadsTheRecordExactly) {
  WriteContent(kPath, R"({"challenges":[{"id":7,"text":"Drink","Timer":30}]})");
  HttpResponse<ChallengeList> response = Await(GetAsync<ChallengeList>(ServerUrl(kPath)));
  EXPECT_TRUE(response.Success);
  EXPECT_EQ(response.ResponseCode, 200);
  ASSERT_TRUE(response.Payload);
  ASSERT_EQ(response.Payload->challenges.size(), 1u);
  EXPECT_EQ(response.Payload->challenges[0].id, 7);
  // The body holds 30 under a capitalised key. The unmatched key leaves the field at 0 and does
  // not make the read fail.
  EXPECT_EQ(response.Payload->challenges[0].timer, 0) << "exact reading ignores \"Timer\"";
  EXPECT_EQ(response.Text, R"({"challenges":[{"id":7,"text":"Drink","Timer":30}]})");
  EXPECT_TRUE(response.Headers.empty()) << "headers only when asked for";
}

TEST_F(ResponseTest, FailuresFillTheirFields) {
  WriteContent(kPath, R"({"challenges":[]})");
  // This is valid JSON whose field has the wrong type, so the read fails on shape, whereas the
  // "garbage" case fails on unreadable bytes.
  WriteContent("v2/challenges/kv/en/6", R"({"challenges": "not a list"})");
  struct Case {
    const char* what;
    const char* fault;
    std::string url;
    bool success;
    int64_t code;
    bool payload;
    bool text;
    bool phrase;
  };
  // With code 600 Success stays true while Payload is empty, so a caller that needs the record has
  // to test Payload as well as Success.
  for (const Case& c : {
           // The server's 404 body is an ErrorPhrase.
           Case{"missing", nullptr, ServerUrl("v2/challenges/kv/en/404"), false, 404, false, false,
                true},
           Case{"server error", "status:500", ServerUrl(kPath), false, 500, false, false, false},
           Case{"dropped", "drop", ServerUrl(kPath), false, 599, false, false, false},
           // An unreadable body keeps the status's verdict, and its text.
           Case{"garbage", "garbage:20", ServerUrl(kPath), true, 600, false, true, false},
           Case{"wrong shape", nullptr, ServerUrl("v2/challenges/kv/en/6"), true, 600, false, true,
                false},
       }) {
    SCOPED_TRACE(c.what);
    Server().ClearFaults();
    // Builds a path=fault rule such as "v2/challenges/kv/en/5=status:500". Every faulted case
    // therefore requests kPath, and the rule is cleared before the next case.
    if (c.fault) AddFault(std::string(kPath) + "=" + c.fault);
    HttpResponse<ChallengeList> response = Await(GetAsync<ChallengeList>(c.url));
    EXPECT_EQ(response.Success, c.success);
    EXPECT_EQ(response.ResponseCode, c.code);
    EXPECT_EQ(response.Payload.has_value(), c.payload);
    EXPECT_EQ(!response.Text.empty(), c.text);
    EXPECT_EQ(response.ErrorPhrase.has_value(), c.phrase);
    if (c.phrase) {
      EXPECT_FALSE(response.ErrorPhrase->ErrorMessage.empty());
    }
    // A 600 comes from a transfer that worked, so its explanation is in DetailedMessage. The other
    // cases failed in the request itself and explain themselves in Message.
    if (c.code == 600) {
      EXPECT_FALSE(response.DetailedMessage.empty()) << "the reader's message";
    } else {
      EXPECT_FALSE(response.Message.empty()) << "the client's error text";
    }
  }
}

TEST_F(ResponseTest, UntypedResponsesAndErrorPhrases) {
  HttpResult ok;
  ok.status = 204;
  EXPECT_TRUE(GenerateResponse(ok).Success);
  HttpResult noStatus;
  EXPECT_FALSE(GenerateResponse(noStatus).Success) << "no status received is no success";

  HttpResult notFound;
  notFound.status = 404;
  notFound.httpError = true;
  notFound.error = "HTTP/1.1 404 Not Found";
  const std::string body =
      R"({"ErrorMessage":"gone","FieldErrors":[{"name":"too long","size":3}]})";
  notFound.body.assign(body.begin(), body.end());
  HttpResponse<> phrased = GenerateResponse(notFound);
  EXPECT_EQ(phrased.ResponseCode, 404);
  EXPECT_EQ(phrased.DetailedMessage, body);
  ASSERT_TRUE(phrased.ErrorPhrase);
  EXPECT_EQ(phrased.ErrorPhrase->ErrorMessage, "gone");
  ASSERT_EQ(phrased.ErrorPhrase->FieldErrors.size(), 1u);
  EXPECT_EQ(phrased.ErrorPhrase->FieldErrors[0].at("name"), "too long");
  // The body holds the number 3, but field errors come back as text, so it is compared with "3".
  EXPECT_EQ(phrased.ErrorPhrase->FieldErrors[0].at("size"), "3");

  // Only the body changes; the status is still 404. An unreadable 4xx body still yields an
  // ErrorPhrase, but an empty one, and the raw body goes to the log.
  notFound.body.assign({'<', 'h', 't', 'm', 'l', '>'});
  HttpResponse<> unphrased = GenerateResponse(notFound);
  ASSERT_TRUE(unphrased.ErrorPhrase);
  EXPECT_TRUE(unphrased.ErrorPhrase->ErrorMessage.empty());
  EXPECT_TRUE(log().Contains("Could not deserialize ErrorPhrase <html>\n"));

  // The network failure outranks the status that had already arrived: the code becomes 599 instead
  // of 404, and no error phrase is produced.
  HttpResult dropped = NetworkFailure("http://h/", "Connection reset");
  dropped.status = 404;  // a cut reply: the status came, the body did not
  HttpResponse<> network = GenerateResponse(dropped);
  EXPECT_EQ(network.ResponseCode, 599);
  EXPECT_EQ(network.Message, "Connection reset");
  EXPECT_FALSE(network.ErrorPhrase);
}

// A status at each edge: 2xx is a success, 300 and above is not; a 4xx body is read as the
// server's error phrase, a 5xx body is not. The typed reading and the untyped one agree.
TEST_F(ResponseTest, TheStatusAtEachEdgeDecidesSuccessAndTheErrorPhrase) {
  struct Case {
    int64_t status;
    bool success;
    bool phrase;
  };
  const std::string phrase = R"({"ErrorMessage":"no"})";
  for (const Case& c : {Case{200, true, false}, Case{299, true, false}, Case{300, false, false},
                        Case{399, false, false}, Case{400, false, true}, Case{404, false, true},
                        Case{499, false, true}, Case{500, false, false}, Case{503, false, false}}) {
    SCOPED_TRACE(c.status);
    HttpResult result;
    result.status = c.status;
    // The flag starts at 400, so 300 and 399 arrive without it and must still be unsuccessful:
    // Success cannot be derived from httpError alone.
    result.httpError = c.status >= 400;
    if (result.httpError) result.error = "HTTP/1.1 " + std::to_string(c.status);
    // Every status gets the same readable phrase, so whether ErrorPhrase is filled depends on the
    // status alone.
    result.body.assign(phrase.begin(), phrase.end());
    const HttpResponse<> untyped = GenerateResponse(result);
    // The body has no "challenges" key, yet 200 and 299 must keep their own code rather than turn
    // into 600: a missing field is not a read failure.
    const HttpResponse<ChallengeList> typed =
        GenerateResponse<ChallengeList>(result, DownloadResultType::Text, false);
    for (const auto& [name, success, code, hasPhrase] :
         {std::tuple{"untyped", untyped.Success, untyped.ResponseCode,
                     untyped.ErrorPhrase.has_value()},
          std::tuple{"typed", typed.Success, typed.ResponseCode, typed.ErrorPhrase.has_value()}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(success, c.success);
      EXPECT_EQ(code, c.status);
      EXPECT_EQ(hasPhrase, c.phrase);
    }
  }
}

TEST_F(ResponseTest, EightByEightPicturesAreRefusedUnlessTheUrlSaysGif) {
  const std::string dir = "PartyGame/KavorloCircle/";
  WriteContent(dir + "tiny.png", PngBytes(8, 8));
  // These are PNG bytes under a .gif name, so the exemption follows the URL and not the content.
  WriteContent(dir + "tiny.gif", PngBytes(8, 8));
  // One side of 8 is not enough for a refusal: 16 x 8 passes.
  WriteContent(dir + "wide.png", PngBytes(16, 8));
  WriteContent(dir + "broken.png", "not a picture");
  struct Case {
    std::string file;
    bool success;
    int64_t code;
  };
  for (const Case& c : {Case{"tiny.png", false, 598}, Case{"tiny.gif", true, 200},
                        Case{"wide.png", true, 200}, Case{"broken.png", false, 598}}) {
    SCOPED_TRACE(c.file);
    HttpResponse<Texture> response = Await(GetTextureAsync(ServerUrl(dir + c.file)));
    EXPECT_EQ(response.Success, c.success);
    EXPECT_EQ(response.ResponseCode, c.code);
    EXPECT_FALSE(response.Bytes.empty()) << "the raw body is kept";
    EXPECT_EQ(response.Message, c.success ? "" : "Invalid texture");
    // The refused tiny.png still carries its decoded texture, so a present Texture does not imply
    // success.
    if (c.file != "broken.png") {
      ASSERT_TRUE(response.Texture);
      EXPECT_EQ(response.Texture->height, 8);
    }
  }

  // The callback form follows the same rule, on a later frame, and never prompts.
  std::optional<HttpResponse<Texture>> called;
  // The callback writes to a local by reference, so the test pumps frames until it has run. The
  // check straight after the call proves that it does not run inside GetTexture.
  GetTexture(ServerUrl(dir + "tiny.png"), {}, true, true,
             [&](HttpResponse<Texture> r) { called = std::move(r); });
  EXPECT_FALSE(called);
  ASSERT_TRUE(PumpUntil([&] { return called.has_value(); }));
  EXPECT_EQ(called->ResponseCode, 598);
}

}  // namespace
}  // namespace quillora::testing
