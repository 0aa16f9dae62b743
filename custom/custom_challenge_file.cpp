/*
 * Reads and writes the group's challenges as one JSON text file in the data folder. Load goes
 * through Read, which reports a missing or damaged file along with the list, and Save applies the
 * same parse test to the old text before writing over it. Nothing is kept between calls, so each
 * one goes back to the file.
 */
#include "custom/custom_challenge_file.h"

#include "platform/context.h"
#include "storage/json_helper.h"

namespace quillora::CustomChallengeFile {
namespace {

std::string DataFile(const char* name) {
  return Context::Current().Files().DataFolder() + "/" + name;
}

// Whether `text` reads as the bare array the file holds (the wrapper's own reading rule).
bool Reads(const std::string& text) {
  // The bare array gets the object around it that the wrapper type expects: `[]` becomes `{
  // "array": []}`.
  const std::string wrapped = "{ \"array\": " + text + "}";
  return Models::ReadJson<JsonHelper::Wrapper<Models::CustomChallenge>>(wrapped,
                                                                        Models::ReadMode::Exact)
      .Ok();
}

}  // namespace

std::string Path() {
  return DataFile(Models::CustomChallenge::kFileName);
}

ReadOutcome Read() {
  ReadOutcome outcome;
  FileSystem& files = Context::Current().Files();
  const std::string path = Path();
  if (!files.Exists(path)) return outcome;
  outcome.exists = true;
  std::optional<std::string> text = files.ReadText(path);
  if (!text) {
    Context::Current().Logger().Write("Custom challenges: cannot read " + path);
    outcome.damaged = true;
    return outcome;
  }
  // The list alone cannot tell a damaged file from one holding `[]`, so the text is parsed once
  // for the flag and once for the list.
  outcome.damaged = !Reads(*text);
  // The wrapper logs the parse error of a damaged file and answers the empty list.
  outcome.list = JsonHelper::GetJsonArray<Models::CustomChallenge>(*text);
  return outcome;
}

std::vector<Models::CustomChallenge> Load() {
  return Read().list;
}

std::string Serialize(const std::vector<Models::CustomChallenge>& list) {
  return JsonHelper::RemoveArrayText(JsonHelper::ToJson(list));
}

bool Save(const std::vector<Models::CustomChallenge>& list) {
  Context& ctx = Context::Current();
  FileSystem& files = ctx.Files();
  const std::string path = Path();
  // This has to come before the write below, which replaces the damaged text.
  if (files.Exists(path)) {
    std::optional<std::string> old = files.ReadText(path);
    if (old && !Reads(*old)) {
      const std::string aside = DataFile(kDamagedFileName);
      if (files.WriteText(aside, *old))
        ctx.Logger().Write("Custom challenges: the unreadable list was kept in " + aside);
    }
  }
  if (files.WriteText(path, Serialize(list))) return true;
  ctx.Logger().Write("Custom challenges: cannot write " + path);
  return false;
}

}  // namespace quillora::CustomChallengeFile
