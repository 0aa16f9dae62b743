#pragma once
// SoftConfigData: the soft-mode config, a list of pack numbers counted as extreme. It comes
// from the remote value "SoftModeConfig" and falls back to the built-in list of the resource
// "SoftConfigData" ({"BackupExtremePackList": [...]}). The game only holds it.
// Static facade; its state lives in the installed Context.

#include <vector>

#include "models/soft_mode_config.h"

namespace quillora {

class SoftConfigData {
 public:
  // Loads the built-in list on first use and, once per run, the remote config.
  static void Init();
  // The built-in list first; with the remote configuration ready, the remote config.
  static void LoadRemoteConfigs();

  static const std::vector<int>& BackupExtremePackList();
  static const Models::SoftModeConfig& CurrentSoftModeConfig();
  static bool RemoteConfigsLoaded();
};

}  // namespace quillora
