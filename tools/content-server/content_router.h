#pragma once
// Decides the reply to a well-formed request: the static content tree, card reviews and the
// analytics batches. Safe to call from several request threads at once.

#include <filesystem>

#include "tools/content-server/request_reply.h"
#include "tools/content-server/server_database.h"
#include "tools/content-server/server_options.h"

namespace quillora::content_server {

class ContentRouter {
 public:
  ContentRouter(const ServerOptions& options, std::filesystem::path canonicalRoot,
                ServerDatabase& db)
      : _options(options), _root(std::move(canonicalRoot)), _db(db) {}

  Reply Route(const Incoming& request) const;

 private:
  Reply Static(const Incoming& request) const;
  Reply MergeReviewCounts(Reply reply) const;
  // GET "api/party/review/{id}/{app}/{great|bad}" with the method-override header "POST".
  Reply Review(const Incoming& request) const;
  // POST "analytics/batch" and GET "analytics/events".
  Reply AnalyticsBatch(const Incoming& request) const;
  Reply AnalyticsEvents(const Incoming& request) const;

  const ServerOptions& _options;
  std::filesystem::path _root;
  ServerDatabase& _db;
};

}  // namespace quillora::content_server
