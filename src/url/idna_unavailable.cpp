// uts46_to_ascii where no IDNA library is built in (the Windows build, until
// it has one): every domain is refused, which the host parser reports as an
// invalid host. Accepting the input unchecked would let invalid punycode
// and look-alike names through.
#include "url/idna.h"

namespace quib::url {

bool idna_available() { return false; }

std::optional<std::string> uts46_to_ascii(std::string_view) { return std::nullopt; }

}  // namespace quib::url
