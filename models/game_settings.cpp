/*
 * Converts the gameplay settings from and to JSON text through the shared record reader and
 * writer.
 */
#include "models/game_settings.h"

namespace quillora::Models {

std::optional<GameSettings> GameSettings::FromJson(std::string_view json, std::string* error) {
  ReadResult<GameSettings> read = ReadJson<GameSettings>(json, ReadMode::Tolerant);
  // Assigned on success too, replacing the caller's earlier text.
  if (error) *error = read.error;
  return std::move(read.value);
}

std::string GameSettings::ToJson() const {
  return WriteJson(*this);
}

}  // namespace quillora::Models
