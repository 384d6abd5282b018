/*
 * Parses the update endpoint's JSON into an AvailableUpdate, checking each field in turn and
 * returning the first failure as text. Top-level version, notes and pub_date are read first, then
 * the entry for the requested target supplies url and signature.
 */
#include "update/release_document.h"

#include "update/semver.h"

namespace quib {
namespace {

// A missing member fails only when required. An explicit null counts as absent for optional
// members, but for required ones it falls through to the type check and fails as not a text.
Result<std::string> text_member(const Json& object, const char* name, bool required) {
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

Result<AvailableUpdate> read_release_document(std::string_view text, std::string_view target) {
  if (text.size() > kMaxReleaseDocumentBytes) {
    return std::unexpected(std::string("release document too large"));
  }
  // Parsing with exceptions off (the nullptr callback and false) yields a discarded value on bad
  // input instead of throwing.
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) return std::unexpected(std::string("release document is not JSON"));
  if (!document.is_object()) {
    return std::unexpected(std::string("release document is not an object"));
  }

  AvailableUpdate update;
  QUIB_TRY_ASSIGN(update.version, text_member(document, "version", true));
  // The version text is only validated here; the parsed SemVer is dropped and the text is kept as
  // published.
  QUIB_TRY(parse_semver(update.version));
  QUIB_TRY_ASSIGN(update.notes, text_member(document, "notes", false));
  QUIB_TRY_ASSIGN(update.pub_date, text_member(document, "pub_date", false));

  auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) {
    return std::unexpected(std::string("release document has no `platforms` object"));
  }
  auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object()) {
    return std::unexpected("release document has no entry for " + std::string(target));
  }
  QUIB_TRY_ASSIGN(update.url, text_member(*entry, "url", true));
  if (!update.url.starts_with("https://")) {
    return std::unexpected(std::string("release download is not https"));
  }
  QUIB_TRY_ASSIGN(update.signature, text_member(*entry, "signature", true));
  if (update.signature.empty()) return std::unexpected(std::string("release signature is empty"));
  return update;
}

}  // namespace quib
