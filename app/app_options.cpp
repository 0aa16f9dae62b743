/*
 * Copies the settings into the window's options field by field; tourContent and
 * tourFolderIsDefault are not set here and keep their defaults.
 */
#include "app/app_options.h"

namespace quillora::app {

AppOptions AppOptionsFrom(const AppSettings& settings) {
  AppOptions options;
  options.window.width = settings.windowWidth;
  options.window.height = settings.windowHeight;
  options.window.fullscreen = settings.fullscreen;
  // Without an msaa setting, worldSamples keeps the default from WindowOptions.
  if (settings.msaa) options.window.worldSamples = *settings.msaa;
  options.tourDir = settings.tourDir;
  options.tourScript = settings.tourScript;
  options.frameReport = settings.frameReport;
  options.reportFrames = settings.reportFrames;
  options.sound = settings.sound;
  options.reportState = settings.reportState;
  return options;
}

}  // namespace quillora::app
