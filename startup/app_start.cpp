#include "startup/app_start.h"

#include "analytics/http_analytics_transport.h"
#include "analytics/ua_manager.h"
#include "config/http_remote_config_source.h"
#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "platform/context.h"
#include "startup/screen_registry.h"
#include "ui/fonts.h"

namespace quillora {

void StartApp(Context& context) {
  // The engine first: shared state goes newest first, so everything that owns steps is gone
  // before the engine that runs them.
  context.State<engine::Engine>();
  RemoteServicesManager::SetSource(std::make_unique<HttpRemoteConfigSource>(PostToNextFrame()));
  // The windowed app opens the analytics queue while its window opens; other starts open it here.
  if (!UAManager::HasService()) UAManager::SetService(MakeAppAnalyticsService(context));
  ui::fonts::Register();
  engine::ScreenManager& screens = context.State<engine::ScreenManager>();
  RegisterScreens(screens);
  screens.LoadScreen("Loader");
}

}  // namespace quillora
