// uts46_to_ascii over ICU's UTS #46 implementation. ICU takes the standard's
// options as they are, and reports the checks the URL Standard switches off
// (hyphen placement, DNS lengths) as separate error bits that are ignored here.
#include <unicode/uidna.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "url/idna.h"

namespace quib::url {
namespace {

struct UidnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

const UIDNA* uts46_instance() {
  // ICU's UTS #46 object is immutable once opened, so one serves all threads.
  static const std::unique_ptr<UIDNA, UidnaClose> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return std::unique_ptr<UIDNA, UidnaClose>(U_SUCCESS(status) ? idna : nullptr);
  }();
  return instance.get();
}

// CheckHyphens=false and VerifyDnsLength=false.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

}  // namespace

bool idna_available() { return true; }

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46_instance();
  if (idna == nullptr || domain.size() > INT32_MAX / 4) return std::nullopt;
  // Punycode rarely grows a label much; one retry with the exact size covers the rest.
  std::string out(domain.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

}  // namespace quib::url
