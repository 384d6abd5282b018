#include "update/release_document.h"

#include <nlohmann/json.hpp>

#include "update/semver.h"

namespace quib {
namespace {

using Json = nlohmann::json;

std::expected<std::string, std::string> text_member(const Json& object, const char* name,
                                                    bool required) {
  auto found = object.find(name);
  if (found == object.end() || (!required && found->is_null())) {
    if (required) return std::unexpected(std::string("release document has no `") + name + "`");
    return std::string();
  }
  if (!found->is_string()) {
    return std::unexpected(std::string("release document: `") + name + "` is not a text");
  }
  return found->get<std::string>();
}

}  // namespace

std::expected<AvailableUpdate, std::string> read_release_document(std::string_view text,
                                                                  std::string_view target) {
  if (text.size() > kMaxReleaseDocumentBytes) {
    return std::unexpected(std::string("release document too large"));
  }
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) return std::unexpected(std::string("release document is not JSON"));
  if (!document.is_object()) {
    return std::unexpected(std::string("release document is not an object"));
  }

  AvailableUpdate update;
  auto version = text_member(document, "version", true);
  if (!version) return std::unexpected(version.error());
  if (auto valid = parse_semver(*version); !valid) return std::unexpected(valid.error());
  update.version = *version;
  auto notes = text_member(document, "notes", false);
  if (!notes) return std::unexpected(notes.error());
  update.notes = *notes;
  auto date = text_member(document, "pub_date", false);
  if (!date) return std::unexpected(date.error());
  update.pub_date = *date;

  auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) {
    return std::unexpected(std::string("release document has no `platforms` object"));
  }
  auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object()) {
    return std::unexpected("release document has no entry for " + std::string(target));
  }
  auto url = text_member(*entry, "url", true);
  if (!url) return std::unexpected(url.error());
  if (!url->starts_with("https://")) {
    return std::unexpected(std::string("release download is not https"));
  }
  auto signature = text_member(*entry, "signature", true);
  if (!signature) return std::unexpected(signature.error());
  if (signature->empty()) return std::unexpected(std::string("release signature is empty"));
  update.url = *url;
  update.signature = *signature;
  return update;
}

}  // namespace quib
