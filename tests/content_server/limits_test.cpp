#include "tests/content_server/server_fixture.h"

namespace quillora::content_server::testing {
namespace {

TEST_F(ServerTest, RequestsBeyondTheSizeLimitsAreRefused) {
  options.maxBody = 1000;
  Start();
  auto client = Client();
  // A valid batch padded to exactly the limit is taken; one byte more is not.
  std::string batch = R"({"events":[{"id":"a","name":"X"}]})";
  batch.append(1000 - batch.size(), ' ');
  EXPECT_EQ(client.Post("/analytics/batch", batch, "application/json")->status, 200);
  auto tooBig = client.Post("/analytics/batch", batch + " ", "application/json");
  ASSERT_TRUE(tooBig);
  EXPECT_EQ(tooBig->status, 413);
  EXPECT_NE(tooBig->body.find("ErrorMessage"), std::string::npos);
  // Also when the body comes in chunks without a length up front.
  std::string chunked =
      "POST /analytics/batch HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
      "7d0\r\n" +
      std::string(2000, ' ') + "\r\n0\r\n\r\n";
  EXPECT_EQ(RawExchange(server->Port(), chunked).Status(), 413);

  EXPECT_EQ(client.Get("/v2/" + std::string(2100, 'a'))->status, 414);
  EXPECT_EQ(RawExchange(server->Port(), RawGet("/v2/" + std::string(9000, 'a'))).Status(), 414);
  httplib::Headers many;
  for (int i = 0; i < 70; ++i) many.emplace("X-Extra-" + std::to_string(i), "1");
  EXPECT_EQ(client.Get("/config/a.json", many)->status, 431);
  EXPECT_EQ(client
                .Get("/config/a.json", {{"X-Big", std::string(8000, 'b')},
                                        {"X-Big2", std::string(8000, 'b')},
                                        {"X-Big3", std::string(1000, 'b')}})
                ->status,
            431);
  // After all that the server still answers.
  EXPECT_EQ(client.Get("/config/a.json")->status, 404);
}

}  // namespace
}  // namespace quillora::content_server::testing
