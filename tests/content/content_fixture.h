#pragma once
// Test fixtures for the content and network code: an app context whose content server and
// icon storage are an in-process reference server on 127.0.0.1 over a temporary tree, plus
// helpers to write that tree, drive the frame loop until a step ends, and read what the server
// was asked. The data folder sits two levels below a scratch folder, so a file written through
// "../.." would appear beside it where the tests can see it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tasks/task.h"
#include "platform/context.h"
#include "tests/support/port_hold.h"
#include "tests/support/test_context.h"
#include "tools/content-server/content_server.h"

namespace quillora::testing {

// One pack of a fixture catalogue.
struct PackSpec {
  int number = 0;  // main_category
  std::string name;
  std::string image;
  bool free = false;
  std::string color = "FF0000";
  std::string colorMain = "00FF00";
};

// A catalogue reply as the server sends it, with a little irregular spacing so that a
// re-serialised copy would differ from it.
std::string CatalogueJson(const std::vector<PackSpec>& packs, int topChallenges = 2);
// A challenge reply {"challenges":[...]} with these ids (texts name the id).
std::string ChallengesJson(const std::vector<int>& ids);
// A small PNG picture.
std::vector<uint8_t> PngBytes(int width, int height);

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Changes made to the settings before the context is installed (SetUp installs one).
  virtual void Configure(AppSettings&) {}
  // True keeps preferences in the data folder's SQLite store, so they outlive InstallContext.
  virtual bool DurablePrefs() const { return false; }
  // Installs a fresh context over the same data folder (an app restart).
  Context& InstallContext();
  Context& ctx() { return Context::Current(); }
  Log& log() { return ctx().Logger(); }

  // The served tree.
  void Serve(const std::string& relative, const std::string& bytes);
  void Serve(const std::string& relative, const std::vector<uint8_t>& bytes);
  std::string TreeRoot() const;
  // "v2/categories/kv/{language}/16/android/{build}": where the catalogue is served.
  std::string CataloguePath(const std::string& language = "English") const;
  // Starts the server (SetUp does), stops it (its port then refuses connections, and stays
  // taken so that no server of another test run starts there before this one starts again).
  void StartServer();
  void StopServer();
  content_server::ContentServer& Server() { return *_server; }
  // Request paths the running server was asked since it started, in arrival order ("/v2/...").
  std::vector<std::string> Requests();
  int CountRequests(const std::string& path);

  // Files of the data folder and of the scratch folder around it.
  std::string DataDir() const { return _dataDir; }
  std::string DataFile(const std::string& name) const { return _dataDir + "/" + name; }
  // Every regular file below the scratch folder (which holds the data folder), relative to it.
  std::set<std::string> ScratchFiles() const;

  // Runs frames (1/60 s of game time each, with a short real pause while a request is in
  // flight) until `done` holds or
  // `realSeconds` pass; false on the time limit.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 20);
  // Runs a step to its end.
  template <class T>
  std::optional<T> Await(engine::TaskOf<T> task) {
    std::optional<T> out;
    bool done = false;
    engine::StepOwner owner;
    owner.Start([&]() -> engine::Task {
      out.emplace(co_await std::move(task));
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; })) << "the step did not end";
    return out;
  }
  void Await(engine::Task task);
  // Runs frames until no request is in flight.
  void Settle();

  // Copies the shipped assembled content tree into the served tree.
  void ServeShippedTree();

 private:
  std::unique_ptr<TempFolder> _scratch;
  std::string _dataDir;
  std::string _treeRoot;
  std::unique_ptr<content_server::ContentServer> _server;
  std::unique_ptr<PortHold> _stoppedPort;
};

}  // namespace quillora::testing
