// Addresses built from the host settings, with outside text kept inside its one path segment.

#include <gtest/gtest.h>

#include "net/endpoints.h"
#include "platform/text/percent_encoding.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace {

// Installs a context with separate content and icon roots, then compares whole address strings
// from Endpoints with the expected ones; no request is sent. The settings reach Endpoints through
// the installed context, so SetUp has to finish before a test asks for an address.
class EndpointsTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Context::Parts parts;
    parts.settings.dataDir = dataDir();
    parts.settings.contentRoot = "http://127.0.0.1:8470/";  // a trailing "/" adds no empty segment
    // Its own port and the "/cdn" path make an icon address built from the content root, or one
    // that loses the path, fail the comparison.
    parts.settings.iconRoot = "http://127.0.0.1:9000/cdn";
    parts.settings.methodOverrideHeader = "X-Method";
    parts.prefs = std::make_unique<MemoryPreferenceStore>();
    // Drops the base class's context first; otherwise it would still be installed while the new
    // one is constructed.
    Context::Install(nullptr);
    Context::Install(std::make_unique<Context>(std::move(parts)));
  }
};

TEST_F(EndpointsTest, AddressesFollowTheHostSettings) {
  const std::string build = std::to_string(QUILLORA_BUILD_NUMBER);
  // The desktop edition asks for the Android catalogue; only an iPhone asks for the iOS one.
  for (PlatformKind platform : {PlatformKind::Desktop, PlatformKind::Android}) {
    device().platform = platform;
    EXPECT_EQ(Endpoints::CatalogueUrl("English"),
              "http://127.0.0.1:8470/v2/categories/kv/English/16/android/" + build);
  }
  device().platform = PlatformKind::IPhone;
  EXPECT_EQ(Endpoints::CatalogueUrl("English"),
            "http://127.0.0.1:8470/v2/categories/kv/English/16/ios/" + build);
  EXPECT_EQ(Endpoints::ChallengesUrl("en", 230), "http://127.0.0.1:8470/v2/challenges/kv/en/230");
  EXPECT_EQ(Endpoints::IconUrl("pack_classic.png"),
            "http://127.0.0.1:9000/cdn/PartyGame/KavorloCircle/pack_classic.png");
  EXPECT_EQ(Endpoints::ReviewUrl(42, "Quillora", true),
            "http://127.0.0.1:8470/api/party/review/42/Quillora/great");
  EXPECT_EQ(Endpoints::ReviewUrl(42, "Quillora", false),
            "http://127.0.0.1:8470/api/party/review/42/Quillora/bad");
  EXPECT_EQ(Endpoints::RemoteConfigUrl("staging"), "http://127.0.0.1:8470/config/staging.json");
  EXPECT_EQ(Endpoints::MethodOverrideHeader(), "X-Method");
}

// Names from content or settings cannot add segments, a query or a fragment.
TEST_F(EndpointsTest, OutsideTextIsPercentEncodedWithinItsSegment) {
  EXPECT_EQ(Endpoints::CatalogueUrl("Português (BR)"),
            "http://127.0.0.1:8470/v2/categories/kv/Portugu%C3%AAs%20%28BR%29/16/android/" +
                std::to_string(QUILLORA_BUILD_NUMBER));
  EXPECT_EQ(Endpoints::ChallengesUrl("../pt?x=1#y", 5),
            "http://127.0.0.1:8470/v2/challenges/kv/..%2Fpt%3Fx%3D1%23y/5");
  EXPECT_EQ(Endpoints::IconUrl("a b/c%.png"),
            "http://127.0.0.1:9000/cdn/PartyGame/KavorloCircle/a%20b%2Fc%25.png");
}

}  // namespace
}  // namespace quillora::testing
