#pragma once
// Every record and enumeration of the app, for callers that use many of them.

#include "models/category.h"
#include "models/challenge.h"
#include "models/challenge_info_response.h"
#include "models/color_record.h"
#include "models/custom_challenge.h"
#include "models/enums.h"
#include "models/game_settings.h"
#include "models/json_record.h"
#include "models/onboarding_config.h"
#include "models/personalize_combo.h"
#include "models/player.h"
#include "models/result.h"
#include "models/server_response.h"
#include "models/soft_mode_config.h"
#include "platform/picture.h"
